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

// Windows locale ids of the locales the system's print dialogs and languages care about.
const std::pair<const char*, std::uint32_t> kLocaleIds[] = {
    {"en_US", 1033}, {"en_GB", 2057}, {"fr_FR", 1036}, {"fr_CA", 3084}, {"es_ES", 3082}, {"es_MX", 2058},
    {"de_DE", 1031}, {"it_IT", 1040}, {"pt_BR", 1046}, {"pt_PT", 2070}, {"nl_NL", 1043}, {"ja_JP", 1041},
};

QString capitalised(QString text) {
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

}  // namespace

std::uint32_t QtSystem::systemDefaultLocale() {
  const QString name = QLocale::system().name();
  for (const auto& [localeName, id] : kLocaleIds) {
    if (name == QLatin1String(localeName)) return id;
  }
  for (const auto& [localeName, id] : kLocaleIds) {
    if (name.left(2) == QLatin1String(localeName).left(2)) return id;
  }
  return 1033;
}

std::string QtSystem::localeInfo(std::uint32_t locale, std::uint32_t type) {
  if (type != 2) return "";
  for (const auto& [localeName, id] : kLocaleIds) {
    if (id != locale) continue;
    const QLocale known{QLatin1String(localeName)};
    return (capitalised(known.nativeLanguageName()) + QStringLiteral(" (") + known.nativeTerritoryName() +
            QStringLiteral(")"))
        .toStdString();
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
  return QStandardPaths::writableLocation(location).toStdString();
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

std::string QtSystem::localIpAddress() {
  std::string address = "127.0.0.1";
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return address;
  for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
    if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK)) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* inet = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    if (inet_ntop(AF_INET, &inet->sin_addr, text, sizeof text)) {
      address = text;
      break;
    }
  }
  freeifaddrs(list);
  return address;
}

long QtShell::execute(const std::string&, const std::string& file, const std::string&, const std::string& folder,
                      int) {
  // Answers as the shell does: above 32 when the opener started, 2 (file not found) otherwise.
  if (file.empty()) return 2;
  const bool started = QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromStdString(file)},
                                               QString::fromStdString(folder));
  return started ? 42 : 2;
}

}  // namespace platform::qt
