// The Linux system layer: special folders as the user's home holds them, the rights answer as root
// and as a plain user, the local address of the network check, locale ids and names.
#include "platform/qt/qt_system.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/plain_user.h"
#include "support/temp_folder.h"

namespace {

// These are folder ids as specialFolderPath takes them.
constexpr int kDocuments = 5;
constexpr int kDesktop = 0;

// A home folder of the test's own, with no XDG user-folder settings.
class QtSystemFolders : public ::testing::Test {
 protected:
  // system_ is built before HOME changes in the body, so the answers below depend on the
  // environment at each call.
  QtSystemFolders() : savedHome_(variable("HOME")), savedConfig_(variable("XDG_CONFIG_HOME")) {
    ::setenv("HOME", home_.root().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", home_.path(".config").c_str(), 1);
  }
  ~QtSystemFolders() override {
    restore("HOME", savedHome_);
    restore("XDG_CONFIG_HOME", savedConfig_);
  }
  static std::string variable(const char* name) {
    const char* value = std::getenv(name);
    // A single NUL marks an unset variable. An environment value cannot hold a NUL, so an empty
    // but set variable stays distinct from one that is unset.
    return value ? value : std::string(1, '\0');
  }
  static void restore(const char* name, const std::string& value) {
    if (value == std::string(1, '\0')) ::unsetenv(name);
    else ::setenv(name, value.c_str(), 1);
  }

  test::TempFolder home_;
  platform::qt::QtSystem system_{{}};

 private:
  std::string savedHome_, savedConfig_;
};

TEST_F(QtSystemFolders, AFolderThatDoesNotExistIsAnsweredEmpty) {
  // Before the folders exist, the answer is empty, not a path.
  EXPECT_EQ(system_.specialFolderPath(kDocuments), "");
  EXPECT_EQ(system_.specialFolderPath(kDesktop), "");

  std::filesystem::create_directories(home_.path("Documents"));
  std::filesystem::create_directories(home_.path("Desktop"));
  EXPECT_EQ(system_.specialFolderPath(kDocuments), home_.path("Documents"));
  EXPECT_EQ(system_.specialFolderPath(kDesktop), home_.path("Desktop"));
  EXPECT_EQ(system_.specialFolderPath(0x99), "") << "a folder id the shell does not know";
}

TEST_F(QtSystemFolders, TheUsersOwnDocumentsSettingIsFollowed) {
  std::filesystem::create_directories(home_.path(".config"));
  std::filesystem::create_directories(home_.path("Papers"));
  // The file's $HOME must expand to the test's home.
  std::ofstream(home_.path(".config/user-dirs.dirs")) << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
  EXPECT_EQ(system_.specialFolderPath(kDocuments), home_.path("Papers"));
}

TEST(QtSystem, RootIsTheAdministratorAndAPlainUserIsNot) {
  platform::qt::QtSystem system{{}};
  EXPECT_EQ(system.adminRightsAnswer(), ::geteuid() == 0 ? 1 : 0);
  // asPlainUser runs the check without root. It yields 0 only when the answer there is exactly 0,
  // and a missing answer counts as -1.
  EXPECT_EQ(test::asPlainUser([&] { return system.adminRightsAnswer().value_or(-1) == 0 ? 0 : 1; }), 0);
}

// A list of interfaces as getifaddrs gives it, built from (name, flags, address) entries. The list
// points into the entries, so it is linked where it is asked for: a copy links its own entries.
class Interfaces {
 public:
  // Every entry holds room for both address kinds, and the family of the one filled decides which
  // list() links.
  Interfaces& add(const char* name, unsigned flags, const char* address) {
    Entry& entry = entries_.emplace_back();
    entry.name = name;
    entry.links.ifa_flags = flags;
    // A colon marks an IPv6 address.
    if (std::string(address).find(':') != std::string::npos) {
      entry.v6.sin6_family = AF_INET6;
      ::inet_pton(AF_INET6, address, &entry.v6.sin6_addr);
    } else {
      entry.v4.sin_family = AF_INET;
      ::inet_pton(AF_INET, address, &entry.v4.sin_addr);
    }
    return *this;
  }
  // Links are set on each call, so a copied Interfaces points into its own entries. A deque keeps
  // earlier entries in place while new ones are added.
  const ifaddrs* list() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      Entry& entry = entries_[i];
      entry.links.ifa_name = entry.name.data();
      entry.links.ifa_addr = entry.v6.sin6_family == AF_INET6 ? reinterpret_cast<sockaddr*>(&entry.v6)
                                                              : reinterpret_cast<sockaddr*>(&entry.v4);
      entry.links.ifa_next = i + 1 < entries_.size() ? &entries_[i + 1].links : nullptr;
    }
    // An empty list gives null, as getifaddrs does with no interfaces.
    return entries_.empty() ? nullptr : &entries_.front().links;
  }

