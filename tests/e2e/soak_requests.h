// The soak's random requests: each one a pure function of (seed, index), so any request of a run can
// be drawn again on its own and the whole run replayed from its seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soak {

// Deterministic random numbers for one (seed, index, stream).
class Draw {
 public:
  Draw(std::uint64_t seed, std::uint64_t index, std::uint64_t stream = 0);
  std::uint64_t next();
  int below(int bound);  // 0 .. bound-1
  bool chance(int percent) { return below(100) < percent; }
  template <class T>
  const T& pick(const std::vector<T>& values) {
    return values[static_cast<std::size_t>(below(static_cast<int>(values.size())))];
  }

 private:
  std::uint64_t state_;
};

enum class Source {
  Editor,       // the editor movie raises an FSCommand
  BitmapMovie,  // the bitmap movie raises an FSCommand
  Menu,         // the user chooses a menu item (`number` picks it among the items there are)
  Window,       // the user clicks something on a window that is up, not the main one
};

struct Request {
  Source source = Source::Editor;
  std::string word;
  std::string args;
  std::uint64_t number = 0;
  // One line that shows every byte: the request as it can be replayed.
  std::string describe() const;
};

// The places a request's paths lead to: inside the test's program tree and outside it.
struct Places {
  std::string tree;     // root of the program tree (the parent of the program folder)
  std::string outside;  // a folder beside the tree whose files nothing may touch
};

// The request `index` of the run `seed`.
Request drawRequest(std::uint64_t seed, std::uint64_t index, const Places& places);

// The 33 words the editor may send, in the dispatcher's order.
const std::vector<std::string>& editorWords();

// Texts of the kinds the requests carry, for replies and answers that need one.
std::string projectXml(Draw& draw);
std::string insidePath(Draw& draw, const Places& places);
std::string anyPath(Draw& draw, const Places& places);

// The smallest PNG there is, in Base64: every picture the soak's movies and tools make.
extern const std::string kPictureBase64;

// Text that shows every byte: printable ASCII as it is, everything else as \xNN; long texts are cut.
std::string visible(const std::string& text, std::size_t limit = 400);

}  // namespace soak
