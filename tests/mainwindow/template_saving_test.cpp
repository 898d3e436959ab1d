// Saving a template: the template list, the template's data file and the thumbnail request.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/busy_windows.h"
#include "mainwindow/main_window_fixture.h"

namespace {

class TemplateSavingTest : public MainWindowTest {
 protected:
  TemplateSavingTest() {
    platform::createFolders(root() + "/XML/en-US");
    platform::createFolders(root() + "/flash/timages");
    start();
  }
  std::string listFile() { return root() + "/XML/en-US/LTemplate_XML.xml"; }
  std::string timages(const std::string& name) { return root() + "/flash/timages/" + name; }
  std::string bytes(const std::string& path) {
    return platform::fileExists(path) ? platform::readAnsiFile(path) : "<none>";
  }
  std::string raw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool busyShown() { return app().has<emblemora::frmWait>() && app().get<emblemora::frmWait>().visible(); }
  void saveTemplate(const std::string& data, const std::string& list, const std::string& name) {
    fire("savetemplate", data + sep() + list + sep() + name);
  }
};

TEST_F(TemplateSavingTest, WritesBothFilesAndAsksForTheThumbnail) {
  platform::writeAnsiFile(listFile(), "<old/>");
  saveTemplate("logo data café", "<templates><t name=\"Crème\"/></templates>", "Crème");

  // The list in the encoding it declares (UTF-8 without a declaration), the data as single-byte text,
  // exactly as received, no line end added.
  EXPECT_EQ(raw(listFile()), "<templates><t name=\"Cr\xC3\xA8me\"/></templates>");
  EXPECT_EQ(raw(root() + "/XML/en-US/LTemplate_XML.txt"), raw(listFile())) << "the twin stays";
  EXPECT_EQ(raw(timages("cimg_Crème.lst")), "logo data caf\xE9");

  EXPECT_TRUE(main().CallFromSaveAsTemplate);
  EXPECT_EQ(app().state.strPublishTarget, timages("cimg_Crème.jpg"));
  EXPECT_EQ(sent(), (Sent{{"jpg", "True"}}));
  ASSERT_TRUE(busyShown());
  auto& wait = app().get<emblemora::frmWait>();
  EXPECT_FALSE(wait.modal());
  EXPECT_EQ(wait.owner(), nullptr);
  EXPECT_EQ(wait.control("lblFormat").caption(), "Saving Template...");
  EXPECT_EQ(errorLog(), "");
}

TEST_F(TemplateSavingTest, RootIsTheTreeEvenAfterAPictureImport) {
  main().strBasePath = root() + "/LogoImages/";
  saveTemplate("data", "<list/>", "Again");
  saveTemplate("newer data", "<list2/>", "Again");
  EXPECT_EQ(bytes(timages("cimg_Again.lst")), "newer data");
  EXPECT_EQ(bytes(listFile()), "<list2/>");
  EXPECT_EQ(app().state.strPublishTarget, timages("cimg_Again.jpg"));
}

TEST_F(TemplateSavingTest, FailuresEndTheSaveAtTheirStep) {
  struct Case {
    std::string name;
    std::string arguments;
    std::string listAfter;
    std::string lstFile;
    std::string lstAfter;
  };
  // The template's file is written first and the list last: whatever fails, the list never names a
  // template without its file.
  const Case cases[] = {
      {"name with a folder", "data" + sep() + "<new/>" + sep() + "../x", "<old/>", "cimg_..", "<none>"},
      {"two fields", "data" + sep() + "<new/>", "<old/>", "cimg_.lst", "<none>"},
      {"one field", "data", "<old/>", "cimg_.lst", "<none>"},
      // A name longer than a file name may be.
      {"252-letter name", "data" + sep() + "<new/>" + sep() + std::string(252, 'n'), "<old/>",
       "cimg_" + std::string(252, 'n') + ".lst", "<none>"},
      // A list XML cannot hold: the data file is written, the old list stays.
      {"list with a control character", "data" + sep() + "<t name=\"\x01\"/>" + sep() + "T", "<old/>", "cimg_T.lst",
       "data"},
      {"list that is not well-formed", "data" + sep() + "<t>" + sep() + "T", "<old/>", "cimg_T.lst", "data"},
      // Text outside the single-byte code page.
      {"unwritable data", "\xE6\x97\xA5\xE6\x9C\xAC" + sep() + "<new/>" + sep() + "T", "<old/>", "cimg_T.lst",
       "<none>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::writeAnsiFile(listFile(), "<old/>");
    if (platform::fileExists(timages("cimg_T.lst"))) platform::deleteFile(timages("cimg_T.lst"));
    app().state.strPublishTarget = "unchanged";
    editor().calls.clear();
    const int logged = logEntries("frmMain\\skwFlash");

    fire("savetemplate", c.arguments);

    EXPECT_EQ(bytes(listFile()), c.listAfter);
    EXPECT_EQ(bytes(timages(c.lstFile)), c.lstAfter);
    EXPECT_FALSE(main().CallFromSaveAsTemplate);
    EXPECT_EQ(app().state.strPublishTarget, "unchanged");
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(busyShown());
    EXPECT_EQ(logEntries("frmMain\\skwFlash"), logged + 1);
  }
}

TEST_F(TemplateSavingTest, MissingFolderIsLogged) {
  platform::deleteFolder(root() + "/flash/timages");
  saveTemplate("data", "<list/>", "T");
  EXPECT_EQ(bytes(listFile()), "<none>") << "a list naming a template without its file";
  EXPECT_FALSE(main().CallFromSaveAsTemplate);
  EXPECT_EQ(logEntries("frmMain\\skwFlash"), 1);
}

}  // namespace
