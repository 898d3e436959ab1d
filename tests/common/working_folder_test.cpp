#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "common/working_folder.h"
#include "platform/ansi_text.h"
#include "platform/files.h"
#include "support/fixture.h"
#include "support/plain_user.h"

using namespace emblemora;

namespace {

class WorkingFolderTest : public AppTest {
 protected:
  WorkingFolderTest() {
    platform::createFolders(documents());
    platform::createFolders(home());
    platform::createFolders(temp());
    platform().system().temp = temp();
    platform().system().environmentVariables["HOME"] = home();
  }
  std::string documents() const { return root() + "/Documents"; }
  std::string home() const { return root() + "/home"; }
  std::string temp() const { return root() + "/tmp"; }
  bool anyWorkingFolder() const {
    for (const std::string& base : {documents(), home(), temp()}) {
      if (platform::folderExists(base + "/tmpEPS")) return true;
    }
    return false;
  }
};

}  // namespace

TEST_F(WorkingFolderTest, PlainUserGetsTmpEpsInTheDocumentsFolderAndLosesItOnDelete) {
  platform().system().specialFolders[mdlForAll::kMyDocumentsFolder] = "  " + documents() + "  ";
  platform().system().rightsAnswer = 0;

  mdlForAll::SetTempFolder(app());

  EXPECT_EQ(app().state.strTmpPath, documents());
  EXPECT_FALSE(app().state.bolAdminRights);
  ASSERT_TRUE(platform::folderExists(documents() + "/tmpEPS"));

  // The prints this run made, a read-only one among them, go with the folder it made.
  app().state.tmpEpsNames = {"logo.eps", "never printed.eps"};
  platform::writeAnsiFile(documents() + "/tmpEPS/logo.eps", "%!PS");
  std::filesystem::permissions(documents() + "/tmpEPS/logo.eps", std::filesystem::perms::owner_read);
  mdlForAll::DeleteTempFolder(app());
  EXPECT_FALSE(platform::folderExists(documents() + "/tmpEPS"));
  EXPECT_TRUE(platform::folderExists(documents()));
  EXPECT_NO_THROW(mdlForAll::DeleteTempFolder(app())) << "nothing left to delete";
}

// A "tmpEPS" the user already had is theirs: the end of the program takes only the prints it put
// there. In a folder the program made, a file the user put there keeps the folder.
TEST_F(WorkingFolderTest, TheEndRemovesOnlyWhatTheProgramPutThere) {
  platform().system().specialFolders[mdlForAll::kMyDocumentsFolder] = documents();
  platform().system().rightsAnswer = 0;
  const std::string folder = documents() + "/tmpEPS";
  platform::createFolders(folder);
  platform::writeAnsiFile(folder + "/thesis.eps", "the user's own");
  mdlForAll::SetTempFolder(app());
  app().state.tmpEpsNames = {"logo.eps"};
  platform::writeAnsiFile(folder + "/logo.eps", "%!PS");

  mdlForAll::DeleteTempFolder(app());
  EXPECT_EQ(platform::listFiles(folder), std::vector<std::string>{"thesis.eps"});

  platform::deleteFolder(folder);
  mdlForAll::SetTempFolder(app());
  platform::writeAnsiFile(folder + "/notes.txt", "dropped in by the user");
  mdlForAll::DeleteTempFolder(app());
  EXPECT_EQ(platform::listFiles(folder), std::vector<std::string>{"notes.txt"});
}

TEST_F(WorkingFolderTest, PlainUserFallsBackToHomeThenToAFolderOfItsOwn) {
  mdlForAll::SetTempFolder(app());
  EXPECT_EQ(app().state.strTmpPath, home());
  EXPECT_TRUE(platform::folderExists(home() + "/tmpEPS"));
}

