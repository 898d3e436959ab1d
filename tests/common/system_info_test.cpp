/*
 * Checks two lookups against the fixture's simulated system: GetOSVersionName maps a platform id,
 * major and minor version to a name, giving "" for versions the table lacks and "Failed" for an
 * unknown platform id, and GetLocaleString answers stored locale text or "" for an unknown locale
 * or item.
 */
#include <gtest/gtest.h>

#include "common/system_info.h"
#include "support/fixture.h"

using namespace emblemora;

namespace {

struct VersionCase {
  int platformId, major, minor;
  const char* name;
};

}  // namespace

TEST_F(AppTest, GetOSVersionNameFollowsTheVersionTable) {
  const VersionCase cases[] = {
      {1, 4, 0, "95"},    {1, 4, 10, "98"},   {1, 4, 90, "ME"},          {1, 4, 3, ""},
      {2, 3, 51, "3.51"}, {2, 4, 0, "4.0"},   {2, 5, 0, "2000"},         {2, 5, 1, "WinXP/NT Server"},
      {2, 5, 2, ""},      {2, 6, 0, "Vista"}, {2, 6, 1, "Vista"},        {2, 6, 3, "Vista"},
      {2, 10, 0, ""},     {2, 7, 0, ""},      {0, 6, 1, "Failed"},       {3, 10, 0, "Failed"},
  };
  for (const VersionCase& c : cases) {
    // Each case overwrites the simulated version before the call, so no earlier case's version
    // carries over.
    platform().system().version = {c.platformId, c.major, c.minor};
    EXPECT_EQ(modGetOS::GetOSVersionName(app()), c.name)
        << "platform " << c.platformId << " version " << c.major << "." << c.minor;
  }
}

TEST_F(AppTest, GetLocaleStringAnswersTheLocaleTextOrNothing) {
  platform().system().localeTexts[{1036, 2}] = "Fran\xC3\xA7" "ais (France)";
  EXPECT_EQ(Module1::GetLocaleString(app(), 1033, 2), "English (United States)");
  EXPECT_EQ(Module1::GetLocaleString(app(), 1036, 2), "Fran\xC3\xA7" "ais (France)");
  // An item without text and a locale without entries both answer "" rather than failing.
  EXPECT_EQ(Module1::GetLocaleString(app(), 1033, 0x5C), "");
  EXPECT_EQ(Module1::GetLocaleString(app(), 9999, 2), "");
}
