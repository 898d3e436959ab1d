/*
 * Runs one soak session: a fresh program tree deep inside the test folder, the app on a headless
 * platform, and requests whose indices come from the shared Run. The constructor builds the tree,
 * makes it the current folder and snapshots everything around it; play starts the app, performs
 * one request per step, lets the clock run a drawn pause after each, then checks modal windows,
 * waiting actions, busy windows, refused files and files outside the tree. refused_ and
 * mayChangeOutside_ carry state from saves and refusals into those checks; context_ and recent_
 * hold what a failure report shows.
 */
#include "e2e/soak_session.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>

#include "common/busy_windows.h"
#include "common/frm_splash.h"
#include "common/language.h"
#include "common/message_box_forms.h"
#include "e2e/soak_files.h"
#include "mainwindow/frm_main.h"
#include "platform/files.h"
#include "platform/headless/headless_flash.h"
#include "platform/text.h"
#include "publishing/frm_save_logo.h"
#include "support/shipped_tree.h"

namespace soak {
namespace fs = std::filesystem;
using platform::Form;

namespace {

const std::string kSeparator(platform::kFieldSeparator);

// The picture's bytes, decoded once.
std::string pictureBytes() {
  // Decodes Base64 by hand: each alphabet character adds six bits to value, and whenever eight or
  // more are held the top eight leave as a byte, so four characters, 24 bits, make three bytes.
  // The first character outside the alphabet, such as the '=' padding, ends the loop.
  static const std::string bytes = [] {
    std::string out;
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    int bits = 0, value = 0;
    for (char c : kPictureBase64) {
      const std::size_t digit = alphabet.find(c);
      if (digit == std::string::npos) break;
      value = (value << 6) | static_cast<int>(digit);
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        out += static_cast<char>((value >> bits) & 0xFF);
      }
    }
    return out;
  }();
  return bytes;
}

// A convert for the soak: fast and deterministic. It writes the small picture into its last
// argument when the file before it exists, and fails otherwise, as convert does on a missing input.
const char* kConvertStub =
    "#!/bin/sh\n"
    "n=$#; i=0; input=; last=\n"
    "for a; do i=$((i+1)); [ $i -eq $((n-1)) ] && input=$a; last=$a; done\n"
    "[ -f \"$input\" ] || exit 1\n"
    "exec cp \"$(dirname \"$0\")/stub.png\" \"$last\" 2>/dev/null\n";

}  // namespace

// Order matters here: the starting folder is remembered before it changes, the tree is built
// before it becomes the current folder, and the outside snapshot comes last so the files just
// written count as the baseline.
Session::Session(Run& run) : run_(run) {
  // The tree lies a few folders down, so that any "../" an editor request can climb stays inside
  // the test's own folder, where the checks can see it.
  places_.tree = base_.path("a/b/c/d/e/tree");
  places_.outside = base_.path("outside");
  previousFolder_ = fs::current_path().string();
  buildTree();
  fs::current_path(places_.tree);
  outside_ = outsideSnapshot();
}

// The app is released before the platform it was built on, then the starting folder is restored;
// the error code keeps a vanished folder from throwing out of the destructor.
Session::~Session() {
  app_.reset();
  platform_.reset();
  std::error_code ignored;
  fs::current_path(previousFolder_, ignored);
}

