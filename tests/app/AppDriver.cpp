/*
 * Drives the whole program inside the test process the way a user would, with keys, mouse events
 * and menu commands, against a throwaway copy of the demo data. DemoInstall lays out the folders
 * and, on request, the imported taxonomies; AppRoad starts the program on them and works its list
 * windows. A modal window blocks the code that opened it, so its answer has to be scripted before
 * the key that raises it: ModalScript polls from a timer and plays the queued steps in order.
 * Windows without an answer and answers without a window become test failures in TearDown.
 */
#include "AppDriver.h"

#include "PdfPrint.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <sqlite3.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <tuple>

#include "clientstore/DatabaseScreen.h"
#include "clientstore/forms/DataPath.h"
#include "core/Encoding.h"
#include "core/Files.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "formatting/AccountsScreens.h"
#include "formatting/LayoutLine.h"
#include "listwin/ListWindow.h"
#include "listwin/forms/ListWindowForm.h"
#include "output/AccountsOptions.h"
#include "platform/qt/QtPlatform.h"
#include "schedules/forms/ExcelImport.h"
#include "tagging/forms/TagLabsForm.h"
#include "tagging/forms/ViewerForm.h"

// The toolkit's own entry for mouse input from the window system (what its test library
// calls): the event goes through the toolkit's whole handling of real input, which
// makes a second press within the double-click interval its double-click event.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace apptest {
namespace fs = std::filesystem;

namespace {

// A window still up this many polls after its answer did not take the answer.
constexpr int kStuckPolls = 150;  // 3 seconds
// Past this many unexpected windows the program is looping on a box: the run ends.
constexpr size_t kMaxUnexpected = 12;

// Takes out the mnemonic marks, so that a script can write "OK" for a button captioned "&OK".
// Every ampersand goes, a doubled one included.
std::string Plain(const QString& caption) {
  QString text = caption;
  text.remove('&');
  return platform::FromQt(text);
}

// Collects what a window shows as plain text, for matching steps and for failure messages.
// isHidden looks at the widget's own state, so a label put away by the program is left out.
// Several labels are joined by line breaks in the order findChildren gives them.
SeenBox Read(QWidget& window) {
  SeenBox box;
  box.title = platform::FromQt(window.windowTitle());
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (label->isHidden() || label->text().isEmpty()) continue;
    if (!box.text.empty()) box.text += "\n";
    box.text += platform::FromQt(label->text());
  }
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
    if (!button->isHidden() && !button->text().isEmpty()) box.buttons.push_back(Plain(button->text()));
  return box;
}

// The caption must match in full, without its ampersands. The first button that fits is taken, and
// the callers have to deal with null.
QAbstractButton* ButtonOf(QWidget& window, const std::string& caption) {
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
    if (!button->isHidden() && Plain(button->text()) == caption) return button;
  return nullptr;
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

// Gives for example: [Save] "Keep changes?" (Yes/No) -> No. The arrow is left out while the box
// has no answer.
std::string Describe(const SeenBox& box) {
  std::string buttons;
  for (const std::string& b : box.buttons) buttons += (buttons.empty() ? "" : "/") + b;
  return "[" + box.title + "] \"" + box.text + "\" (" + buttons + ")" +
         (box.answer.empty() ? "" : " -> " + box.answer);
}

// ---- ModalScript ----

ModalScript::ModalScript(listwin::KeySender& keys) : keys_(keys) {
  // kStuckPolls counts these ticks: 150 of 20 ms make its 3 seconds, so the two numbers have to
  // change together.
  timer_.setInterval(20);
  // A modal window runs an event loop of its own, and the timer fires inside it too. That is how
  // the script gets its turn while the code that opened the window is still waiting.
  connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
  timer_.start();
}

ModalScript::~ModalScript() { timer_.stop(); }

// Queues a press of the named button for the window whose title or text contains `text`. If the
// window lacks the button, the step is still used up, the test fails, and Poll later dismisses the
// window as one that stayed up.
void ModalScript::Answer(const std::string& text, const std::string& button) {
  steps_.push_back({text, [button](QWidget& window, const SeenBox& box) -> std::string {
                      QAbstractButton* b = ButtonOf(window, button);
                      if (!b) {
                        ADD_FAILURE() << "The box has no button \"" << button << "\": " << Describe(box);
                        return {};
                      }
                      // Pressed once the poll has returned: the press may open the next box.
                      QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
                      return button;
                    }});
}

// Queues keystrokes for a window. They are sent from within the poll itself, unlike the press in
// Answer, and the window is activated first if nothing has the focus.
void ModalScript::Type(const std::string& text, const std::string& keys) {
  steps_.push_back({text, [this, keys](QWidget& window, const SeenBox&) -> std::string {
                      if (!QApplication::focusWidget()) window.activateWindow();
                      listwin::SendKeystrokes(keys_, keys, false);
                      return "typed " + keys;
                    }});
}

// Queues free code for a window. It runs from the event loop after the poll has returned, so it
// may open further modal windows and have them answered by later steps.
void ModalScript::Then(const std::string& text, std::function<void(QWidget&)> act) {
  steps_.push_back({text, [this, act](QWidget& window, const SeenBox&) -> std::string {
                      QPointer<QWidget> target(&window);
                      QMetaObject::invokeMethod(
                          &window,
                          [this, target, act] {
                            // The window can be destroyed between the poll and this queued call.
                            if (!target) return;
                            // While the step works on its window (it may wait seconds on a
                            // loaded display), the window is not one left up after its answer.
                            const QPointer<QWidget> outer = acting_;
                            // The outer value is kept because `act` may run the event loop, in
                            // which another Then step can start on a window opened by this one.
                            // Clearing acting_ to null instead would make Poll count the outer
                            // window as stuck.
                            acting_ = target;
                            act(*target);
                            acting_ = outer;
                            // Polls for the window count from the end of the work, so it gets the
                            // full 3 seconds to close.
                            answeredPolls_ = 0;
                          },
                          Qt::QueuedConnection);
                      return "handled";
                    }});
}

// `mark` is the size `seen` had earlier; the texts of the windows dealt with from then on are
// returned. A mark at or past the end gives an empty list.
std::vector<std::string> ModalScript::TextsSince(size_t mark) const {
  std::vector<std::string> texts;
  for (size_t i = mark; i < seen.size(); ++i) texts.push_back(seen[i].text);
  return texts;
}

// Standing answers and the memory of windows already answered stay; only the queue and the two
// records are emptied.
void ModalScript::Reset() {
  steps_.clear();
  seen.clear();
  unexpected.clear();
}

// Gets rid of a window nobody scripted. The refusing captions are tried before the accepting ones,
// so a window with both Cancel and OK is cancelled. Poll also comes here for a standing answer
// without a usable button.
void ModalScript::Dismiss(QWidget& window, SeenBox& box) {
  for (const char* caption : {"Cancel", "No", "OK", "Close"}) {
    if (QAbstractButton* b = ButtonOf(window, caption)) {
      box.answer = std::string(caption) + " (unexpected)";
      QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
      return;
    }
  }
  // With none of the four buttons, the window is closed as by its title bar, again once the poll
  // has returned.
  box.answer = "closed (unexpected)";
  QPointer<QWidget> target(&window);
  QMetaObject::invokeMethod(&window, [target] { if (target) target->close(); }, Qt::QueuedConnection);
}

// One look at the topmost modal window. A window that is being worked on or was just answered is
// left alone; a new one goes to the first queued step, else to a standing answer, else it is
// dismissed and recorded as unexpected. Whatever the outcome, at most one window is handled per
// tick.
void ModalScript::Poll() {
  QWidget* window = QApplication::activeModalWidget();
  if (!window) {
    // With no modal window left, the memory is cleared, so the same widget shown again later
    // counts as a new window and takes a new answer.
    answered_.clear();
    answeredUnder_.clear();
    return;
  }
  // A step still at work on its window (it may wait on the display, or open boxes of its
  // own, which are answered as they come): the window is not yet answered.
  if (window == acting_) return;
  if (window == answered_) {
    // Still up after its answer: the answer did not end it.
    if (++answeredPolls_ < kStuckPolls) return;
    // Read again, since the text may have changed since the answer. The count restarts below, so a
    // window that resists the dismissal too is reported once more after another 150 polls.
    SeenBox box = Read(*window);
    box.answer = "still up after its answer";
    unexpected.push_back(box);
    ADD_FAILURE() << "A window stayed up after it was answered: " << Describe(box);
    answeredPolls_ = 0;
    Dismiss(*window, box);
    return;
  }
  // Noted before the step acts, because the effects of the answer mostly come after this poll, and
  // the next tick must not answer the same window twice.
  answered_ = window;
  answeredPolls_ = 0;
  SeenBox box = Read(*window);
  // A step or a standing answer names a part of the title or of the text.
  const std::string shown = box.title + "\n" + box.text;
  // Only the front step is compared, so the steps must be queued in the order their windows
  // appear; a window that fits a later step does not jump the queue. An empty text fits any
  // window.
  if (!steps_.empty() && shown.find(steps_.front().text) != std::string::npos) {
    // Moved out and popped before it runs, so the queue is already in order should the step change
    // it.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    box.answer = step.act(*window, box);
    // Remembered for the case that this window's answer opens another on top of it, which then
    // takes over answered_.
    answeredUnder_.emplace_back(window);
    seen.push_back(box);
    return;
  }
  // A standing answer is not used up and serves for any number of windows. If it names no button,
  // or one the window lacks, Dismiss chooses; the window goes into `seen` but not into
  // `unexpected`.
  for (const auto& [text, button] : standing_) {
    if (shown.find(text) == std::string::npos) continue;
    QAbstractButton* b = button.empty() ? nullptr : ButtonOf(*window, button);
    if (b) {
      box.answer = button;
      QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
    } else {
      Dismiss(*window, box);
    }
    seen.push_back(box);
    return;
  }
  // A window answered earlier, back on top once a window its answer opened has gone (a
  // "done" box before the window closes itself): it is still ending, not a new window.
  for (const QPointer<QWidget>& earlier : answeredUnder_)
    if (earlier == window) return;
  Dismiss(*window, box);
  seen.push_back(box);
  unexpected.push_back(box);
  // The thirteenth unexpected window ends the process. _Exit runs no destructors, since the
  // program is still inside the event loops of its windows and would put up the next one; hence
  // the flush before it.
  if (unexpected.size() > kMaxUnexpected) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(stderr, "%s.%s: the program keeps showing windows no step answers; the run ends. They were:\n",
                 test ? test->test_suite_name() : "", test ? test->name() : "");
    for (const SeenBox& b : unexpected) std::fprintf(stderr, "  %s\n", Describe(b).c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
}

// ---- DemoInstall ----

DemoInstall::DemoInstall() {
  // Everything lies below one temporary root, with the trailing slash that the later joins of
  // folder and file name count on.
  const std::string root = folder.Root();
  programFolder = root + "program/";
  dataPath = root + "clients/";
  configFolder = root + "config/";
  fs::create_directories(programFolder);
  fs::create_directories(configFolder);
  const fs::path demo = TAVORA_DEMO;
  // Only the plain files directly in the demo's program folder are copied, while the client data
  // below goes over with all its subfolders.
  for (const auto& entry : fs::directory_iterator(demo / "program"))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), programFolder + entry.path().filename().string());
  fs::copy(demo / "clients", dataPath, fs::copy_options::recursive);
  // The base settings name the client data path on their first line.
  const std::string cfg = programFolder + "CFG.TVR";
  std::string text = ReadFile(cfg);
  // Replaces the text before the first line feed and keeps the line feed itself, so the new first
  // line ends in CR LF and the rest of the settings stays byte for byte.
  text = dataPath + "\r" + text.substr(text.find('\n'));
  std::ofstream(cfg, std::ios::binary) << text;
  // The old value and whether there was one are kept apart, so the destructor can tell an empty
  // variable from an unset one.
  if (const char* old = ::getenv("TAVORA_CONFIG_HOME")) oldConfig_ = old, hadConfig_ = true;
  ::setenv("TAVORA_CONFIG_HOME", configFolder.c_str(), 1);
}

