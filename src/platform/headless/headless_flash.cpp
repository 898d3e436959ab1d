/*
 * Implements the headless movie control, which records calls instead of playing. Each operation
 * passes through record, which either throws an injected failure or appends a FlashCall.
 * commands() replays that log to rebuild the command and argument pairs the host sent.
 */
#include "platform/headless/headless_flash.h"

#include "platform/errors.h"

namespace platform::headless {

void HeadlessFlash::record(const std::string& op, const std::string& a, const std::string& b) {
  if (failNextCalls > 0) {
    --failNextCalls;
    // The throw comes before the push, so a failed call leaves no entry. In setMovie, movie_ also
    // stays unchanged.
    throw VbError(-2147418113, "Catastrophic failure");
  }
  calls.push_back({op, a, b});
}

void HeadlessFlash::setMovie(const std::string& path) {
  record("Movie", path);
  movie_ = path;
}

void HeadlessFlash::Play() { record("Play"); }

void HeadlessFlash::SetVariable(const std::string& name, const std::string& value) {
  record("SetVariable", name, value);
}

void HeadlessFlash::TGotoFrame(const std::string& target, int frame) {
  record("TGotoFrame", target, std::to_string(frame));
}

void HeadlessFlash::TPlay(const std::string& target) { record("TPlay", target); }

std::string HeadlessFlash::CallFunction(const std::string& request) {
  record("CallFunction", request);
  return "";
}

std::vector<std::pair<std::string, std::string>> HeadlessFlash::commands() const {
  std::vector<std::pair<std::string, std::string>> out;
  std::string command, args;
  for (const auto& call : calls) {
    // The latest commandVB and argsVB values carry over between pairs. A TPlay with no new
    // SetVariable repeats the previous command and arguments.
    if (call.operation == "SetVariable" && call.first == "commandVB") command = call.second;
    if (call.operation == "SetVariable" && call.first == "argsVB") args = call.second;
    // Only a TPlay of "/Interaction" emits a pair, and every such TPlay emits one.
    if (call.operation == "TPlay" && call.first == "/Interaction") out.emplace_back(command, args);
  }
  return out;
}

}  // namespace platform::headless
