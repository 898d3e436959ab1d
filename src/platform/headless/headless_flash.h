// A movie control that records every call, so tests can read what the host sent to a movie and
// raise the movie's FSCommand events themselves.
#pragma once

#include <string>
#include <vector>

#include "platform/flash_control.h"

namespace platform::headless {

class HeadlessUi;

struct FlashCall {
  std::string operation;  // "Movie", "Play", "SetVariable", "TGotoFrame", "TPlay", "CallFunction"
  std::string first;
  std::string second;
};

class HeadlessFlash : public FlashControl {
 public:
  HeadlessFlash(HeadlessUi& ui, std::string name) : ui_(ui), name_(std::move(name)) {}

  void setMovie(const std::string& path) override;
  std::string movie() const override { return movie_; }
  void Play() override;
  void SetVariable(const std::string& name, const std::string& value) override;
  void TGotoFrame(const std::string& target, int frame) override;
  void TPlay(const std::string& target) override;
  std::string CallFunction(const std::string& request) override;
  void setWidth(double twips) override { width_ = twips; }
  void setHeight(double twips) override { height_ = twips; }
  double width() const override { return width_; }
  double height() const override { return height_; }

  // --- test surface ---
  const std::string& name() const { return name_; }
  std::vector<FlashCall> calls;
  // The (command, argument) pairs sent through "commandVB"/"argsVB" and played by "/Interaction".
  std::vector<std::pair<std::string, std::string>> commands() const;
  // The movie raises an FSCommand now.
  void fire(const std::string& command, const std::string& args) { raiseFSCommand(command, args); }
  // The movie sends an FSCommand too long to be taken.
  void fireOversize(const std::string& command) { raiseOversizeFSCommand(command); }
  // The next `count` calls fail, as a control that refuses a call would.
  int failNextCalls = 0;

 private:
  void record(const std::string& op, const std::string& a = "", const std::string& b = "");
  HeadlessUi& ui_;
  std::string name_;
  std::string movie_;
  double width_ = 0, height_ = 0;
};

}  // namespace platform::headless