DemoInstall::~DemoInstall() {
  if (hadConfig_) ::setenv("TAVORA_CONFIG_HOME", oldConfig_.c_str(), 1);
  else ::unsetenv("TAVORA_CONFIG_HOME");
}

// Makes sure `cache` holds the importer's output for `release`, running the importer only when
// needed. `prepare` may put files into the output folder before the importer starts, and `input`
// is a further file whose change makes the cache stale. On false, `why` says what was lacking.
bool ImportReleaseOnce(const std::string& cache, const std::string& release, const std::string& what,
                       const std::function<std::string(const std::string& unpacked, const std::string& out)>& arguments,
                       const std::function<bool(const std::string& out, std::string& why)>& prepare,
                       std::string& why, const std::string& input) {
#ifdef TAVORA_IMPORTER
  // A cache made before the importer was last built, or before the other file it reads
  // last changed, may lack what it now writes: it is set aside and made again.
  std::error_code unknown;
  // A missing cache sets the error code, which skips the comparison and leads to a new import.
  const auto made = fs::last_write_time(cache, unknown);
  // Equal times count as fresh. The error code is tested after each further time read, so a failed
  // read does not pass for a fresh cache.
  if (!unknown && made >= fs::last_write_time(TAVORA_IMPORTER, unknown) && !unknown &&
      (input.empty() || (made >= fs::last_write_time(input, unknown) && !unknown)))
    return true;
  // Renamed, not deleted, as another test process may be reading it. The process id keeps two
  // processes from choosing the same name, and a rename that loses the race is ignored.
  if (fs::exists(cache)) {
    std::error_code raced;
    fs::rename(cache, cache + ".stale-" + std::to_string(::getpid()), raced);
  }
  // Asked only once the cache has proved unusable: a fresh cache serves on a machine without the
  // release.
  if (!fs::exists(release)) {
    why = "the public " + what + " taxonomy release (" + release + ") is not on this machine";
    return false;
  }
  testsupport::TempFolder work;
  const std::string unpacked = work.Root() + "release", out = work.Root() + "out";
  fs::create_directories(out);
  // Must come before the command, as the importer is to find these files in its output folder.
  if (prepare && !prepare(out, why)) return false;
  // The && keeps the importer from running on a release that did not unpack. `arguments` supplies
  // the rest of the command line with its own quoting.
  const std::string command = "unzip -q '" + release + "' -d '" + unpacked + "' && '" + TAVORA_IMPORTER + "' " +
                              arguments(unpacked, out) + " >/dev/null";
  if (std::system(command.c_str()) != 0) {
    why = "the taxonomy importer failed on " + release;
    return false;
  }
  fs::create_directories(fs::path(cache).parent_path());
  std::error_code raced;
  // The finished folder moves into place in one step, so another test does not see a cache that is
  // half filled.
  fs::rename(out, cache, raced);  // another test may have put its own in place first
  return true;
#else
  // Without an importer there is nothing to compare ages with, so a cache that exists is taken as
  // it is.
  if (fs::exists(cache)) return true;
  why = "the taxonomy importer is not built";
  return false;
#endif
}