// Without a folder of the user's own, the working folder never takes a fixed name in a folder every
// user shares, where another user's folder may be waiting: it lies in a folder made new for the run,
// that only this user may enter, in the session's runtime folder or else the temporary folder. The
// end of the run takes both away.
TEST_F(WorkingFolderTest, WithoutHomeTheWorkingFolderLiesInAPrivateFolderMadeForTheRun) {
  platform().system().environmentVariables.erase("HOME");
  platform::createFolders(temp() + "/tmpEPS");  // planted by someone else
  const std::string runtime = root() + "/run";
  platform::createFolders(runtime);
  struct Case {
    const char* name;
    std::string runtimeFolder;  // "" when unset
    std::string parent;
  };
  const Case cases[] = {
      {"no runtime folder", "", temp()},
      {"a runtime folder", runtime, runtime},
      {"a runtime folder that is gone", root() + "/gone", temp()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.runtimeFolder.empty()) {
      platform().system().environmentVariables.erase("XDG_RUNTIME_DIR");
    } else {
      platform().system().environmentVariables["XDG_RUNTIME_DIR"] = c.runtimeFolder;
    }
    mdlForAll::SetTempFolder(app());
    const std::string base = app().state.strTmpPath;
    EXPECT_EQ(platform::parentFolder(base), c.parent);
    EXPECT_EQ(platform::fileName(base).rfind("emblemora-", 0), 0u) << base;
    struct stat info {};
    ASSERT_EQ(::stat(base.c_str(), &info), 0) << base;
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_TRUE(platform::folderExists(base + "/tmpEPS"));

    mdlForAll::SetTempFolder(app());
    EXPECT_NE(app().state.strTmpPath, base) << "each run makes its own";
    mdlForAll::DeleteTempFolder(app());
    EXPECT_FALSE(platform::folderExists(app().state.strTmpPath)) << "the end takes the folder made for the run";
    platform::deleteFolder(base);
  }
  EXPECT_TRUE(platform::folderExists(temp() + "/tmpEPS"));
  EXPECT_EQ(errorLog(), "");
}

TEST_F(WorkingFolderTest, MissingRightsObjectCountsAsPlainUser) {
  platform().system().specialFolders[mdlForAll::kMyDocumentsFolder] = documents();
  platform().system().rightsAnswer = std::nullopt;
  app().state.bolAdminRights = true;

  mdlForAll::SetTempFolder(app());

  EXPECT_FALSE(app().state.bolAdminRights);
  EXPECT_EQ(app().state.strTmpPath, documents());
  EXPECT_TRUE(platform::folderExists(documents() + "/tmpEPS"));
}

TEST_F(WorkingFolderTest, AdministratorOrUnknownAnswerGetsTheFallbackPathAndNoFolder) {
  struct Case {
    std::int32_t answer;
    bool admin;
  };
  platform().system().specialFolders[mdlForAll::kMyDocumentsFolder] = documents();
  for (Case c : {Case{1, true}, Case{2, false}, Case{-1, false}}) {
    platform().system().rightsAnswer = c.answer;
    mdlForAll::SetTempFolder(app());
    EXPECT_EQ(app().state.bolAdminRights, c.admin) << "answer " << c.answer;
    EXPECT_EQ(app().state.strTmpPath, temp() + "/tmpEPS") << "answer " << c.answer;
    EXPECT_FALSE(anyWorkingFolder()) << "answer " << c.answer;
    EXPECT_FALSE(platform::folderExists(temp() + "/tmpEPS/tmpEPS"));
  }
}

TEST_F(WorkingFolderTest, AdministratorDeletesNothing) {
  platform().system().rightsAnswer = 1;
  mdlForAll::SetTempFolder(app());
  platform::createFolders(app().state.strTmpPath + "/tmpEPS");

  mdlForAll::DeleteTempFolder(app());

  EXPECT_TRUE(platform::folderExists(app().state.strTmpPath + "/tmpEPS"));
}

// As a plain user meets it, also when the tests run as root: a documents folder without write
// permission keeps the path, and the publish meets the missing folder later.
TEST_F(WorkingFolderTest, AFolderThatCannotBeCreatedIsSkippedSilently) {
  platform().system().specialFolders[mdlForAll::kMyDocumentsFolder] = documents();
  test::openToEveryone(root());
  ::chmod(documents().c_str(), 0555);

  const int failed = test::asPlainUser([&] {
    mdlForAll::SetTempFolder(app());
    return app().state.strTmpPath == documents() ? 0 : 1;
  });

  ::chmod(documents().c_str(), 0755);
  EXPECT_EQ(failed, 0);
  EXPECT_FALSE(anyWorkingFolder());
  EXPECT_EQ(errorLog(), "");
}

TEST_F(AppTest, GetSpecialFolderPathTrimsAndCutsAtTheFirstZero) {
  platform().system().specialFolders[5] = std::string("  /home/ann/Documents \0garbage", 30);
  EXPECT_EQ(emblemora::mdlForAll::GetSpecialFolderPath(app(), 5), "/home/ann/Documents");
  EXPECT_EQ(emblemora::mdlForAll::GetSpecialFolderPath(app(), 38), "");
}