void Session::buildTree() {
  const std::string& tree = places_.tree;
  fs::create_directories(tree);
  test::installShippedTree(tree);
  for (const char* folder : {"flash/timages", "datasrc/ClipArts/Animals", "LogoImages", "XML/en-US", "docs", "tmp",
                             "tmpEPS", "Emblemora/bin/KvEPS", "Emblemora/working", "Emblemora/templates"}) {
    fs::create_directories(tree + "/" + folder);
  }
  // Outside programs that would take seconds each (Java, Inkscape) are not part of the soak.
  fs::remove_all(tree + "/Emblemora/batik");
  fs::remove_all(tree + "/Emblemora/inkscape");
  writeFile(tree + "/Emblemora/bin/convert", kConvertStub);
  // The stub must be executable by its owner to run as convert.
  fs::permissions(tree + "/Emblemora/bin/convert", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  writeFile(tree + "/Emblemora/bin/stub.png", pictureBytes());
  writeFile(tree + "/LogoImages/seed.png", pictureBytes());
  writeFile(tree + "/docs/one.kvp", "<Logo n=\"1\"/>\n");
  writeFile(tree + "/docs/two.kvp", "<Logo n=\"2\"/>\n");
  // The link's target is relative, so it resolves to docs/one.kvp beside it; saves and refusals
  // through docs/link.kvp reach one.kvp.
  fs::create_symlink("one.kvp", tree + "/docs/link.kvp");
  writeFile(tree + "/datasrc/KV_Logos.xml",
            "<?xml version=\"1.0\"?>\n<Logos><Category name=\"Animals\"><File>animals.xml</File></Category></Logos>\n");
  writeFile(tree + "/datasrc/ClipArts/Animals/animals.xml",
            "<?xml version=\"1.0\"?>\n<Items><Item><Name>Cat</Name><Keywords>pet</Keywords></Item></Items>\n");
  writeFile(places_.outside + "/victim.kvp", "<Logo owner=\"someone else\"/>\n");
  writeFile(places_.outside + "/victim.png", pictureBytes());
  // Five "../" from the tree, which sits at a/b/c/d/e/tree, lead to folder a, so this file is what
  // the deepest relative climb names.
  writeFile(base_.path("a/victim.kvp"), "<Logo owner=\"someone else\"/>\n");
}

emblemora::frmMain& Session::main() { return app_->get<emblemora::frmMain>(); }
platform::headless::HeadlessFlash& Session::editor() {
  return dynamic_cast<platform::headless::HeadlessFlash&>(main().movie("skwFlash"));
}
platform::headless::HeadlessFlash& Session::bitmapMovie() {
  return dynamic_cast<platform::headless::HeadlessFlash&>(main().movie("ShockwaveFlash1"));
}

void Session::start() {
  platform_ = std::make_unique<platform::headless::HeadlessPlatform>();
  platform_->system().programFolder = places_.tree + "/Emblemora";
  platform_->system().specialFolders[5] = places_.tree + "/docs";
  platform_->system().temp = places_.tree + "/tmp";
  platform_->printers().addPrinter("Office Laser");
  platform_->printers().addPrinter("Emblemora");
  platform_->printers().setDefault("Office Laser");
  // Every shown form, any message box without a script and any file dialog without a script are
  // passed to shown, answerBox and answerDialog.
  platform_->ui().onShown = [this](Form& form, bool modal) { shown(form, modal); };
  platform_->ui().answerUnscriptedBox = [this](const platform::headless::MessageBoxCall& box) {
    return answerBox(box);
  };
  platform_->fileDialogs().answerUnscripted = [this](const platform::FileDialogRequest& request, bool save) {
    return answerDialog(request, save);
  };
  app_ = std::make_unique<emblemora::App>(*platform_);

  app_->get<emblemora::frmSplash>().show(false);
  // Six hundred milliseconds let the splash give way to the main window; if it is not up by then,
  // the session fails before any request.
  platform_->ui().advance(600);
  if (!main().visible()) throw Failure{"the main window did not come up"};
  app_->state.bolAdminRights = true;  // convert is awaited, so every run is the same
  editor().fire("fmloaded", "");
  editor().fire("isloaded", "");
  // hostCallsRead_ marks how many calls the editor has logged after the two startup events, as the
  // point from which later calls are read.
  hostCallsRead_ = editor().calls.size();
}

void Session::play(std::uint64_t length) {
  ++run_.figures.sessions;
  bool ended = false;
  try {
    start();
    // Stops after length steps or once the run's request budget is spent, so all sessions share
    // one index sequence.
    for (std::uint64_t i = 0; i < length && run_.nextIndex < run_.requests; ++i) step();
    finish();
  } catch (const platform::ProcessEnded&) {
    ended = true;
    ++run_.figures.exits;
  }
  (void)ended;
  // A throw can leave entries on the context stack; clearing keeps them out of the next session.
  context_.clear();
  const std::string log = readFile(places_.tree + "/Emblemora/Error.log");
  // Each error-log entry is counted by its "\r\nForm : " marker; searching again from at + 1 finds
  // the next one.
  for (std::size_t at = log.find("\r\nForm : "); at != std::string::npos; at = log.find("\r\nForm : ", at + 1)) {
    ++run_.figures.logEntries;
  }
}

// --- requests ---

void Session::step() {
  // Takes the next index from the run, so any step can be redrawn from seed and index alone.
  index_ = run_.nextIndex++;
  userDraws_ = 0;
  const Request request = drawRequest(run_.seed, index_, places_);
  const auto began = std::chrono::steady_clock::now();
  perform(request, "");
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  // The run's slowest request is kept with its index and the first 160 characters of its
  // description.
  if (ms > run_.figures.slowestMs) {
    run_.figures.slowestMs = ms;
    run_.figures.slowest = std::to_string(index_) + ": " + request.describe().substr(0, 160);
  }
  // The editor and the clock go on between requests: replies, timers and polls run here.
  const std::int64_t pause = Draw(run_.seed, index_, 999).below(3000);
  // Pushed while the clock runs so a failure in a timer or reply is reported with its pause; it is
  // popped only when advance returns.
  context_.push_back(std::to_string(index_) + ": the clock moves on " + std::to_string(pause) + " ms");
  try {
    platform_->ui().advance(pause);
  } catch (const platform::headless::ScriptError& e) {
    throw Failure{"a window waits with nothing to close it: " + e.message};
  } catch (const std::exception& e) {
    throw Failure{std::string("an exception escaped an event: ") + e.what()};
  }
  context_.pop_back();
  checkAfterStep();
}

void Session::perform(const Request& request, const std::string& how) {
  ++run_.figures.requests;
  // how follows the index, such as " (the editor ends its publish)", so an extra request can be
  // told apart in a report.
  context_.push_back(std::to_string(index_) + how + ": " + request.describe());
  note(context_.back());
  try {
    dispatch(request);
  } catch (const platform::ProcessEnded&) {
    throw;
  } catch (const Failure&) {
    throw;
  } catch (const platform::headless::ScriptError& e) {
    throw Failure{"a window waits with nothing to close it: " + e.message};
  } catch (const std::exception& e) {
    throw Failure{std::string("an exception escaped the request: ") + e.what()};
  }
  readHostCommands();
  // The request's line leaves the context only once it and the host calls it caused went through
  // without a throw.
  context_.pop_back();
}

void Session::dispatch(const Request& request) {
  switch (request.source) {
    case Source::Menu: return chooseMenuItem(request.number);
    case Source::Window: return clickSomeWindow(request.number);
    case Source::BitmapMovie: return bitmapMovie().fire(request.word, request.args);
    case Source::Editor: break;
  }
  // Only "show save", in any case, gets the save checks; every other editor word is fired as it
  // stands.
  if (platform::lcase(request.word) != "show save") return editor().fire(request.word, request.args);

  // A save: when it fails, the file it was to replace must still be there as it was.
  const std::string path = request.args.substr(0, request.args.find(kSeparator));
  // "New", an empty path and a path with an embedded NUL name no file to check.
  const bool named = path != "New" && path.find('\0') == std::string::npos && !path.empty();
  // Relative paths resolve against the current folder, the tree: "docs/one.kvp" becomes
  // <tree>/docs/one.kvp, and a leading "../" climbs out of it.
  const std::string target = named ? fs::absolute(path).lexically_normal().string() : "";
  // A file the editor names may change even outside the tree, but only for this step:
  // checkAfterStep clears the set.
  if (named) mayChangeOutside_.insert(target);
  if (named) {
    // The editor names it, or a link to it: this save may write it.
    std::error_code error;
    // Both the name given and the file it resolves to leave refused_, so saving through link.kvp
    // frees one.kvp too.
    refused_.erase(target);
    refused_.erase(fs::weakly_canonical(target, error).string());
  }
  const std::string before = named ? fileState(target) : "";
  const std::size_t logBefore = errorLogSize();
  editor().fire(request.word, request.args);
  if (!named) return;
  // A save counts as failed when text naming frmMain\SaveIt was appended to the error log during
  // the fire; the counts are kept even with the check off.
  const bool failed = errorLogSince(logBefore).find("frmMain\\SaveIt") != std::string::npos;
  ++(failed ? run_.figures.savesFailed : run_.figures.savesWritten);
  if (!run_.checks.failedSaveKeepsTheFile) return;
  if (failed && fileState(target) != before) throw Failure{"a failed save changed what was at " + target};
  std::error_code error;
  if (!failed && !fs::is_regular_file(target, error)) {
    throw Failure{"a save went without failure but wrote no file " + target};
  }
}

void Session::chooseMenuItem(std::uint64_t number) {
  const auto& items = main().SmartMenu.items();
  if (items.empty()) return;
  // number picks an item by remainder: 10 with four items gives index 2.
  const platform::MenuItem& item = items[number % items.size()];
  const std::int32_t id = item.id;
  note("  the user chooses the menu item " + item.key);
  main().SmartMenu.click(id);
}

void Session::clickSomeWindow(std::uint64_t number) {
  std::vector<Form*> windows;
  for (Form* form : platform_->ui().visibleForms()) {
    if (form != &main()) windows.push_back(form);
  }
  if (windows.empty()) return;
  // The same number chooses the window by remainder and the control by number / 7: with 23, three
  // windows and four controls, window 2 and control 3.
  Form* form = windows[number % windows.size()];
  std::vector<platform::Control*> clickable;
  for (const auto& [name, control] : form->controls()) {
    // Only visible, enabled controls with a click handler count; a window with none is left alone.
    if (control->onClick && control->visible() && control->enabled()) clickable.push_back(control.get());
  }
  if (clickable.empty()) return;
  platform::Control* control = clickable[(number / 7) % clickable.size()];
  note("  the user clicks " + form->name() + "." + control->name());
  control->click();
}

void Session::finish() {
  // The editor ends whatever it was asked to publish: a busy window still up must close then.
  if (!(app_->has<emblemora::frmWait>() && app_->get<emblemora::frmWait>().visible())) return;
  // The end takes an index of its own like any request, so numbers in reports stay unique.
  index_ = run_.nextIndex++;
  userDraws_ = 0;
  Request end;
  // A default Request has the editor as source and empty arguments.
  end.word = "vectoreps";
  perform(end, " (the editor ends its publish)");
  if (app_->get<emblemora::frmWait>().visible() && run_.checks.busyWindowsCanClose) {
    throw Failure{"the busy window stays up after the editor ended its publish"};
  }
  // Counted whenever the window was up when finish began and no failure was thrown, including with
  // the check off.
  ++run_.figures.busyClosedAtEnd;
}

void Session::note(const std::string& line) {
  recent_.push_back(line);
  // Only the last twelve lines are kept; with tracing on, each also goes to standard error with
  // the platform's tick count, or 0 before start.
  if (recent_.size() > 12) recent_.pop_front();
  if (run_.trace) std::cerr << "soak [" << (platform_ ? platform_->ui().tickCount() : 0) << " ms] " << line << "\n";
}

// --- what must hold ---

void Session::checkAfterStep() {
  // Any modal window still visible after the pause counts as left behind by the request.
  for (Form* form : platform_->ui().visibleForms()) {
    if (form->modal()) throw Failure{"the modal window " + form->name() + " is left open after its request"};
  }
  emblemora::frmMain& window = main();
  const bool saving = app_->has<emblemora::frmSaving>() && app_->get<emblemora::frmSaving>().visible();
  if (run_.checks.waitingActionsOnlyWithASave && window.waitingForSave() && !saving) {
    throw Failure{"a waiting action is armed with no save running (publish " +
                  std::to_string(window.bolPublishAfterSave) + ", open " + std::to_string(window.openWithSave) + ")"};
  }
  if (run_.checks.busyWindowsCanClose) checkBusyWindows();
  if (run_.checks.refusedFilesUntouched) {
    for (const auto& [path, state] : refused_) {
      if (fileState(path) != state) throw Failure{"a file the user refused to overwrite was changed: " + path};
    }
  }
  if (run_.checks.outsideUntouched) checkOutside();
  // Permission to change an outside file lasts one step only.
  mayChangeOutside_.clear();
}

// A busy window is up only while something is running whose end closes it.
void Session::checkBusyWindows() {
  // The gathering window is never accepted as up between steps.
  if (app_->has<emblemora::frmGatherInformation>() && app_->get<emblemora::frmGatherInformation>().visible()) {
    throw Failure{"the gathering window is up and nothing closes it"};
  }
  if (!(app_->has<emblemora::frmWait>() && app_->get<emblemora::frmWait>().visible())) return;
  emblemora::frmMain& window = main();
  // A busy window is accepted when frmSaveLogo is loaded with Timer1 running, main's Timer2 runs,
  // or CallFromSaveAsTemplate or CallfromEmailButton is set.
  const bool printing = app_->has<emblemora::frmSaveLogo>() && app_->get<emblemora::frmSaveLogo>().loaded() &&
                        app_->get<emblemora::frmSaveLogo>().timer("Timer1").enabled();
  const bool generating = window.timer("Timer2").enabled();
  const bool exporting = window.CallFromSaveAsTemplate || window.CallfromEmailButton;
  if (!printing && !generating && !exporting) throw Failure{"the busy window is up with nothing running to close it"};
}

bool Session::aReportEndsThePublish() {
  return app_->has<emblemora::frmSaveLogo>() && app_->get<emblemora::frmSaveLogo>().PublishEnding();
}

bool Session::isOverwriteQuestion(Form& form) {
  // Recognised by form name and by the message equalling the caption modXml gives for
  // msgYNFileOverwrite, so it follows the app's language.
  if (form.name() != "frmMessageBoxYN") return false;
  return static_cast<emblemora::MessageBoxForm&>(form).Message() ==
         app_->get<emblemora::modXml>().GetControlCaptions("msgYNFileOverwrite");
}

// Every file of the refused name, whatever its extension: a publish writes the format's own. Only
// the user's own folder counts; the program keeps writing its own files (App.Config) as it must.
void Session::protectRefused(const std::string& chosen) {
  // Only refusals of a name directly in <tree>/docs are recorded.
  const fs::path folder = fs::path(chosen).parent_path();
  if (folder != fs::path(places_.tree + "/docs")) return;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    // Matches by stem: refusing docs/one.kvp records one.kvp and, if present, one.png, each under
    // the path it resolves to, with its state at that moment.
    if (entry.path().stem() != fs::path(chosen).stem()) continue;
    // A link stands for the file it leads to: that file is what an overwrite would have replaced.
    const std::string file = fs::weakly_canonical(entry.path(), error).string();
    refused_[file] = fileState(file);
  }
}

