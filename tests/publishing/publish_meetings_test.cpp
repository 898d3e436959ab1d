// Two publishes meeting: a publish that starts while another still waits ends that one first, a
// picture lands only in the file of the publish that asked for it, and the end of one publish leaves
// another's target and printer alone.
#include <signal.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "publishing/publish_fixture.h"
#include "publishing/running_program.h"

namespace {

class PublishMeetingsTest : public PublishTest {
 protected:
  PublishMeetingsTest() { platform::createFolders(root() + "/out"); }
  // A generator whose picture was taken stays until its own end; the test does not wait for it.
  ~PublishMeetingsTest() override {
    if (generatorRunning()) ::kill(std::stoi(platform::readAnsiFile(generatorPid())), SIGKILL);
  }

  std::string out(const std::string& name) { return root() + "/out/" + name; }
  bool busyUp() { return app().has<emblemora::frmWait>() && app().get<emblemora::frmWait>().visible(); }

  // A generator that writes its process id, draws its picture at once (whole, as the real one puts it
  // in place) and then stays running; its picture is found by the first poll, 25 s after the request.
  void installLingeringGenerator() {
    const std::string pid = platform::quotePath(generatorPid());
    writeScript(inProgram("ImageGen"),
                "echo $$ > " + pid + ".part && mv " + pid + ".part " + pid + "\nIFS=,; set -- $1\n"
                "/usr/bin/convert -size 60x40 xc:red \"png:$2.part\" && mv \"$2.part\" \"$2\"\nexec sleep 120\n");
  }
  std::string generatorPid() { return root() + "/generator-pid"; }
  // The generator runs on its own: wait (real time, bounded) until it has said who it is, or drawn.
  static bool appears(const std::string& path) {
    for (int i = 0; i < 400 && !platform::fileExists(path); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return platform::fileExists(path);
  }
  bool generatorStarted() { return appears(generatorPid()) && generatorRunning(); }
  bool generatorRunning() {
    if (!platform::fileExists(generatorPid())) return false;
    return ::kill(std::stoi(platform::readAnsiFile(generatorPid())), 0) == 0;
  }
  void requestImageGen(const std::string& target) {
    platform().fileDialogs().answer(target);
    fire("fnsendxmlurl", platform::joinFields({"<logo/>", "72", "png", "unused"}));
  }
  // The one-click PNG publish; while its busy window is up the editor prints the logo and reports.
  void oneClickPng(const std::string& target) {
    platform().fileDialogs().answer(target);
    ui().whenShown("frmWait", [this](platform::Form&) {
      printers().print(logoPage(600, 400));
      fire("convertdata", "600" + sep() + "400");
    });
    std::string key = "mnuPublishPNG100%";
    main().mnuPublishLogoSub(key);
  }
};

TEST_F(PublishMeetingsTest, APrinterPublishEndsAWaitingGeneratorWhosePictureLandsNowhere) {
  installLingeringGenerator();
  requestImageGen(out("generated.png"));
  ASSERT_TRUE(busyUp());
  ASSERT_TRUE(generatorStarted());

  answerAlert();
  oneClickPng(out("printed.png"));
  EXPECT_EQ(imageSize(out("printed.png")), "600x400") << "the printer publish's own print";
  EXPECT_EQ(boxMessages, (std::vector<std::string>{caption("alertLogoPub")}));
  EXPECT_FALSE(main().timer("Timer2").enabled());
  EXPECT_FALSE(generatorRunning());

  ui().advance(60000);  // past every poll the generator's request would have made
  EXPECT_FALSE(platform::fileExists(out("generated.png")));
  EXPECT_EQ(imageSize(out("printed.png")), "600x400");
  EXPECT_EQ(boxMessages.size(), 1u);
  EXPECT_TRUE(ui().messageBoxes.empty());
  EXPECT_FALSE(busyUp());
  EXPECT_EQ(printers().defaultName(), "Office Laser");
}

// Whatever publish starts while a generator's request waits ends that request: its generator stops,
// and its picture lands in no file, neither its own nor the new publish's.
TEST_F(PublishMeetingsTest, EveryPublishThatStartsEndsAWaitingGeneratorRequest) {
  platform::createFolders(root() + "/XML/en-US");
  platform::createFolders(root() + "/flash/timages");
  const std::string mailProgram = test::uniqueProgramName("MAIL");
  platform().mail().processName = mailProgram;
  test::RunningProgram mail(root(), mailProgram);
  ASSERT_TRUE(mail.started());
  struct Case {
    const char* what;
    std::function<void()> start;
    std::string target;  // the new publish's file, which the waiting request's picture must not reach
  };
  const Case cases[] = {
      {"template save", [&] { fire("savetemplate", "data" + sep() + "<templates/>" + sep() + "Road"); },
       root() + "/flash/timages/cimg_Road.jpg"},
      {"e-mail", [&] { main().mnuSendAsEmail(); }, inProgram("bin/logo.jpg")},
  };
  installLingeringGenerator();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (platform::fileExists(generatorPid())) platform::deleteFile(generatorPid());
    requestImageGen(out("generated.png"));
    ASSERT_TRUE(generatorStarted());
    c.start();
    EXPECT_FALSE(generatorRunning());
    EXPECT_FALSE(main().timer("Timer2").enabled());
    EXPECT_TRUE(busyUp()) << "the new publish's busy window";
    ui().advance(60000);
    EXPECT_FALSE(platform::fileExists(out("generated.png")));
    EXPECT_FALSE(platform::fileExists(c.target));
    EXPECT_TRUE(boxMessages.empty());
    EXPECT_TRUE(ui().messageBoxes.empty());
    app().get<emblemora::frmSaveLogo>().EndWaitingPublish();
  }