// Imported as scripts/run imports it, with the demo's minimum set marked in the tree.
bool DemoInstall::InstallTaxonomy(std::string& why) {
  // The minimum set goes into the command line and is also passed as `input`, so editing that file
  // makes the next test import again.
  const fs::path cache = TAVORA_TAXONOMY_CACHE;
  const std::string minimumSet = std::string(TAVORA_DEMO) + "/taxonomy/FRS102-minimum-set.txt";
  const auto arguments = [&](const std::string& unpacked, const std::string& out) {
    return "'" + unpacked + "' '" + out + "' --minimum-set '" + minimumSet + "'";
  };
  if (!ImportReleaseOnce(cache.string(), TAVORA_SHARED_TAXONOMY, "FRS 102", arguments, nullptr, why, minimumSet))
    return false;
  // A file the cache lacks is passed over here; InstallUkGaapTree copies its three without asking
  // and throws when one is missing.
  for (const char* name : {"TreecodesFRS102.sqlite", "TreeViewFRS102.csv"})
    if (fs::exists(cache / name)) fs::copy_file(cache / name, programFolder + name, fs::copy_options::overwrite_existing);
  return true;
}

// The tag database is first built from the demo's text, as scripts/run builds it.
bool BuildTagDatabase(const std::string& path, std::string& why) {
  const std::string sql = core::ReadWholeFile(std::string(TAVORA_DEMO) + "/tags/TavoraTag.sql");
  // The script has to start from an empty database, so an earlier one is removed; a missing file
  // is no error to fs::remove.
  fs::remove(path);
  sqlite3* db = nullptr;
  const bool built = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                     sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  // The message belongs to the handle and has to be copied before the close. SQLite gives a handle
  // even for a failed open, which is why the close below is unconditional.
  if (!built) why = "the demo's tag database could not be built: " + std::string(sqlite3_errmsg(db));
  sqlite3_close(db);
  return built;
}

// "ABBR" takes the UK-GAAP tree, whose cache already contains a tag database. Other formats take
// the FRS 102 taxonomy and get the tag database built straight into the program folder.
bool DemoInstall::InstallConversion(const std::string& format, std::string& why) {
  if (format == "ABBR") return InstallUkGaapTree(why);
  return InstallTaxonomy(why) && BuildTagDatabase(programFolder + "TavoraTag.sqlite", why);
}

bool DemoInstall::InstallUkGaapTree(std::string& why) {
  // Kept beside the FRS 102 cache under a name of its own, so the two imports do not replace each
  // other.
  const fs::path cache = std::string(TAVORA_TAXONOMY_CACHE) + "-ukgaap-tree";
  const fs::path release = fs::path(TAVORA_SHARED_TAXONOMY).parent_path() / "UK-GAAP-2009-09-01.zip";
  const auto arguments = [](const std::string& unpacked, const std::string& out) {
    return "'" + out + "' --uk-gaap '" + unpacked + "'";
  };
  // The tag database is built in the output folder before the import and travels into the cache
  // with the tree files.
  const auto prepare = [](const std::string& out, std::string& whyNot) {
    return BuildTagDatabase(out + "/TavoraTag.sqlite", whyNot);
  };
  if (!ImportReleaseOnce(cache.string(), release.string(), "UK-GAAP", arguments, prepare, why)) return false;
  for (const char* name : {"Treecodes.sqlite", "TreeViewUKGAAP.csv", "TavoraTag.sqlite"})
    fs::copy_file(cache / name, programFolder + name, fs::copy_options::overwrite_existing);
  return true;
}

// Finds the one figure filed for an element outside the previous year. `facts` has the keys
// NumericFacts makes, element and context with a space between. Different figures give
// "(several)", the same figure in several contexts counts once, and no figure gives "(none)".
std::string FiledForTheYear(const std::map<std::string, std::string>& facts, const std::string& element,
                            const std::string& previousEnd) {
  std::string value = "(none)";
  for (const auto& [key, figure] : facts) {
    // The space belongs to the prefix: without it "Turnover" would also take the facts of an
    // element such as "TurnoverOther".
    if (key.rfind(element + " ", 0) != 0) continue;
    const std::string context = key.substr(element.size() + 1);
    // Two signs of the previous year are recognised: a context id that begins with "Prev", or one
    // that has the previous year's end in it.
    if (context.rfind("Prev", 0) == 0 || context.find(previousEnd) != std::string::npos) continue;
    if (value != "(none)" && value != figure) return "(several)";
    value = figure;
  }
  return value;
}

bool PassesSchemaCheck(const std::string& path) {
  const std::string check = std::string(TAVORA_FIXTURES) + "/xbrl/check-ixbrl '" + path + "' >/dev/null 2>&1";
  const int status = std::system(check.c_str());
  // The exit status is read only after a normal exit, so a check killed by a signal does not pass.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Read once and kept for the run, with each stretch of white space made one space. A phrase is
// thus found even where the file wraps it: "a", a line break and "b" become "a b".
const std::string& ReadmeText() {
  static const std::string text = [] {
    std::string out;
    for (char ch : ReadFile(TAVORA_README)) {
      if (ch != ' ' && ch != '\n' && ch != '\r' && ch != '\t') out += ch;
      else if (!out.empty() && out.back() != ' ') out += ' ';
    }
    return out;
  }();
  return text;
}

void ExpectReadmeSays(const std::string& words) {
  EXPECT_NE(ReadmeText().find(words), std::string::npos) << "the README does not say: " << words;
}

// Returns the first capture group, so the pattern needs one. It is matched against the collapsed
// text and must expect single spaces, not line breaks. No match gives an empty string.
std::string FromReadme(const std::string& pattern) {
  std::smatch found;
  return std::regex_search(ReadmeText(), found, std::regex(pattern)) ? found[1].str() : std::string();
}

// Reads a figure as the accounts show it: "(1,234.50)" gives -1234.5. An opening bracket or a
// minus anywhere makes it negative, commas and other characters are dropped, and a text without
// digits gives 0.
double AmountOf(const std::string& text) {
  std::string digits;
  bool negative = false;
  for (char ch : text) {
    if (ch == '(' || ch == '-') negative = true;
    if ((ch >= '0' && ch <= '9') || ch == '.') digits += ch;
  }
  if (digits.empty()) return 0;
  return (negative ? -1 : 1) * core::Val(digits);
}

std::vector<clientstore::EntryRecord> JournalEntries(const clientstore::ClientState& client, int number) {
  const auto& t = client.Tables;
  // Entries of all schedules stand one after another, counted from 1, and a schedule knows only
  // how many are its own. With 3 entries in the first schedule, those of the second begin at 4.
  size_t first = 1;
  for (int i = 1; i <= t.ScheduleCount; ++i) {
    const auto& s = t.Schedules[static_cast<size_t>(i)];
    if (s.TypeLetter == 'L' && s.Number == number)
      return {t.Entries.begin() + static_cast<std::ptrdiff_t>(first),
              t.Entries.begin() + static_cast<std::ptrdiff_t>(first + static_cast<size_t>(s.EntryCount))};
    first += static_cast<size_t>(s.EntryCount);
  }
  return {};
}

// Gives up to `count` codes from 100 upwards that have a name and a blank lock type. The list can
// come out shorter, so a caller that needs them all should check its size.
std::vector<int> OpenNamedCodes(const clientstore::ClientState& client, size_t count) {
  const auto& list = client.CodeList;
  std::vector<int> codes;
  for (int code = 100; code < static_cast<int>(list.size()) && codes.size() < count; ++code)
    if (!core::Trim(list[static_cast<size_t>(code)].name).empty() && list[static_cast<size_t>(code)].lockType == ' ')
      codes.push_back(code);
  return codes;
}

// Makes an action for ModalScript::Then that fills in the folder window and presses OK; an empty
// folder presses Cancel instead.
std::function<void(QWidget&)> FolderTyped(const std::string& folder) {
  return [folder](QWidget& window) {
    auto* picker = dynamic_cast<clientstore::DataPath*>(&window);
    ASSERT_NE(picker, nullptr);
    if (folder.empty()) {
      picker->CmdCancel->click();
      return;
    }
    picker->Text1->setText(QString::fromUtf8(folder));
    // setText does not emit textEdited, which Qt keeps for changes by the user, so it is emitted
    // by hand.
    emit picker->Text1->textEdited(picker->Text1->text());  // as typed
    picker->CmdOk->click();
  };
}

// A snapshot of the plain files directly in the folder, by name. Two snapshots are equal exactly
// when the names and the bytes agree, so a test can tell whether anything was written.
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadFile(entry.path());
  return files;
}

