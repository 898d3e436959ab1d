// Another local user plays with the target's name while a publish makes its picture: a link to a
// file of the user's, a file of their own, a link to nowhere. The publish writes through none of
// them, removes none of them, takes none of them for its picture, fails and says so; the file the
// user agreed to replace is kept. Every road that writes a target: the printer publish's crop, its
// resize and its vector EPS, the bitmap movie's conversions and the image generator's.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "publishing/conversion_fixture.h"
#include "publishing/publish_fixture.h"

namespace fs = std::filesystem;

namespace {

struct Plant {
  const char* what;
  std::function<void(const std::string& at, const std::string& secret)> make;
};

// Each leaves `secret` as it was; the test checks that what it put at the name is still there.
const Plant kPlants[] = {
    {"a link to the user's secret", [](const std::string& at, const std::string& secret) { fs::create_symlink(secret, at); }},
    {"another user's file", [](const std::string& at, const std::string&) { std::ofstream(at) << "theirs"; }},
    {"a link to nowhere", [](const std::string& at, const std::string& secret) { fs::create_symlink(secret + ".gone", at); }},
};

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<none>";
}

// Every name in the folder, whatever it names (a link to nowhere too).
std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What was planted at `at` is there as it was planted.
void expectUntouched(const Plant& plant, const std::string& at, const std::string& secret) {
  EXPECT_EQ(read(secret), "the user's secret");
  const std::string what = plant.what;
  if (what == "another user's file") {
    EXPECT_EQ(read(at), "theirs");
  } else {
    ASSERT_TRUE(fs::is_symlink(at));
    EXPECT_EQ(fs::read_symlink(at).string(), what == "a link to nowhere" ? secret + ".gone" : secret);
    EXPECT_FALSE(fs::exists(secret + ".gone"));
  }
}

const std::string kTaken = "Failed to publish logo. Another file was put at ";

}  // namespace

class PlantedTargetTest : public PublishTest {
 protected:
  PlantedTargetTest() {
    platform::createFolders(out());
    std::ofstream(secret()) << "the user's secret";
  }
  std::string out(const std::string& name = "") const { return root() + "/drop" + (name.empty() ? "" : "/" + name); }
  std::string secret() const { return root() + "/secret"; }
};

// The user answers Yes to replace drop/<name>; while the editor prints, the name is taken.
TEST_F(PlantedTargetTest, APrinterPublishWritesNothingThroughOrOverWhatTookTheTargetsName) {
  struct Road {
    const char* format;
    const char* size;
    const char* name;
  };
  const Road roads[] = {
      {"optExtension(0)", "optFullSize", "logo.png"},  {"optExtension(2)", "optQuarter", "logo.jpg"},
      {"optExtension(3)", "optThumbnail", "logo.gif"}, {"optExtension(1)", "optFullSize", "logo.pdf"},
      {"optExtension(5)", "optFullSize", "logo.eps"},
  };
  const std::string sep(platform::kFieldSeparator);
  for (const Road& road : roads) {
    for (const Plant& plant : kPlants) {
      SCOPED_TRACE(std::string(road.name) + ", " + plant.what);
      const std::string target = out(road.name);
      platform::writeAnsiFile(target, "the user's old logo");
      platform().fileDialogs().answer(target);
      answerYN(true);
      ui().messageBoxes.clear();
      boxMessages.clear();
      dialog().show();
      option(road.format).click();
      option(road.size).click();
      ui().whenShown("frmWait", [&](platform::Form&) {
        plant.make(target, secret());
        printers().print(logoPage(600, 400));
        fire(std::string(road.name) == "logo.eps" ? "vectoreps" : "convertdata", "600" + sep + "400");
      });
      dialog().imgSave_Click();

      ASSERT_EQ(ui().messageBoxes.size(), 1u);
      const std::string message = ui().messageBoxes[0].text;
      const std::string kept = " while the logo was made; it was left as it is. The file you chose to replace is kept as ";
      ASSERT_EQ(message.substr(0, kTaken.size() + target.size() + kept.size()), kTaken + target + kept);
      const std::string aside = message.substr(kTaken.size() + target.size() + kept.size(),
                                               message.size() - kTaken.size() - target.size() - kept.size() - 1);
      EXPECT_EQ(read(aside), "the user's old logo") << "kept, where the message says";
      EXPECT_EQ(platform::parentFolder(aside), out());
      expectUntouched(plant, target, secret());
      std::vector<std::string> expected = {platform::fileName(aside), road.name};
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(entries(out()), expected) << "the planted name and the kept file, nothing else";
      EXPECT_TRUE(boxMessages.size() == 1) << "the overwrite question only, no published message";
      EXPECT_EQ(printers().defaultName(), "Office Laser");
      fs::remove(target);
      fs::remove(aside);
    }
  }
  EXPECT_TRUE(platform::listFilesBelow(inProgram("bin/KvEPS")) == std::vector<std::string>{"logo.eps"})
      << "only the last print is left of the publishes";
}

class PlantedPictureTargetTest : public ConversionTest {
 protected:
  PlantedPictureTargetTest() {
    platform::createFolders(root() + "/drop");
    std::ofstream(secret()) << "the user's secret";
  }
  std::string secret() const { return root() + "/secret"; }
};

// The bitmap movie's picture and the image generator's: the name is taken while convert works.
TEST_F(PlantedPictureTargetTest, ABitmapOrGeneratorPublishWritesNothingThroughOrOverWhatTookTheName) {
  const std::string picture = makePicture(40, 32);
  struct Road {
    const char* what;
    std::function<void(const std::string& target)> publish;
  };
  const Road roads[] = {
      {"the bitmap movie's PNG",
       [&](const std::string& target) {
         app().state.strPublishTarget = target;
         main().awaitPicture("png");
         showBusy();
         bitmapMovie().fire("publishpng", platform::base64Encode(picture));
       }},
      {"the bitmap movie's TIFF, converted twice",
       [&](const std::string& target) {
         app().state.strPublishTarget = target;
         main().awaitPicture("tiff");
         showBusy();
         bitmapMovie().fire("publishtiff", platform::base64Encode(picture));
       }},
      {"the image generator's PNG",
       [&](const std::string& target) {
         platform::writeFileAtomically(inProgram("bin/test.png"), picture);
         app().state.strPublishTarget = target;
         main().strPublishFormat = "png";
         main().timer("Timer2").setEnabled(true);
         showBusy();
         main().Timer2_Timer();
       }},
  };
  for (const Road& road : roads) {
    for (const Plant& plant : kPlants) {
      SCOPED_TRACE(std::string(road.what) + ", " + plant.what);
      const std::string target = root() + "/drop/logo.png";
      ui().messageBoxes.clear();
      boxMessages.clear();
      // Runs while convert works: the events run then.
      ui().post([&] { plant.make(target, secret()); });
      road.publish(target);
      ASSERT_EQ(ui().messageBoxes.size(), 1u);
      EXPECT_EQ(ui().messageBoxes[0].text, kTaken + target + " while the logo was made; it was left as it is.");
      expectUntouched(plant, target, secret());
      EXPECT_EQ(entries(root() + "/drop"), std::vector<std::string>{"logo.png"}) << "the planted name alone";
      EXPECT_TRUE(boxMessages.empty()) << "no published message";
      EXPECT_FALSE(busyShown());
      fs::remove(target);
    }
  }
}