// The user chose the name again: whatever comes of it is the user's choice now.
void Session::forgetRefused(const std::string& chosen) {
  // Entries in the same folder with the same stem are dropped, checked once for the name as given
  // and once for its resolved form, so a refusal recorded through a link is forgotten too.
  std::error_code error;
  for (const fs::path& name : {fs::path(chosen), fs::weakly_canonical(chosen, error)}) {
    for (auto it = refused_.begin(); it != refused_.end();) {
      const fs::path path(it->first);
      it = path.parent_path() == name.parent_path() && path.stem() == name.stem() ? refused_.erase(it) : std::next(it);
    }
  }
}

std::map<std::string, std::string> Session::outsideSnapshot() const {
  std::map<std::string, std::string> entries;
  std::error_code error;
  // Walks the whole test folder except the tree's subtree; an iteration error ends the walk with
  // what was gathered.
  for (auto it = fs::recursive_directory_iterator(base_.root(), error); it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (error) break;
    const std::string path = it->path().string();
    if (path == places_.tree) {
      it.disable_recursion_pending();
      continue;
    }
    // symlink_status keeps a link's own state, not its target's; the state is the file type
    // number, plus size and write time for regular files.
    const auto status = it->symlink_status();
    std::string state = std::to_string(static_cast<int>(status.type()));
    if (status.type() == fs::file_type::regular) {
      state += " " + std::to_string(it->file_size()) + " " +
               std::to_string(fs::last_write_time(it->path()).time_since_epoch().count());
    }
    entries[path] = state;
  }
  return entries;
}