// ---- TestDesktop ----

TestDesktop::TestDesktop(const std::string& root) {
  // Lays out a small desktop of its own in which .docx files belong to one invented application.
  // Its command is `true`, which ends at once, so no real program comes up when a document is
  // opened.
  auto write = [](const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
  };
  write(root + "data/mime/globs2", "50:application/vnd.openxmlformats-officedocument.wordprocessingml.document:*.docx\n");
  write(root + "data/applications/harbour-writer.desktop",
        "[Desktop Entry]\nType=Application\nName=Harbour Writer\nExec=true %f\n");
  write(root + "config/mimeapps.list",
        "[Default Applications]\n"
        "application/vnd.openxmlformats-officedocument.wordprocessingml.document=harbour-writer.desktop\n");
  // All the folders the desktop lookup uses point below `root`, which keeps the associations of
  // the machine's user out of the test. The empty last value means the variable is to be unset.
  const std::pair<const char*, std::string> values[] = {{"XDG_CONFIG_HOME", root + "config"},
                                                        {"XDG_CONFIG_DIRS", root + "etc"},
                                                        {"XDG_DATA_HOME", root + "home"},
                                                        {"XDG_DATA_DIRS", root + "data"},
                                                        {"XDG_CURRENT_DESKTOP", ""}};
  for (const auto& [name, value] : values) {
    const char* old = std::getenv(name);
    // An empty optional stands for a variable that was not set, which the destructor must unset
    // again and not leave as an empty text.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value.empty()) ::unsetenv(name);
    else ::setenv(name, value.c_str(), 1);
  }
}

TestDesktop::~TestDesktop() {
  for (const auto& [name, value] : saved_) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
}

// ---- AppRoad ----

void AppRoad::SetUp() {}

// Failures are reported before anything closes. The script is destroyed after the program, so a
// window that comes up during the closing is still dismissed and does not hang the test.
void AppRoad::TearDown() {
  if (boxes) {
    for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "Unexpected window: " << Describe(box);
    if (boxes->Pending() > 0) ADD_FAILURE() << boxes->Pending() << " scripted answer(s) never used";
  }
  if (app) {
    app->CloseListWindows();
    app->Close();
    app.reset();
  }
  boxes.reset();
  Settle(10);
}

void AppRoad::StartProgram() {
  app = std::make_unique<App>();
  // The program folder is the demo copy's, not the folder the test program stands in.
  app->program.ProgramFolder = install.programFolder;
  boxes = std::make_unique<ModalScript>(app->keys);
  // Start is called from the event loop in Settle, when the script is already polling, so windows
  // that come up during the start are dealt with.
  QTimer::singleShot(0, [this] { app->Start(); });
  Settle(100);
}

void AppRoad::OpenClient(const std::string& ref) {
  ASSERT_TRUE(app->startWindow.isVisible()) << "the start window is not shown";
  // Not this road's subject: a master-client check where no server is set.
  boxes->Always("Connection problem");
  // Queued before the key below, because the press of Enter does not return while the client
  // window is up.
  boxes->Type("Enter Client Reference", ref + "{ENTER}");
  // Accounts is the start list's first entry.
  app->startWindow.ShowAndFocus();
  Press("{ENTER}");
  Settle(200);
  // From here on a connection window counts as unexpected again.
  boxes->ClearStanding();
  ASSERT_TRUE(app->mainForm.isVisible()) << "the main window is not shown";
  ASSERT_EQ(app->client.ClientRef, ref);
  ASSERT_TRUE(IsOpen(schedules::kScheduleListSlot)) << "the List of Data Schedules is not open";
}

// Sends keys to the focused widget as a user at the keyboard would, then lets the program work.
// Steps for the windows these keys open must be queued beforehand.
void AppRoad::Press(const std::string& keys) {
  // A box that has closed leaves the window under it active again, as the desktop does.
  // On a real desktop the window manager hands the focus over a moment later, longer on
  // a loaded machine.
  QElapsedTimer clock;
  clock.start();
  // Ends as soon as a widget has the focus or a modal window is up, and at the latest after
  // kDesktopPatienceMs. Each round activates the main window and its list window anew.
  while (!QApplication::focusWidget() && !QApplication::activeModalWidget() && app->mainForm.isVisible() &&
         clock.elapsed() < kDesktopPatienceMs) {
    app->mainForm.activateWindow();
    if (const int slot = ActiveSlot()) Activate(slot);
    if (!QApplication::focusWidget()) Settle(20);
  }
  // Only reported: the keys are still sent, so the failures that follow may be mere consequences
  // of this one.
  if (!QApplication::focusWidget() && !QApplication::activeModalWidget())
    ADD_FAILURE() << "No window has the focus for \"" << keys << "\"";
  listwin::SendKeystrokes(app->keys, keys, true);
  Settle();
}

// Maps the four fields to the first four source columns, a click on the field and then on the
// column for each. The column numbers count from 1 and the list's items from 0, hence column - 1.
void MapDateCodeDebitNarrative(schedules::ExcelImport& form) {
  const std::pair<int, int> clicks[] = {{schedules::kFieldDate, 1}, {schedules::kFieldCode, 2},
                                        {schedules::kFieldDebit, 3}, {schedules::kFieldNarrative1, 4}};
  for (auto [field, column] : clicks) {
    form.List2->setCurrentRow(field);
    QListWidgetItem* cell = form.List3->item(column - 1);
    ASSERT_NE(cell, nullptr) << "no source column " << column;
    emit form.List3->itemClicked(cell);
  }
}

// Gives up without a failure when the patience runs out, so the caller goes on with a window that
// may still be inactive.
void AppRoad::WaitActive(QWidget& window) {
  QElapsedTimer clock;
  clock.start();
  while (!window.isActiveWindow() && clock.elapsed() < kDesktopPatienceMs) {
    window.activateWindow();
    Settle(20);
  }
}

