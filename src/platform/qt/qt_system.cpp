/*
 * Answers the system's questions about this Linux machine, user and process from Qt, the C library
 * and the interface list. One table of known locales is searched by name for systemDefaultLocale
 * and by id for localeInfo. localIpAddress owns the getifaddrs list, and localAddressOf picks the
 * address from it. QtShell passes documents to xdg-open and shapes its answer like the shell's
 * return code.
 */
#include "platform/qt/qt_system.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <utility>

namespace platform::qt {
namespace {

// The locales the system's print dialogs and languages care about: the Windows locale id and the
// language name Windows gives it (its own name, as the print-dialog table compares it).
struct KnownLocale {
  const char* name;
  std::uint32_t id;
  const char* languageName;
};
// Order matters for the language-only search in localeIdOf: the first entry of a language wins, so
// en_US, fr_FR, es_ES and pt_BR stand for their languages.
const KnownLocale kLocales[] = {
    {"en_US", 1033, "English (United States)"},
    {"en_GB", 2057, "English (United Kingdom)"},
    {"fr_FR", 1036, "Fran\xC3\xA7" "ais (France)"},
    {"fr_CA", 3084, "Fran\xC3\xA7" "ais (Canada)"},
    {"es_ES", 3082, "Espa\xC3\xB1ol (alfabetizaci\xC3\xB3n internacional)"},
    {"es_MX", 2058, "Espa\xC3\xB1ol (M\xC3\xA9xico)"},
    {"de_DE", 1031, "Deutsch (Deutschland)"},
    {"it_IT", 1040, "Italiano (Italia)"},
    {"pt_BR", 1046, "Portugu\xC3\xAAs (Brasil)"},
    {"pt_PT", 2070, "Portugu\xC3\xAAs (Portugal)"},
    {"nl_NL", 1043, "Nederlands (Nederland)"},
    {"da_DK", 1030, "Dansk"},
    {"pl_PL", 1045, "Polski"},
    {"tr_TR", 1055, "T\xC3\xBCrk\xC3\xA7" "e"},
    {"hu_HU", 1038, "magyar"},
    {"ja_JP", 1041, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E (\xE6\x97\xA5\xE6\x9C\xAC)"},
};

}  // namespace

std::uint32_t localeIdOf(const std::string& localeName) {
  // Drops the codeset and modifier, so "fr_CA.UTF-8" is compared as "fr_CA"; a name with neither
  // stays whole.
  const std::string name = localeName.substr(0, localeName.find_first_of(".@"));
  for (const KnownLocale& known : kLocales) {
    if (name == known.name) return known.id;
  }
  // With no exact match, the first entry sharing the first two letters wins, so "fr_BE" answers
  // fr_FR's 1036; "C" or "" match nothing and fall to 1033, en_US's id.
  for (const KnownLocale& known : kLocales) {
    if (name.substr(0, 2) == std::string(known.name).substr(0, 2)) return known.id;
  }
  return 1033;
}

std::uint32_t QtSystem::systemDefaultLocale() {
  // Worked out on the first call only; later calls answer the cached id.
  if (!systemLocale_) systemLocale_ = localeIdOf(QLocale::system().name().toStdString());
  return *systemLocale_;
}

std::string QtSystem::localeInfo(std::uint32_t locale, std::uint32_t type) {
  // Only type 2 is answered; any other type, or an id missing from the table, gives "".
  if (type != 2) return "";
  for (const KnownLocale& known : kLocales) {
    if (known.id == locale) return known.languageName;
  }
  return "";
}

std::optional<std::int32_t> QtSystem::adminRightsAnswer() { return geteuid() == 0 ? 1 : 0; }

std::string QtSystem::specialFolderPath(int folderId) {
  QStandardPaths::StandardLocation location;
  switch (folderId) {
    case 0x00: location = QStandardPaths::DesktopLocation; break;
    case 0x05: location = QStandardPaths::DocumentsLocation; break;
    case 0x14: location = QStandardPaths::FontsLocation; break;
    case 0x1A: location = QStandardPaths::GenericDataLocation; break;
    case 0x27: location = QStandardPaths::PicturesLocation; break;
    default: return "";
  }
  const QString path = QStandardPaths::writableLocation(location);
  // writableLocation may name a folder that was never created; such a path is answered as "".
  return QDir(path).exists() ? path.toStdString() : "";
}

std::string QtSystem::environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

std::string QtSystem::tempFolder() { return QDir::tempPath().toStdString(); }

std::string QtSystem::commandLine() {
  std::string line;
  for (const auto& argument : arguments_) line += (line.empty() ? "" : " ") + argument;
  return line;
}

std::string QtSystem::appPath() { return QCoreApplication::applicationDirPath().toStdString(); }

namespace {

// An interface address the network check counts: up, not the loop-back, and for IPv6 not one that
// every interface has on its own link.
bool counts(const ifaddrs& entry, int family) {
  // Entries with no address and entries of the other family are skipped.
  if (!entry.ifa_addr || entry.ifa_addr->sa_family != family) return false;
  if (!(entry.ifa_flags & IFF_UP) || (entry.ifa_flags & IFF_LOOPBACK)) return false;
  if (family != AF_INET6) return true;
  const in6_addr& address = reinterpret_cast<const sockaddr_in6*>(entry.ifa_addr)->sin6_addr;
  return !IN6_IS_ADDR_LINKLOCAL(&address) && !IN6_IS_ADDR_LOOPBACK(&address);
}

std::string addressText(const ifaddrs& entry) {
  char text[INET6_ADDRSTRLEN] = {};
  const void* address = entry.ifa_addr->sa_family == AF_INET
                            ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(entry.ifa_addr)->sin_addr)
                            : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(entry.ifa_addr)->sin6_addr);
  // A failed conversion gives "", which localAddressOf treats as no address and moves on.
  return inet_ntop(entry.ifa_addr->sa_family, address, text, sizeof text) ? text : "";
}

}  // namespace

std::string localAddressOf(const ifaddrs* interfaces) {
  // The whole list is walked for IPv4 before any IPv6 entry is considered, so an IPv4 address wins
  // even when an IPv6 one comes first in the list.
  for (int family : {AF_INET, AF_INET6}) {
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
      if (!counts(*entry, family)) continue;
      const std::string text = addressText(*entry);
      if (!text.empty()) return text;
    }
  }
  return "127.0.0.1";
}

std::string QtSystem::localIpAddress() {
  ifaddrs* list = nullptr;
  // An unreadable interface list gets the same loop-back answer as a list with no usable address.
  if (getifaddrs(&list) != 0) return "127.0.0.1";
  const std::string address = localAddressOf(list);
  // Freed only after localAddressOf has copied the text out of the list.
  freeifaddrs(list);
  return address;
}

long QtShell::execute(const std::string&, const std::string& file, const std::string&, const std::string& folder,
                      int) {
  // Answers as the shell does: above 32 when the opener started, 2 (file not found) otherwise.
  if (file.empty()) return 2;
  // Only `file` and `folder` are used; the operation, parameters and show command are ignored, and
  // the opener is not waited for.
  const bool started = QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromStdString(file)},
                                               QString::fromStdString(folder));
  return started ? 42 : 2;
}

}  // namespace platform::qt
