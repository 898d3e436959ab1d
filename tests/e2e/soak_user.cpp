// The soak's user and editor: boxes and dialogs answered at random, requests nested inside open
// boxes, busy windows ended as the editor ends its work, and the editor's answers to the host.
#include <set>

#include "common/message_box_forms.h"
#include "e2e/soak_files.h"
#include "e2e/soak_session.h"
#include "mainwindow/frm_main.h"
#include "platform/text.h"

namespace soak {
using platform::Form;

namespace {

const std::string kSeparator(platform::kFieldSeparator);
const std::set<std::string> kExportWords = {"dovector", "transparentpng", "transparentgif", "png", "tiff",
                                             "gif",      "pdf",            "bmp",            "jpg", "doPublish"};
const std::set<std::string> kBusyWindows = {"frmWait", "frmSaving", "frmGatherInformation"};
constexpr int kNestingLimit = 3;

}  // namespace

// --- the user ---

Draw Session::userDraw() { return Draw(run_.seed, index_, 1 + userDraws_++); }

int Session::modalDepth() const {
  int depth = 0;
  for (Form* form : platform_->ui().visibleForms()) depth += form->modal() ? 1 : 0;
  return depth;
}

void Session::shown(Form& form, bool modal) {
  readHostCommands();
  if (kBusyWindows.count(form.name())) ++busyShows_, reportWaitSince_ = -1;
  if (kBusyWindows.count(form.name())) note("  the host shows " + form.name() + (modal ? " modally" : ""));
  // The busy window also comes up without a loop of its own, sometimes while a modal loop still
  // waits for it: whoever shows it, the editor goes on to end its work.
  if (!modal && form.name() != "frmWait") return;
  Draw draw = userDraw();
  // Requests keep arriving while a box waits for its user.
  if (modal && modalDepth() <= kNestingLimit && draw.chance(35)) {
    for (int count = 1 + draw.below(3); count > 0; --count) {
      platform_->ui().post([this] { maybeNest(100); }, draw.below(2000));
    }
  }
  Form* target = &form;
  platform_->ui().post([this, target] { userActs(target, 0); }, 200 + draw.below(3000));
}

// One random request inside whatever is open, with `percent` chance.
void Session::maybeNest(int percent) {
  Draw draw = userDraw();
  if (!draw.chance(percent) || modalDepth() > kNestingLimit) return;
  const std::uint64_t outer = index_, outerDraws = userDraws_;
  index_ = run_.nextIndex++;
  userDraws_ = 0;
  const Request request = drawRequest(run_.seed, index_, places_);
  // A modal window keeps the user's hands off the menu bar and the other windows; the movies go on.
  if (request.source == Source::Editor || request.source == Source::BitmapMovie) {
    ++run_.figures.nested;
    run_.figures.deepestNesting = std::max<std::uint64_t>(run_.figures.deepestNesting, modalDepth());
    perform(request, " (nested)");
  }
  index_ = outer;
  userDraws_ = outerDraws;
}

void Session::userActs(Form* form, int attempt) {
  if (!form->visible()) return;
  Draw draw = userDraw();
  const std::string name = form->name();
  if (kBusyWindows.count(name)) {
    // Only the end of the work closes a busy window: the editor ends what it was asked for. The
    // same window may come up again at once for other work (a template save inside the follow-up).
    // A report that already ends the publish waits, bounded, for the print: the window closes then.
    if (aReportEndsThePublish()) {
      const std::int64_t now = platform_->ui().tickCount();
      if (reportWaitSince_ < 0) reportWaitSince_ = now;
      if (now - reportWaitSince_ > 120000) {
        throw Failure{"the busy window " + name + " outlasts the wait for the print"};
      }
      platform_->ui().post([this, form, attempt] { userActs(form, attempt); }, 1000);
      return;
    }
    reportWaitSince_ = -1;
    if (attempt >= 1) {
      const std::uint64_t outer = index_, outerDraws = userDraws_, showsBefore = busyShows_;
      index_ = run_.nextIndex++;
      userDraws_ = 0;
      Request end;
      end.word = "vectoreps";
      perform(end, " (the editor ends its publish)");
      index_ = outer;
      userDraws_ = outerDraws;
      if (form->visible() && busyShows_ == showsBefore && run_.checks.busyWindowsCanClose) {
        throw Failure{"the editor ended its publish and the busy window " + name + " stays up"};
      }
    }
    if (attempt > 12 && form->visible()) {
      if (run_.checks.busyWindowsCanClose) throw Failure{"the busy window " + name + " waits modally for ever"};
      form->unload();
    }
  } else {
    std::vector<platform::Control*> clickable;
    for (const auto& [control, object] : form->controls()) {
      if (object->onClick && object->visible() && object->enabled()) clickable.push_back(object.get());
    }
    if (clickable.empty()) {
      note("  the user closes " + name);
      form->requestClose();  // an information window: its own close command
    } else if (draw.chance(90)) {
      platform::Control* control = clickable[static_cast<std::size_t>(draw.below(static_cast<int>(clickable.size())))];
      note("  the user clicks " + name + "." + control->name());
      const bool refusesOverwrite = control->name() == "cmdNo" && isOverwriteQuestion(*form);
      control->click();
      if (refusesOverwrite) protectRefused(lastDialogAnswer_);
    } else {
      const int key = draw.pick(std::vector<int>{13, 27, 'y', 'n', ' '});
      note("  the user presses key " + std::to_string(key) + " on " + name);
      form->keyPress(key);
    }
    if (attempt > 20 && form->visible()) throw Failure{"the window " + name + " does not close for its user"};
  }
  if (form->visible()) platform_->ui().post([this, form, attempt] { userActs(form, attempt + 1); }, 100 + draw.below(2000));
}

int Session::answerBox(const platform::headless::MessageBoxCall& box) {
  ++run_.figures.boxes;
  maybeNest(20);
  Draw draw = userDraw();
  int answer = platform::vbOK;
  switch (box.style & 0xF) {
    case platform::vbOKCancel: answer = draw.chance(50) ? platform::vbOK : platform::vbCancel; break;
    case platform::vbYesNoCancel:
      answer = draw.pick(std::vector<int>{platform::vbYes, platform::vbNo, platform::vbCancel});
      break;
    case platform::vbYesNo: answer = draw.chance(50) ? platform::vbYes : platform::vbNo; break;
    default: break;
  }
  note("  the user answers " + std::to_string(answer) + " to the box \"" + visible(box.text, 80) + "\"");
  return answer;
}

std::string Session::answerDialog(const platform::FileDialogRequest& request, bool save) {
  ++run_.figures.dialogs;
  Draw draw = userDraw();
  if (draw.chance(15)) {
    note("  the user cancels the dialog \"" + request.title + "\"");
    return "";
  }
  const std::string docs = places_.tree + "/docs/";
  std::string answer;
  if (request.title == "Save File As") {
    const std::string ext = draw.pick(std::vector<std::string>{".png", ".gif", ".jpg", ".eps", "", ".typed"});
    answer = draw.chance(30) ? docs + "one.kvp" : docs + "out" + std::to_string(draw.below(4)) + ext;
    lastPublishChoice_ = answer;
  } else if (save) {
    answer = draw.chance(30) ? docs + "one.kvp" : docs + "new" + std::to_string(draw.below(6)) + ".kvp";
  } else {
    answer = draw.pick(std::vector<std::string>{docs + "one.kvp", docs + "two.kvp", docs + "link.kvp",
                                                places_.tree + "/LogoImages/seed.png", docs + "gone.kvp"});
  }
  if (draw.chance(10)) answer = insidePath(draw, places_);
  lastDialogAnswer_ = answer;
  forgetRefused(answer);
  note("  the user answers the dialog \"" + request.title + "\" with \"" + visible(answer, 120) + "\"");
  return answer;
}

// --- the editor ---

void Session::readHostCommands() {
  if (!app_ || !app_->has<emblemora::frmMain>()) return;
  const auto& calls = editor().calls;
  for (; hostCallsRead_ < calls.size(); ++hostCallsRead_) {
    const auto& call = calls[hostCallsRead_];
    if (call.operation == "SetVariable" && call.first == "commandVB") pendingCommand_ = call.second;
    if (call.operation == "SetVariable" && call.first == "argsVB") pendingArgument_ = call.second;
    if (call.operation == "TPlay" && call.first == "/Interaction") replyTo(pendingCommand_, pendingArgument_);
  }
}

void Session::replyTo(const std::string& command, const std::string& argument) {
  Draw draw = userDraw();
  if (!draw.chance(65)) return;  // the editor does not always answer
  const std::int64_t delay = 10 + draw.below(2500);
  Request reply;
  if (command == "show save") {
    reply.word = "show save";
    reply.args = argument + kSeparator + projectXml(draw);
  } else if (kExportWords.count(command)) {
    // The virtual printer delivers the page where the publish looks for it, then the editor reports.
    const std::string page = places_.tree + "/Emblemora/bin/KvEPS/" + stemOf(lastPublishChoice_) + ".eps";
    if (!lastPublishChoice_.empty()) platform_->ui().post([page] { writeFile(page, "%!PS-Adobe-3.0 EPSF-3.0\n"); }, delay / 2);
    const int end = command == "dovector" ? 0 : draw.below(100);
    if (end < 15) {
      reply.word = "vectoreps";
    } else if (end < 75) {
      reply.word = "convertdata";
      reply.args = std::to_string(10 + draw.below(1500)) + kSeparator + std::to_string(10 + draw.below(1500));
    } else {
      reply.source = Source::BitmapMovie;
      reply.word = "publish" + (command == "doPublish" ? std::string("png") : command);
      reply.args = kPictureBase64;
    }
  } else if (command == "show new onrelease") {
    reply.word = "show new";
  } else if (command == "saveastemplate") {
    reply.word = "savetemplate";
    reply.args = "thumb" + kSeparator + "<Templates><T name=\"x\"/></Templates>" + kSeparator + "T" +
                 std::to_string(draw.below(5));
  } else if (command == "showpublishoptions") {
    reply.word = "show publish";
  } else {
    return;
  }
  later(reply, delay);
}

void Session::later(const Request& reply, std::int64_t delayMs) {
  platform_->ui().post(
      [this, reply] {
        const std::uint64_t outer = index_, outerDraws = userDraws_;
        index_ = run_.nextIndex++;
        userDraws_ = 0;
        ++run_.figures.replies;
        perform(reply, " (the editor's answer)");
        index_ = outer;
        userDraws_ = outerDraws;
      },
      delayMs);
}

}  // namespace soak