// Like ModalScript::Type, but waits until the window is active before it sends the keys. As a Then
// step it may take its time without being counted as stuck.
void AppRoad::TypeWhenActive(const std::string& text, const std::string& keys) {
  boxes->Then(text, [this, keys](QWidget& window) {
    WaitActive(window);
    listwin::SendKeystrokes(app->keys, keys, false);
  });
}

// The inner search answers 1 for usable, 0 for found but hidden or disabled, and -1 for not found.
// The first place that has the command decides. An index of 0 takes the first item with the
// command, whatever its own index.
bool AppRoad::MenuEnabled(shell::MenuCommand command, int index) {
  // Reached through shown and enabled menus only, as a user reaches it.
  std::function<int(const std::vector<shell::MenuItem>&)> find = [&](const std::vector<shell::MenuItem>& items) {
    for (const shell::MenuItem& item : items) {
      if (item.command == command && (index == 0 || item.index == index)) return item.visible && item.enabled ? 1 : 0;
      if (!item.items.empty() && item.visible && item.enabled)
        if (int found = find(item.items); found >= 0) return found;
    }
    return -1;
  };
  // The menus are prepared anew for each question, so the answer fits the program's present state.
  for (const shell::MenuTitle& title : app->mainLogic.PrepareMenus())
    if (title.visible)
      if (int found = find(title.items); found >= 0) return found == 1;
  return false;
}

// Accepts the year-end date the program offers. The standing Yes is not cleared here and stays in
// force for later questions about opening balances.
void AppRoad::RollIntoNextYear() {
  boxes->Type("Enter new year-end date", "{ENTER}");
  boxes->Always("Create opening balances", "Yes");
  Menu(shell::MenuCommand::YearNext);
  EXPECT_EQ(boxes->Pending(), 0u) << "the new year-end date was not asked";
}

// Runs a command only if the menus offer it at this moment, so a test cannot get to a function a
// user could not reach.
void AppRoad::Menu(shell::MenuCommand command, int index) {
  if (!MenuEnabled(command, index)) {
    ADD_FAILURE() << "The menu item " << static_cast<int>(command) << " is not shown or not enabled";
    return;
  }
  app->mainLogic.Run(command, index);
  Settle();
}

void AppRoad::CloseWindow(int slot) {
  auto* port = dynamic_cast<listwin::FormPort*>(app->lists.Window(slot).port.get());
  if (!port || !port->Form()) {
    ADD_FAILURE() << "No window in slot " << slot << " to close";
    return;
  }
  // Closes the outer window as a user does, so that the window's own close handling runs.
  port->Form()->Outer()->close();
  Settle();
}

// Handles events for about `ms` milliseconds. The loop tests the time at its end, so even 0 gives
// the program one round.
void AppRoad::Settle(int ms) {
  QElapsedTimer clock;
  clock.start();
  do {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  } while (clock.elapsed() < ms);
}

bool AppRoad::IsOpen(int slot) {
  // -1 marks an open slot. The mark alone is not enough, and the slot's window must also be
  // visible.
  if (app->lists.Slot(slot).SlotOpen != -1) return false;
  auto* port = dynamic_cast<listwin::FormPort*>(app->lists.Window(slot).port.get());
  return port && port->Form() && port->Form()->Outer()->isVisible();
}

// Returns 0 when no list window is active; callers use that as "none", as in CursorTo.
int AppRoad::ActiveSlot() {
  QMdiSubWindow* sub = app->mainForm.Area()->activeSubWindow();
  auto* form = sub ? dynamic_cast<listwin::ListWindowForm*>(sub->widget()) : nullptr;
  return form ? form->Slot() : 0;
}

int AppRoad::CursorRow(int slot) { return app->lists.Slot(slot).SlotRow; }

std::string AppRoad::Cell(int slot, int row, int col) {
  listwin::ListContext& ctx = app->lists;
  if (ctx.Slot(slot).SlotScreen == 0) return {};  // no screen has used the slot
  listwin::KeptContract kept(ctx);
  // CellText takes no slot, so the context's WinSlot and ScreenId have to name it first.
  ctx.WinSlot = slot;
  ctx.ScreenId = ctx.Slot(slot).SlotScreen;
  return listwin::CellText(ctx, row, col);
}

// Finds the first row at or after `firstRow` whose cell contains `part`, or 0, as rows count from
// 1. A part of a text is enough, so callers add a bracket, as in "FPL(", to keep longer names from
// matching.
int AppRoad::FindRow(int slot, int col, const std::string& part, int firstRow) {
  const int last = app->lists.Slot(slot).LastRow();
  for (int row = firstRow; row <= last; ++row)
    if (Cell(slot, row, col).find(part) != std::string::npos) return row;
  return 0;
}

// Moves by arrow keys in the active list window, so that window must be the intended one. From row
// 3 to row 7 it presses {DOWN 4}; the last check catches a cursor that stopped on the way.
void AppRoad::CursorTo(int row) {
  const int slot = ActiveSlot();
  ASSERT_NE(slot, 0) << "no list window is active";
  int now = CursorRow(slot);
  if (row > now) Press("{DOWN " + std::to_string(row - now) + "}");
  else if (row < now) Press("{UP " + std::to_string(now - row) + "}");
  ASSERT_EQ(CursorRow(slot), row);
}

void AppRoad::Activate(int slot) {
  auto* port = dynamic_cast<listwin::FormPort*>(app->lists.Window(slot).port.get());
  if (!port || !port->Form()) {
    ADD_FAILURE() << "No window in slot " << slot << " to click into";
    return;
  }
  // Only an MDI window has to be made active in the main window's area; for another kind of outer
  // window setting the focus is all that is done.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(port->Form()->Outer())) app->mainForm.Area()->setActiveSubWindow(sub);
  port->Form()->GridWidget()->setFocus(Qt::MouseFocusReason);
  Settle();
}

void AppRoad::ClickButton(int slot, const std::string& caption) {
  auto* port = dynamic_cast<listwin::FormPort*>(app->lists.Window(slot).port.get());
  if (!port || !port->Form()) {
    ADD_FAILURE() << "No window in slot " << slot;
    return;
  }
  for (QToolButton* button : port->Form()->findChildren<QToolButton*>()) {
    // These buttons are told apart by their tool tip, which must equal the caption in full.
    if (platform::FromQt(button->toolTip()) != caption) continue;
    if (!button->isVisible() || !button->isEnabled()) {
      ADD_FAILURE() << "The button \"" << caption << "\" is not shown";
      return;
    }
    button->click();
    Settle();
    return;
  }
  ADD_FAILURE() << "The window of slot " << slot << " has no button \"" << caption << "\"";
}

std::string AppRoad::LayoutCell(int row, int col) {
  listwin::KeptContract kept(app->lists);
  return app->layoutEditing.CellText(app->lists, row, col);
}

listwin::ListWindowHooks::PageRow AppRoad::PageRow(int row) { return app->listHooks.PageRowInfo(row); }

// Goes the user's way from the Accounts formats menu to the Format Contents. An ASSERT leaves only
// this function, so a caller that must not go on has to check for itself.
void AppRoad::OpenFormat(const std::string& name) {
  Menu(shell::MenuCommand::AccountsFormats);
  ASSERT_TRUE(IsOpen(1)) << "the List of Formats is not open";
  const int row = FindRow(1, 1, name);
  ASSERT_NE(row, 0) << "the List of Formats has no " << name;
  CursorTo(row);
  Press("{ENTER}");
  Settle(200);
  ASSERT_TRUE(IsOpen(formatting::kFormatContentsSlot)) << "the Format Contents is not open";
  ASSERT_EQ(ActiveSlot(), formatting::kFormatContentsSlot);
}