  // A second request: the first one's generator stops, and only the second one's file is written.
  platform::deleteFile(generatorPid());
  requestImageGen(out("first.png"));
  ASSERT_TRUE(generatorStarted());
  const std::string first = platform::readAnsiFile(generatorPid());
  platform::deleteFile(generatorPid());
  requestImageGen(out("second.png"));
  ASSERT_TRUE(generatorStarted());
  EXPECT_NE(::kill(std::stoi(first), 0), 0) << "the first request's generator has ended";
  ASSERT_TRUE(appears(inProgram("bin/test.png")));
  answerAlert();
  ui().advance(30000);
  EXPECT_FALSE(platform::fileExists(out("first.png")));
  EXPECT_EQ(imageSize(out("second.png")), "60x40");
  EXPECT_EQ(boxMessages, (std::vector<std::string>{caption("alertLogoPub")}));
}

// A generator request that comes while a printer publish waits for its print ends that publish: its
// earlier file comes back, the user's printer is the default again, and no failure is reported for it.
TEST_F(PublishMeetingsTest, AGeneratorRequestEndsAPrinterPublishWaitingForItsPrint) {
  installLingeringGenerator();
  platform::writeAnsiFile(out("printed.png"), "old picture");
  platform().fileDialogs().answer(out("printed.png"));
  answerYN(true);
  answerAlert();
  ui().whenShown("frmWait", [this](platform::Form&) {
    ui().post([this] { requestImageGen(out("generated.png")); }, 100);
    ui().post([this] { printers().print(logoPage(600, 400)); }, 200);  // too late: that publish ended
    fire("convertdata", "600" + sep() + "400");
  });
  std::string key = "mnuPublishPNG100%";
  main().mnuPublishLogoSub(key);

  EXPECT_EQ(platform::readAnsiFile(out("printed.png")), "old picture");
  EXPECT_EQ(imageSize(out("generated.png")), "60x40") << "the generator's picture in its own file";
  EXPECT_EQ(boxMessages, (std::vector<std::string>{caption("msgYNFileOverwrite"), caption("alertLogoPub")}));
  EXPECT_TRUE(ui().messageBoxes.empty()) << "the ended publish reports no failure";
  EXPECT_FALSE(busyUp());
  EXPECT_EQ(printers().defaultName(), "Office Laser");
  EXPECT_EQ(platform::listFiles(root() + "/out"), (std::vector<std::string>{"generated.png", "printed.png"}));
}

// A template save that ends while a publish asks whether to replace its file leaves that publish its
// target and the virtual printer; the publish then prints there and writes the file it asked for.
TEST_F(PublishMeetingsTest, ATemplateSaveEndingDuringAPublishQuestionLeavesThatPublishAlone) {
  platform::createFolders(root() + "/XML/en-US");
  platform::createFolders(root() + "/flash/timages");
  fire("savetemplate", "logo data" + sep() + "<templates/>" + sep() + "Road");
  ASSERT_TRUE(main().CallFromSaveAsTemplate);
  editor().calls.clear();

  platform::writeAnsiFile(out("printed.png"), "old picture");
  std::string defaultAfterTheReport, defaultWhilePrinting;
  ui().whenShown("frmMessageBoxYN", [&](platform::Form& question) {
    fire("convertdata", "600" + sep() + "400");  // the template save's end
    defaultAfterTheReport = printers().defaultName();
    // Scripted only now: the template save's busy window would otherwise have taken it.
    ui().whenShown("frmWait", [&](platform::Form&) {
      defaultWhilePrinting = printers().defaultName();
      printers().print(logoPage(600, 400));
      fire("convertdata", "600" + sep() + "400");
    });
    question.control("cmdYes").click();
  });
  answerAlert();
  platform().fileDialogs().answer(out("printed.png"));
  std::string key = "mnuPublishPNG100%";
  main().mnuPublishLogoSub(key);

  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text, "Failed to publish logo.") << "the template save's end";
  EXPECT_FALSE(main().CallFromSaveAsTemplate);
  EXPECT_EQ(defaultAfterTheReport, "Emblemora");
  EXPECT_EQ(defaultWhilePrinting, "Emblemora");
  EXPECT_EQ(sent(), (Sent{{"png", "True"}}));
  EXPECT_EQ(imageSize(out("printed.png")), "600x400");
  EXPECT_EQ(boxMessages, (std::vector<std::string>{caption("alertLogoPub")}));
  EXPECT_FALSE(busyUp());
  EXPECT_EQ(printers().defaultName(), "Office Laser");
}

}  // namespace
