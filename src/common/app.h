// The running application: the platform it runs on, the module-level state shared by the
// subsystems, and the one object of each window and module, created on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "platform/process.h"

namespace emblemora {

// Module-level variables that several subsystems read and write.
struct AppState {
  std::string AppPath;            // the program folder, no trailing slash
  std::string strCurrentProject;  // the open project's path, "New" while untitled
  std::string strPublishTarget;   // the file the running publish writes
  std::string strTmpPath;         // base of the working folder "tmpEPS"
  bool bolMadeTmpFolder = false;  // "tmpEPS" was made by this run (a folder the user had is theirs)
  bool bolMadeTmpPath = false;    // strTmpPath itself was made by this run, private to the user
  std::vector<std::string> tmpEpsNames;  // names this run printed into "tmpEPS"
  bool bolAdminRights = false;
  bool bolAlertOnMain = false;    // the next Alert is owned by the main window
  std::int16_t intLanguage = 0;   // 0 English, 1 French, 2 Spanish
  std::int16_t intLanguageCode = 0;  // code of the language file loaded last: 1, 2, 3
  std::vector<platform::ChildProcess> runningTools;  // tools awaited with the events running
};

class App {
 public:
  explicit App(platform::Platform& platform);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  platform::Platform& platform() { return platform_; }
  platform::Ui& ui() { return platform_.ui(); }
  AppState state;

  // The one object of a window or module class (constructed from this App on first use).
  template <class T>
  T& get() {
    auto key = std::type_index(typeid(T));
    auto it = objects_.find(key);
    if (it == objects_.end()) {
      auto holder = std::make_unique<Holder<T>>(*this);
      T& value = holder->value;
      objects_.emplace(key, std::move(holder));
      creationOrder_.push_back(key);
      return value;
    }
    return static_cast<Holder<T>&>(*it->second).value;
  }

  // Whether the object of this class exists yet.
  template <class T>
  bool has() const {
    return objects_.count(std::type_index(typeid(T))) > 0;
  }

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
  };
  template <class T>
  struct Holder : HolderBase {
    explicit Holder(App& app) : value(app) {}
    T value;
  };

  platform::Platform& platform_;
  std::unordered_map<std::type_index, std::unique_ptr<HolderBase>> objects_;
  std::vector<std::type_index> creationOrder_;
};

}  // namespace emblemora