// Opens the page view from a layout's entry and puts the cursor on the first line of that layout
// containing `text`. Returns the row, or 0 after a failure. As it returns a value it cannot use
// ASSERT, and returns by hand instead.
int AppRoad::PageViewAt(const std::string& layout, const std::string& text) {
  const int entry = FindRow(formatting::kFormatContentsSlot, 1, layout + "(");
  EXPECT_NE(entry, 0) << "the Format Contents has no entry " << layout;
  if (entry == 0) return 0;
  Activate(formatting::kFormatContentsSlot);
  CursorTo(entry);
  Press("{ENTER}");
  Settle(200);
  EXPECT_TRUE(IsOpen(formatting::kPageViewSlot)) << "the page view is not open";
  EXPECT_EQ(ActiveSlot(), formatting::kPageViewSlot);
  if (ActiveSlot() != formatting::kPageViewSlot) return 0;
  const int rows = app->lists.Slot(formatting::kPageViewSlot).LastRow();
  for (int row = 1; row <= rows; ++row) {
    const listwin::ListWindowHooks::PageRow r = PageRow(row);
    // The page view also holds lines of other layouts; the contents index keeps a like-named line
    // of one of those from matching.
    if (r.contentsIndex == entry && r.lineText.find(text) != std::string::npos) {
      CursorTo(row);
      return row;
    }
  }
  ADD_FAILURE() << "the page view shows no line \"" << text << "\" of " << layout;
  return 0;
}

std::vector<std::string> AppRoad::ShownCells(int row) {
  formatting::LineCells cells;
  formatting::CellAttrs attrs;
  formatting::SplitLayoutLine(PageRow(row).lineText, cells, attrs);
  std::vector<std::string> shown(cells.size());
  // Cells count from 1, so shown[0] stays empty. What follows the first kNotSign is cut off;
  // without one, find gives npos and the whole cell remains.
  for (size_t n = 1; n < cells.size(); ++n) shown[n] = core::Trim(cells[n].substr(0, cells[n].find(core::kNotSign)));
  return shown;
}

// Returns the shown text of one figure, or a text in brackets that says what was missing, so a
// failed comparison explains itself. The cells are read before the focus goes back to the Format
// Contents.
std::string AppRoad::Figure(const std::string& layout, const std::string& label, int col) {
  const int row = PageViewAt(layout, label);
  if (row == 0) return "(no line " + label + ")";
  const std::vector<std::string> cells = ShownCells(row);
  Activate(formatting::kFormatContentsSlot);
  return static_cast<size_t>(col) < cells.size() ? cells[static_cast<size_t>(col)] : "(no column)";
}

// Collects the numeric facts by element and context: name='x:Sales', contextRef='Now' and sign='-'
// around 1,200 give "x:Sales Now" with "-1,200". Attributes must be in single quotes and the
// figure must hold no nested tag. A later fact with the same key replaces the earlier one.
std::map<std::string, std::string> NumericFacts(const std::string& document) {
  static const std::regex fact("<ix:nonFraction([^>]*)>([^<]*)</ix:nonFraction>");
  static const std::regex name("name='([^']+)'");
  static const std::regex context("contextRef='([^']+)'");
  std::map<std::string, std::string> facts;
  for (auto it = std::sregex_iterator(document.begin(), document.end(), fact); it != std::sregex_iterator(); ++it) {
    const std::string attributes = (*it)[1];
    std::smatch n, c;
    if (!std::regex_search(attributes, n, name) || !std::regex_search(attributes, c, context)) continue;
    const bool negative = attributes.find("sign='-'") != std::string::npos;
    facts[n[1].str() + " " + c[1].str()] = (negative ? "-" : "") + (*it)[2].str();
  }
  return facts;
}

// Opens the layout editor on the profit and loss layout and hands over to OpenFigureInFrs102Tree.
// On failure the comma expression fills `why` and null is returned.
tagging::TreeWindowForm* AppRoad::OpenTurnoverInFrs102Tree(int figure, int& row, std::string& why) {
  const int contents = formatting::kFormatContentsSlot, editor = formatting::kLayoutEditorSlot;
  OpenFormat("FRS102");
  const int entry = FindRow(contents, 1, "FPL(");
  if (entry == 0) return why = "FRS102 has no profit and loss layout", nullptr;
  CursorTo(entry);
  Press("{F9}");
  if (!IsOpen(editor)) return why = "the layout editor did not open", nullptr;
  return OpenFigureInFrs102Tree("Turnover", figure, row, why);
}

tagging::TreeWindowForm* AppRoad::OpenFigureInFrs102Tree(const std::string& label, int figure, int& row,
                                                         std::string& why) {
  const int editor = formatting::kLayoutEditorSlot;
  if (!IsOpen(editor)) return why = "the layout editor is not open", nullptr;
  Activate(editor);
  // Reset first, so `row` is 0 for the caller when the label is not found.
  row = 0;
  for (int r = 1; r <= app->lists.Slot(editor).LastRow() && row == 0; ++r)
    if (core::Trim(LayoutCell(r, 2)) == label) row = r;
  if (row == 0) return why = "no " + label + " line", nullptr;
  CursorTo(row);
  // The distance is counted from the cursor's present column, which must not lie to the right of
  // `figure`: from column 2 to figure 4 it presses {RIGHT 2}.
  Press("{RIGHT " + std::to_string(figure - app->lists.Slot(editor).SlotCol) + "}");
  RightClickCursorRow(editor, figure);
  if (!app->tagLabsForm.isVisible()) return why = "no Tag detail window", nullptr;
  QAction* frs102 = app->tagLabsForm.mop[tagging::TagLabs::kFrs102Tree];
  if (!frs102 || !frs102->isVisible() || !frs102->isEnabled())
    return why = "no FRS 102 tree in the Tag detail menu", nullptr;
  frs102->trigger();
  Settle(300);
  // The tree is a top-level window of its own, so it is looked for among all of them; a hidden one
  // from an earlier use does not count.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* tree = dynamic_cast<tagging::TreeWindowForm*>(w); tree && w->isVisible()) return tree;
  why = "no FRS 102 tree window";
  return nullptr;
}

// Searches for the label and double-clicks the hit of the given element, since several elements
// can share a label.
void AppRoad::ChooseInTree(tagging::TreeWindowForm& tree, const std::string& label, const std::string& element) {
  QLineEdit* search = tree.findChild<QLineEdit*>();
  QPushButton* find = nullptr;
  for (QPushButton* button : tree.findChildren<QPushButton*>())
    if (button->text() == "Search") find = button;
  ASSERT_TRUE(search && find) << "the tree window has no search";
  search->setText(QString::fromStdString(label));
  find->click();
  Settle();
  for (QTreeWidget* hits : tree.findChildren<QTreeWidget*>()) {
    // The list of hits is known by its second column, which holds the element; a tree with a
    // single column is passed over.
    if (hits->columnCount() < 2) continue;
    for (int i = 0; i < hits->topLevelItemCount(); ++i) {
      QTreeWidgetItem* hit = hits->topLevelItem(i);
      if (hit->text(1).toStdString() != element) continue;
      emit hits->itemDoubleClicked(hit, 0);
      Settle();
      return;
    }
  }
  ADD_FAILURE() << "no search hit " << element << " for \"" << label << "\"";
}

