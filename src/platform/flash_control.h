// The movie player control: loads a movie, sets its variables, drives its clips, and raises the
// movie's FSCommand events on the user-interface thread. Every call returns before the movie reacts.
#pragma once

#include <functional>
#include <string>

namespace platform {

class FlashControl {
 public:
  using FSCommandHandler = std::function<void(const std::string& command, const std::string& args)>;
  using OversizeHandler = std::function<void(const std::string& command)>;

  virtual ~FlashControl() = default;

  // Loads and plays the movie at `path` as the control's settings say; a missing file leaves it empty.
  virtual void setMovie(const std::string& path) = 0;
  virtual std::string movie() const = 0;
  virtual void Play() = 0;
  virtual void SetVariable(const std::string& name, const std::string& value) = 0;
  virtual void TGotoFrame(const std::string& target, int frame) = 0;
  virtual void TPlay(const std::string& target) = 0;
  // Runs a movie function; the answer is never waited for, so this returns "".
  virtual std::string CallFunction(const std::string& request) = 0;
  // Size in twips.
  virtual void setWidth(double twips) = 0;
  virtual void setHeight(double twips) = 0;
  virtual double width() const = 0;
  virtual double height() const = 0;

  // The FSCommand event: set by the window that handles this control's commands.
  void onFSCommand(FSCommandHandler handler) { handler_ = std::move(handler); }
  // An FSCommand too long to be taken (over the player's line limit): its arguments are lost, only
  // its command word is known. Set by the same window.
  void onOversizeFSCommand(OversizeHandler handler) { oversizeHandler_ = std::move(handler); }

 protected:
  void raiseFSCommand(const std::string& command, const std::string& args) {
    if (handler_) handler_(command, args);
  }
  void raiseOversizeFSCommand(const std::string& command) {
    if (oversizeHandler_) oversizeHandler_(command);
  }

 private:
  FSCommandHandler handler_;
  OversizeHandler oversizeHandler_;
};

}  // namespace platform
