// Lines exchanged with the outside movie player: TAB-separated fields, one message per line, with
// backslash escapes so that a field may hold tabs, line breaks and backslashes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::qt {

// One message as a line without its line end.
std::string encodePlayerLine(const std::vector<std::string>& fields);
// The fields of one line (its line end already removed); unknown escapes keep the escaped character.
std::vector<std::string> decodePlayerLine(const std::string& line);

// Cuts the player's output into lines. A player that never ends its line cannot make the host hold
// more than `longestLine` bytes: such a line is dropped up to its line end, counted, and its first
// bytes kept, to tell what it was.
class PlayerLineReader {
 public:
  static constexpr std::size_t kLongestLine = std::size_t{256} << 20;  // 256 MiB

  explicit PlayerLineReader(std::size_t longestLine = kLongestLine) : longestLine_(longestLine) {}

  // The lines completed by `bytes`, without their line ends (LF or CR LF).
  std::vector<std::string> feed(std::string_view bytes);
  // How many over-long lines were dropped so far.
  std::size_t droppedLines() const { return dropped_; }
  // The first bytes (up to kDroppedStart) of the lines dropped since the last call.
  std::vector<std::string> takeDroppedStarts() { return std::exchange(droppedStarts_, {}); }
  static constexpr std::size_t kDroppedStart = 1024;

 private:
  std::size_t longestLine_;
  std::string partial_;
  bool skipping_ = false;  // inside a dropped line, up to its line end
  std::size_t dropped_ = 0;
  std::vector<std::string> droppedStarts_;
};

}  // namespace platform::qt