// Splits a cell into its shown text and the tags after it, each led in by kNotSign. A mark at the
// very end gives an empty tag, and a cell without marks has none. Tags begin at `at + 1`, so the
// mark has to be a single byte.
TaggedCell SplitTags(const std::string& cell) {
  TaggedCell out;
  size_t at = cell.find(core::kNotSign);
  out.shown = cell.substr(0, at);
  while (at != std::string::npos) {
    const size_t next = cell.find(core::kNotSign, at + 1);
    out.tags.push_back(cell.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
    at = next;
  }
  return out;
}

void AppRoad::CopyTagsToPreviousYear(const std::string& layout) {
  constexpr int contents = formatting::kFormatContentsSlot, editor = formatting::kLayoutEditorSlot;
  constexpr int current = 4;  // the current year's figure column of a layout with two years
  const int entry = FindRow(contents, 1, layout + "(");
  ASSERT_NE(entry, 0) << "the Format Contents has no entry " << layout;
  Activate(contents);
  CursorTo(entry);
  Press("{F9}");
  ASSERT_TRUE(IsOpen(editor)) << "the layout editor did not open";
  // The fixed column numbers here hold only for a layout with two years, which the editor shows
  // with six columns.
  ASSERT_EQ(app->lists.Slot(editor).SlotColCount, 6) << layout << " has no previous year's column";
  int tagged = 0;
  for (int r = 1; r <= app->lists.Slot(editor).LastRow() && tagged == 0; ++r) {
    // The menu command deals in single tags, so the cell to click needs exactly one, and that one
    // not empty.
    const TaggedCell cell = SplitTags(LayoutCell(r, current));
    if (cell.tags.size() == 1 && !cell.tags[0].empty()) tagged = r;
  }
  ASSERT_NE(tagged, 0) << layout << " has no current-year figure with a single tag";
  CursorTo(tagged);
  RightClickCursorRow(editor, current);
  ASSERT_TRUE(app->tagLabsForm.isVisible()) << "no Tag detail window";
  QAction* copy = app->tagLabsForm.mop[tagging::TagLabs::kCopyAllToPreviousYear];
  ASSERT_TRUE(copy && copy->isVisible() && copy->isEnabled()) << "no \"Copy all single tags to previous year\"";
  EXPECT_EQ(copy->text().toStdString(), "Copy all single tags to previous year");
  copy->trigger();
  Settle(100);
}

// Changes one amount in the bank receipts, as a quick way to give the client unsaved changes; the
// "*" in ChangeMark proves it took.
void AppRoad::ChangeABankReceipt() {
  const int slot = schedules::kScheduleListSlot;
  Activate(slot);
  const int row = FindRow(slot, 1, "Bank receipts");
  ASSERT_NE(row, 0);
  CursorTo(row);
  Press("{ENTER}");
  ASSERT_EQ(ActiveSlot(), 5);
  Press("{RIGHT 2}");
  // The empty text fits whatever window F2 opens. The ten backspaces clear the old amount before
  // the new one is typed.
  boxes->Type("", "{BS 10}1500.00{ENTER}");
  Press("{F2}");
  ASSERT_EQ(app->client.ChangeMark, "*");
}

void AppRoad::FormAgainInThousands() {
  constexpr int kRoundingsRow = 7;  // the Format Options row "Roundings"
  Press("{F4}");
  ASSERT_EQ(Caption(1), "Format Options");
  CursorTo(kRoundingsRow);
  // Both steps are queued in the order of the windows, first the choice, then the amount; the
  // check of Pending below shows that both came up.
  boxes->Type("Roundings", "{ENTER}");
  boxes->Type("To the nearest", "{END}{BS 10}1000{ENTER}");
  Press("{ENTER}");
  ASSERT_EQ(boxes->Pending(), 0u);
  ASSERT_EQ(core::Trim(Cell(1, kRoundingsRow, 2)), "1000");
  // The accounts formed again at the new roundings, as the Accounts menu now offers.
  Menu(shell::MenuCommand::AccountsReform);
  Settle(200);
  ASSERT_TRUE(IsOpen(formatting::kFormatContentsSlot));
}

// Puts the cursor on the journals and queues the answers, but does not press the key that starts
// it all: that is left to the caller, who may queue further steps first.
void AppRoad::ScriptJournalsFromBankWorkbook() {
  const int row = FindRow(schedules::kScheduleListSlot, 1, "Year-end journals");
  ASSERT_NE(row, 0);
  CursorTo(row);
  boxes->Type("New Data Schedule Number", "98{ENTER}");
  boxes->Type("Choose from the following", "{DOWN}{ENTER}");  // "Highlighted area from Excel"
  boxes->Type("Choose Excel file", "{ENTER}");
  boxes->Type("Range to transfer", "{ENTER}");  // the sheet's whole used range
}

// Queues the steps of a transfer by a new mapping. With a `refusal` text the transfer is expected
// to be turned down, and the window is left without saving. The flag returned turns true once the
// mapping has been made.
std::shared_ptr<bool> AppRoad::ScriptMappedTransfer(const std::string& refusal) {
  boxes->Answer("Copy from which client", "Cancel");  // a new conversion file
  // Shared, because the step runs long after this function has returned and the caller reads the
  // flag later still.
  auto mapped = std::make_shared<bool>(false);
  const bool leave = !refusal.empty();
  boxes->Then("Firstly highlight a Mapping entry", [mapped, leave](QWidget& window) {
    QPointer<schedules::ExcelImport> form = dynamic_cast<schedules::ExcelImport*>(&window);
    ASSERT_FALSE(form.isNull()) << "not the transfer window";
    ASSERT_NO_FATAL_FAILURE(MapDateCodeDebitNarrative(*form));
    *mapped = true;
    // The transfer can close its window, so the pointer is a guarded one and is tested again
    // before Exit is pressed.
    form->CmmMain[2]->click();                     // "Transfer data"
    if (leave && form) form->CmmMain[3]->click();  // "Exit"
  });
  // Queued behind the mapping step because these boxes follow from its clicks.
  if (leave) {
    boxes->Answer(refusal, "OK");
    boxes->Answer("Save conversion file?", "No");
  }
  return mapped;
}

// Keys a text into column 3 of a database entry and checks that it arrived. Row and entry number
// must agree, which the second check makes sure of. The text passes through the keystroke
// notation, where braces name keys, so it should contain none.
void AppRoad::KeyDatabaseText(int entry, const std::string& text) {
  constexpr int database = clientstore::kDatabaseTable;
  Menu(shell::MenuCommand::DbEntries);
  ASSERT_TRUE(IsOpen(database));
  ASSERT_EQ(core::Trim(Cell(database, entry, 1)), std::to_string(entry));
  CursorTo(entry);
  Press("{RIGHT " + std::to_string(3 - app->lists.Slot(database).SlotCol) + "}");
  Press("{F2}");
  // Forty backspaces from the end clear the old text; a longer one would leave its beginning, and
  // the comparison below would fail.
  Press("{END}{BS 40}" + text + "{ENTER}");
  ASSERT_EQ(Cell(database, entry, 3), text);
  CloseWindow(database);
}

void AppRoad::RightClickCursorRow(int slot, int col) {
  auto* port = dynamic_cast<listwin::FormPort*>(app->lists.Window(slot).port.get());
  ASSERT_TRUE(port && port->Form()) << "no window in slot " << slot;
  const listwin::ListWindow& w = app->lists.Window(slot);
  const listwin::SlotTables& t = app->lists.Slot(slot);
  // With no column given, the click lands a third of the way along the cursor bar.
  int x = w.CursorBar.left - w.Grid.left + w.CursorBar.width / 3;
  // Measured from the leftmost column in view: with Left(col) 3000, Left of that column 1000 and a
  // width of 800 the middle lies at 2400. Dividing by tpx below turns this into pixels, 160 if tpx
  // is 15.
  if (col > 0) x = t.Left(col) - t.Left(std::max(t.SlotLeftCol, 1)) + t.Width(col) / 2;
  ClickGrid(slot, QPointF(x / port->tpx, (w.CursorBar.top - w.Grid.top + w.CursorBar.height / 2) / port->tpy),
            Qt::RightButton);
}

// The List of Data Schedules must be the active window, since CursorTo moves in whichever is
// active.
void AppRoad::OpenScheduleEntries(const std::string& name) {
  const int row = FindRow(schedules::kScheduleListSlot, 1, name);
  ASSERT_NE(row, 0) << "no data schedule " << name;
  CursorTo(row);
  Press("{ENTER}");
  ASSERT_EQ(ActiveSlot(), schedules::kScheduleEditorSlot);
}

void AppRoad::ClickGrid(int slot, QPointF at, Qt::MouseButton button) {
  auto* port = dynamic_cast<listwin::FormPort*>(app->lists.Window(slot).port.get());
  ASSERT_TRUE(port && port->Form()) << "no window in slot " << slot;
  QWidget* grid = port->Form()->GridWidget();
  // Sent straight to the grid widget, so a window lying over it makes no difference; SendMouse is
  // the way that respects what is on top. The release reports no button as held, as a real one
  // does.
  QMouseEvent press(QEvent::MouseButtonPress, at, grid->mapToGlobal(at), button, button, Qt::NoModifier);
  QApplication::sendEvent(grid, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, grid->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(grid, &release);
  Settle();
}

QImage AppRoad::GridImage(int slot) {
  auto* port = dynamic_cast<listwin::FormPort*>(app->lists.Window(slot).port.get());
  // A copy of its own, which later painting does not change; without a port the image is null.
  return port ? port->grid.Image().copy() : QImage();
}

QImage AppRoad::GridRepainted(int slot) {
  listwin::ListContext& ctx = app->lists;
  {
    listwin::KeptContract kept(ctx);
    // The inner block ends the life of `kept` before Settle hands control back to the program.
    ctx.WinSlot = slot;
    ctx.ScreenId = ctx.Slot(slot).SlotScreen;
    listwin::RefreshRowCount(ctx);
  }
  Settle();
  return GridImage(slot);
}

// Builds a posting file of 56-byte records: a float at 0, a 16-bit code at 4, and doubles at 6 and
// 14, which fill 22 bytes; spaces fill the rest. memcpy is used as the doubles lie at unaligned
// places, and the bytes are in the machine's own order.
std::string LedgerPostingFile(const std::vector<std::pair<int, double>>& postings) {
  auto record = [](float date, int code, double amount) {
    std::string r(56, ' ');
    const auto c = static_cast<int16_t>(code);
    const double vat = 0;
    std::memcpy(r.data(), &date, 4);
    std::memcpy(r.data() + 4, &c, 2);
    std::memcpy(r.data() + 6, &amount, 8);
    std::memcpy(r.data() + 14, &vat, 8);
    return r;
  };
  // Two records lead and two blank ones close the file. With two postings `last` is 4, the number
  // of the last posting's record, and last + 2 is 6, the number of all records.
  const int last = 2 + static_cast<int>(postings.size());
  std::string file = record(static_cast<float>(last), 0, 0) + record(static_cast<float>(last + 2), 0, 0);
  // The date goes through a float, which holds a whole number of this size exactly.
  for (const auto& [code, amount] : postings) file += record(250131, code, amount);
  return file + record(0, 0, 0) + record(0, 0, 0);
}

std::string AppRoad::Caption(int slot) { return app->lists.Window(slot).Caption; }

void AppRoad::AccountsOptionsAt(int row) {
  constexpr int options = output::kAccountsOptionsSlot;
  // An open slot may be showing another screen, so the caption is compared as well. When the
  // options are already up, F4 is not pressed again.
  if (!IsOpen(options) || Caption(options) != "Accounts Options") {
    Activate(formatting::kPageViewSlot);
    Press("{F4}");
  }
  ASSERT_TRUE(IsOpen(options));
  ASSERT_EQ(Caption(options), "Accounts Options");
  Activate(options);
  CursorTo(row);
}

// Prints through the scripted print dialog and returns the path where the file should be. It does
// not look whether the file exists; that is left to the caller.
std::string AppRoad::PrintAllPagesToPdf(const std::string& format) {
  AccountsOptionsAt(kOptionsPrintAllRow);
  boxes->Then(" Print", PrintToPdfFile);
  boxes->Always("Complete", "OK");
  Press("{ENTER}");
  Settle(500);
  boxes->ClearStanding();
  EXPECT_EQ(boxes->Pending(), 0u) << "no print dialog";
  return install.ClientFolder() + format + ".pdf";
}

void AppRoad::ConvertToIxbrl() {
  AccountsOptionsAt(kOptionsIxbrlRow);
  Press("{ENTER}");
  Settle(500);
  // The viewer is a top-level window of its own. It is closed so that the keys that follow go to
  // the program's main window again.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* viewer = dynamic_cast<tagging::ViewerWindow*>(w); viewer && viewer->isVisible()) viewer->close();
  Settle(100);
}

namespace {

// The window that takes a mouse event at `at`: an open menu holds the pointer; else the
// modal window under it; else the top-level window under it.
QWindow* WindowUnder(QPoint at) {
  QWidget* top = QApplication::activePopupWidget();
  if (!top) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && modal->frameGeometry().contains(at)) top = modal;
  }
  if (!top) top = QApplication::topLevelAt(at);
  // Null when no window of the program lies there, or when the widget has no native window yet.
  return top ? top->windowHandle() : nullptr;
}

}  // namespace

