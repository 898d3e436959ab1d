// The movie player control: loads a movie, sets its variables, drives its clips, and raises the
// movie's FSCommand events on the user-interface thread. Every call returns before the movie reacts.
#pragma once

#include <functional>
#include <string>

namespace platform {

class FlashControl {
 public:
  using FSCommandHandler = std::function<void(const std::string& command, const std::string& args)>;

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

 protected:
  void raiseFSCommand(const std::string& command, const std::string& args) {
    if (handler_) handler_(command, args);
  }

 private:
  FSCommandHandler handler_;
};

}  // namespace platform
