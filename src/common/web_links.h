// Links to pages of the product's web site, tagged with the campaign code of the installer that
// installed the program (read from "install.log" beside the program folder).
#pragma once

#include <string>

#include "common/app.h"

namespace emblemora::mdlForAll {

// The site's page that forwards to the other pages.
inline constexpr const char* kWebSiteDirectPage = "https://www.emblemora.com/appdirect.asp";

// The link for a page: "LogoTaglinesSamples" (any case) selects the tagline samples, anything else
// the home page.
std::string GetWebLink(App& app, const std::string& page);

// The installer's campaign code ("setup_abc.exe" gives "abc"); "default" without one.
std::string GetCampaignCode(App& app);

// The value "install.log" records for the key ("filename": the installer's file name); "" when the
// file is missing or holds none. A later line replaces an earlier one.
std::string GetInstallInfo(App& app, const std::string& key);

// What one line of the log holds for the kind ("2": the installer's file name), or "".
std::string ParseInstallLogLine(const std::string& kind, const std::string& line);

}  // namespace emblemora::mdlForAll