// Sends one left-button event through the toolkit's own input handling to the window on top at
// that point, and does nothing if there is none. `time` is the event's time in milliseconds, from
// which the toolkit judges double clicks.
void SendMouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons, int time) {
  QWindow* window = WindowUnder(at);
  if (!window) return;
  const QPointF local = window->mapFromGlobal(at);
  qt_handleMouseEvent(window, local, QPointF(at), buttons, Qt::LeftButton, type, Qt::NoModifier, time);
}

// Clicks a row with a press and a release 70 ms later. A second call whose time is close enough to
// the first makes a double click, so tests choose the times and need not really wait.
void ClickListRow(QListWidget& list, int row, int time) {
  QWindow* handle = list.window()->windowHandle();
  ASSERT_NE(handle, nullptr);
  // The middle of what the list shows of the row: a row wider than the list runs past it.
  const QRect shown = list.visualItemRect(list.item(row)) & list.viewport()->rect();
  const QPoint at = list.viewport()->mapToGlobal(shown.center());
  for (const auto& [type, state, when] : {std::tuple{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton), time},
                                          std::tuple{QEvent::MouseButtonRelease, Qt::MouseButtons(), time + 70}})
    qt_handleMouseEvent(handle, handle->mapFromGlobal(at), QPointF(at), state, Qt::LeftButton, type, Qt::NoModifier,
                        when);
}

}  // namespace apptest