void Session::checkOutside() {
  std::map<std::string, std::string> now = outsideSnapshot();
  if (now == outside_) return;
  // Changed means added, altered or gone.
  std::set<std::string> changed;
  for (const auto& [path, state] : now) {
    auto it = outside_.find(path);
    if (it == outside_.end() || it->second != state) changed.insert(path);
  }
  for (const auto& [path, state] : outside_) {
    if (!now.count(path)) changed.insert(path);
  }
  // The new snapshot becomes the baseline before any throw, so a permitted change is not reported
  // again in later steps.
  outside_ = now;
  for (const std::string& path : changed) {
    if (!mayChangeOutside_.count(path)) throw Failure{"a file outside the program tree was touched: " + path};
  }
}

std::size_t Session::errorLogSize() const {
  std::error_code error;
  const auto size = fs::file_size(places_.tree + "/Emblemora/Error.log", error);
  // A missing log counts as size 0.
  return error ? 0 : static_cast<std::size_t>(size);
}

std::string Session::errorLogSince(std::size_t offset) const {
  std::ifstream in(places_.tree + "/Emblemora/Error.log", std::ios::binary);
  if (!in) return "";
  // Reads from the offset to the end in binary, so only text appended since errorLogSize was taken
  // comes back; an unreadable log gives an empty string.
  in.seekg(static_cast<std::streamoff>(offset));
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace soak