 private:
  struct Entry {
    std::string name;
    sockaddr_in v4{};
    sockaddr_in6 v6{};
    ifaddrs links{};
  };
  std::deque<Entry> entries_;
};

TEST(QtSystem, TheNetworkCheckCountsIPv4ThenIPv6AddressesOfInterfacesThatAreUp) {
  constexpr unsigned kUp = IFF_UP;
  constexpr unsigned kLoop = IFF_UP | IFF_LOOPBACK;
  struct Case {
    const char* name;
    Interfaces interfaces;
    std::string address;
  };
  Case cases[] = {
      {"no interfaces", Interfaces(), "127.0.0.1"},
      {"loop-back only", Interfaces().add("lo", kLoop, "127.0.0.1").add("lo", kLoop, "::1"), "127.0.0.1"},
      {"IPv4", Interfaces().add("lo", kLoop, "127.0.0.1").add("eth0", kUp, "192.168.1.20"), "192.168.1.20"},
      {"IPv6 only", Interfaces().add("lo", kLoop, "::1").add("eth0", kUp, "fe80::1").add("eth0", kUp, "2001:db8::7"),
       "2001:db8::7"},
      {"IPv4 before IPv6", Interfaces().add("eth0", kUp, "2001:db8::7").add("eth0", kUp, "10.0.0.5"), "10.0.0.5"},
      {"link-local IPv6 only", Interfaces().add("eth0", kUp, "fe80::1"), "127.0.0.1"},
      {"interface down", Interfaces().add("eth0", 0, "10.0.0.5").add("eth1", 0, "2001:db8::7"), "127.0.0.1"},
  };
  // list() links each case's own copy before the call.
  for (Case& c : cases) EXPECT_EQ(platform::qt::localAddressOf(c.interfaces.list()), c.address) << c.name;
}

TEST(QtSystem, LocalesMapToWindowsIdsAndTheirOwnNames) {
  struct Case {
    const char* name;
    std::uint32_t id;
  };
  // Encoding suffixes such as .UTF-8 and modifiers such as @euro must be ignored. fr_BE gets the
  // same id as fr_FR, and both C and an unknown locale fall back to 1033.
  for (const Case& c : {Case{"en_US", 1033}, Case{"fr_FR.UTF-8", 1036}, Case{"fr_CA", 3084}, Case{"fr_BE", 1036},
                        Case{"de_AT@euro", 1031}, Case{"ja_JP", 1041}, Case{"hu_HU.UTF-8", 1038}, Case{"C", 1033}, Case{"xx_YY", 1033}}) {
    EXPECT_EQ(platform::qt::localeIdOf(c.name), c.id) << c.name;
  }
  platform::qt::QtSystem system{{}};
  // Type 2 gives the locale's name in its own language as UTF-8. A type with no text, or an
  // unknown id, gives an empty string.
  EXPECT_EQ(system.localeInfo(1033, 2), "English (United States)");
  EXPECT_EQ(system.localeInfo(1036, 2), "Fran\xC3\xA7" "ais (France)");
  EXPECT_EQ(system.localeInfo(3082, 2), "Espa\xC3\xB1ol (alfabetizaci\xC3\xB3n internacional)");
  EXPECT_EQ(system.localeInfo(1038, 2), "magyar");
  EXPECT_EQ(system.localeInfo(1036, 3), "") << "a type the locale has no text for";
  EXPECT_EQ(system.localeInfo(9999, 2), "");
}

}  // namespace
