// The iXBRL viewer's model: what it loads and shows, and Save's copy.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Files.h"
#include "support/TempFolder.h"
#include "tagging/Viewer.h"

namespace tagging {
namespace {

// Every call is appended to a log held by reference, not owned. The destructor writes to it too,
// so the log must outlive each display, and entries from successive displays end up in one list in
// call order.
struct RecordingDisplay : ViewerDisplay {
  explicit RecordingDisplay(std::vector<std::string>& log) : log_(log) {}
  ~RecordingDisplay() override { log_.push_back("closed"); }
  void Place(const ViewerRect& r) override {
    log_.push_back("place " + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.width) +
                   "," + std::to_string(r.height));
  }
  void SetLabel(const std::string& caption) override { log_.push_back("label " + caption); }
  // The log gets only the path. The text is kept apart so that a test can compare the loaded bytes
  // without putting them in the expected call list.
  void ShowDocument(const std::string& path, const std::string& text) override {
    log_.push_back("document " + path);
    shownText = text;
  }
  void Show() override { log_.push_back("show"); }
  std::string shownText;
  std::vector<std::string>& log_;
};

std::string Read(const std::string& path) { return core::ReadWholeFile(path); }
// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
// before the next line can read it.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Members initialise in declaration order, so temp comes before the paths built from it. They are
// destroyed in reverse, so viewer goes first, while the log that its display writes "closed" to
// still exists.
struct ViewerFixture {
  ViewerFixture() {
    std::filesystem::create_directories(folder);
    // The bytes C2 A3 are the UTF-8 pound sign. A load or a copy that changed the encoding would
    // no longer match the text the tests expect.
    Write(fg, "<html><body>Accounts \xC2\xA3 1</body></html>");
    screen.height = 11000;
  }
  testsupport::TempFolder temp;
  // The space and the '#' would be escaped in a URL, yet the tests expect the path back exactly as
  // written here.
  std::string folder = temp.Root() + "client #1/";
  std::string fg = folder + "31-03-2024XBRL.html";
  std::vector<std::string> log;
  // Borrowed from the unique_ptr handed to the viewer: null until the first Show, replaced by each
  // later one, and valid only while the viewer keeps that display.
  RecordingDisplay* display = nullptr;
  platform::FakeMessageBox messages;
  platform::FakeSaveDialog dialog;
  platform::FakeScreen screen;
  // The factory captures this, so a fixture must stay where it was built; copying or moving it
  // would leave the lambda writing to the old object.
  ViewerModel viewer{messages, dialog, screen, [this](ViewerModel&) {
                       auto d = std::make_unique<RecordingDisplay>(log);
                       display = d.get();
                       return d;
                     }};
};

TEST(Viewer, LoadPlacesLabelsAndShowsTheDocumentItRead) {
  ViewerFixture f;
  f.viewer.Show(f.fg);
  // The whole list is compared, so the order matters as well: the window is placed, labelled and
  // filled before it is shown.
  EXPECT_EQ(f.log, (std::vector<std::string>{"place 60,0,12700,10300", "label File saved as: " + f.fg,
                                             "document " + f.fg, "show"}));
  EXPECT_EQ(f.display->shownText, "<html><body>Accounts \xC2\xA3 1</body></html>");
  EXPECT_TRUE(f.messages.shown.empty());
  // A second conversion gets a fresh window; Close takes it down.
  f.viewer.Show(f.fg);
  // Counted before CloseClicked, so the one "closed" comes from the first window, which the second
  // Show replaced.
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "closed"), 1);
  f.viewer.CloseClicked();
  EXPECT_FALSE(f.viewer.IsOpen());
}

TEST(Viewer, AnUnreadableFileIsReportedAndTheWindowStillOpens) {
  ViewerFixture f;
  const std::string missing = f.folder + "gone.html";
  f.viewer.Show(missing);
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_EQ(f.messages.shown[0].title, "Web browser or file error");
  // Only the end of the message is fixed here: a line break, "File: " and the path. The wording
  // ahead of it is free to change.
  EXPECT_NE(f.messages.shown[0].prompt.find("\r\nFile: " + missing), std::string::npos);
  EXPECT_EQ(f.log.back(), "show");
  EXPECT_TRUE(f.viewer.IsOpen());
}

TEST(Viewer, TheHiddenHeaderIsNotShown) {
  // Tags match in any letter case and may carry attributes. A self-closed header goes alone, so
  // the third row loses "<ix:header/>" and then the later pair, leaving "bd". A longer tag name or
  // a header without an end tag leaves the text untouched.
  const struct {
    std::string in, out;
  } cases[] = {
      {"<p>a</p><div><ix:header><ix:hidden>x</ix:hidden></ix:header></div><p>b</p>", "<p>a</p><div></div><p>b</p>"},
      {"<IX:HEADER a='1'>x</IX:Header>b", "b"},
      {"<ix:header/>b<ix:header>c</ix:header>d", "bd"},
      {"<ix:headers>kept</ix:headers>", "<ix:headers>kept</ix:headers>"},
      {"<ix:header>never closed", "<ix:header>never closed"},
  };
  for (const auto& c : cases) EXPECT_EQ(ViewableDocument(c.in), c.out) << c.in;
}

// The text browser places columns by their cells' widths alone: every cell that spans
// one column gets its column's width, so that tables of one layout line up.
TEST(Viewer, EachCellTakesItsColumnsWidth) {
  // The width goes straight after "<td", before other attributes, and in double quotes even where
  // the col used single ones. In the second case "a" takes columns 1 and 2, so "b" is column 3 and
  // gets 7; the next row counts from column 1 again, so "d" gets 6.
  const struct {
    std::string in, out;
  } cases[] = {
      {"<table width=\"100%\">\r\n<col width=\"2%\"/>\r\n<col/>\r\n<col width=\"11%\" align=\"right\"/>\r\n"
       "<tr>\r\n<td>1</td>\r\n<td>Text</td>\r\n<td align=\"right\">1,000</td>\r\n</tr>\r\n</table>",
       "<table width=\"100%\">\r\n<col width=\"2%\"/>\r\n<col/>\r\n<col width=\"11%\" align=\"right\"/>\r\n"
       "<tr>\r\n<td width=\"2%\">1</td>\r\n<td>Text</td>\r\n<td width=\"11%\" align=\"right\">1,000</td>\r\n</tr>\r\n"
       "</table>"},
      // A spanning cell keeps no width and moves the count on; a width given stays.
      {"<table><col width='5'/><col width='6'/><col width='7'/><tr><td colspan=\"2\">a</td><td>b</td></tr>"
       "<tr><td width=\"9\">c</td><td style=\"x\">d</td></tr></table>",
       "<table><col width='5'/><col width='6'/><col width='7'/><tr><td colspan=\"2\">a</td><td width=\"7\">b</td></tr>"
       "<tr><td width=\"9\">c</td><td width=\"6\" style=\"x\">d</td></tr></table>"},
      // A later table starts its own columns; cells beyond the columns keep none.
      {"<table><col width='5'/><tr><td>a</td><td>b</td></tr></table><table><tr><td>c</td></tr></table><tdx>",
       "<table><col width='5'/><tr><td width=\"5\">a</td><td>b</td></tr></table><table><tr><td>c</td></tr></table>"
       "<tdx>"},
  };
  for (const auto& c : cases) EXPECT_EQ(ViewableDocument(c.in), c.out) << c.in;
}

TEST(Viewer, LayoutKeepsEveryPartAtZeroOrMore) {
  ViewerLayout l = LayOutViewer(12000, 9000, 1335, 375, 120, 120);
  EXPECT_EQ(l.browser, (ViewerRect{0, 375, 12000, 8625}));
  EXPECT_EQ(l.close, (ViewerRect{12000 - 1335, 0, 1335, 375}));
  EXPECT_EQ(l.save, (ViewerRect{12000 - 2670, 0, 1335, 375}));
  EXPECT_EQ(l.label.width, 12000 - 2670 - 120 - 50);
  // The window is smaller than its buttons: plain subtraction would give a browser height of 200 -
  // 375 = -175 and a Save position of 1000 - 2670 = -1670.
  l = LayOutViewer(1000, 200, 1335, 375, 120, 120);
  for (const ViewerRect& r : {l.browser, l.close, l.save, l.label}) {
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.width, 0);
    EXPECT_GE(r.height, 0);
  }
}

TEST(Viewer, Save) {
  enum Expect { kNothing, kSaved, kCannotCopy };
  const std::string original = "<html><body>Accounts \xC2\xA3 1</body></html>";
  struct Case {
    const char* what;
    // A function rather than a path, because the answers depend on each fixture's own temporary
    // folder and some must first create the target.
    std::function<std::optional<std::string>(ViewerFixture&)> answer;
    Expect expect;
  };
  const Case cases[] = {
      {"cancel", [](ViewerFixture&) { return std::nullopt; }, kNothing},
      {"name unchanged", [](ViewerFixture& f) { return f.fg; }, kNothing},
      {"new path", [](ViewerFixture& f) { return f.temp.Root() + "copy.html"; }, kSaved},
      {"existing target",
       [](ViewerFixture& f) {
         Write(f.temp.Root() + "old.html", "older");
         return f.temp.Root() + "old.html";
       },
       kSaved},
      {"dot-dot spelling", [](ViewerFixture& f) { return f.folder + "../client #1/31-03-2024XBRL.html"; },
       kCannotCopy},
      {"link to the file",
       [](ViewerFixture& f) {
         // The link's path differs from the shown file's, but both lead to the same file, so
         // comparing the names as text would not detect a copy onto itself.
         std::filesystem::create_symlink(f.fg, f.temp.Root() + "link.html");
         return f.temp.Root() + "link.html";
       },
       kCannotCopy},
      {"folder missing", [](ViewerFixture& f) { return f.temp.Root() + "no such/copy.html"; }, kCannotCopy},
  };
  for (const Case& c : cases) {
    ViewerFixture f;
    f.viewer.Show(f.fg);
    f.dialog.answer = c.answer(f);
    f.viewer.SaveClicked();
    ASSERT_EQ(f.dialog.asked.size(), 1u) << c.what;
    const platform::SaveRequest& r = f.dialog.asked[0];
    EXPECT_EQ(r.title, "Save iXBRL file as");
    EXPECT_EQ(r.filter, "*.html");
    EXPECT_EQ(r.initialPath, f.fg);
    EXPECT_EQ(r.defaultExtension, "html");
    EXPECT_TRUE(r.confirmOverwrite);
    // Checked in every case, refused ones included: whatever the answer, the shown file must keep
    // its bytes.
    EXPECT_EQ(Read(f.fg), original) << c.what;
    if (c.expect == kNothing) {
      EXPECT_TRUE(f.messages.shown.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(f.messages.shown.size(), 1u) << c.what;
    const auto& m = f.messages.shown[0];
    if (c.expect == kSaved) {
      EXPECT_EQ(m.title, "File saved") << c.what;
      EXPECT_EQ(m.prompt, *f.dialog.answer) << c.what;
      EXPECT_EQ(Read(*f.dialog.answer), original) << c.what;
    } else {
      EXPECT_EQ(m.title, "Cannot copy") << c.what;
      // The 3 is the length of " : ", so this compares the tail of the prompt. A prompt shorter
      // than that would wrap the unsigned start position and make substr throw.
      EXPECT_EQ(m.prompt.substr(m.prompt.size() - f.fg.size() - 3), " : " + f.fg) << c.what;
    }
  }
}

TEST(Viewer, SaveIntoAnUnwritableFolderLeavesBothFilesAsTheyWere) {
  ViewerFixture f;
  // The administrator may write anywhere but in the kernel's own folders.
  const bool root = geteuid() == 0;
  const std::string locked = root ? std::string("/proc/") : f.temp.Root() + "locked/";
  if (!root) {
    std::filesystem::create_directories(locked);
    Write(locked + "target.html", "kept");
    // Mode 0555 stops entries being created, renamed or removed in the folder, but not writing
    // into the existing target.html. The refusal expected below therefore relies on Save needing a
    // new entry beside the target.
    chmod(locked.c_str(), 0555);
  }
  f.viewer.Show(f.fg);
  f.dialog.answer = locked + "target.html";
  f.viewer.SaveClicked();
  // Write permission comes back before the first ASSERT, which may leave the test early, so that
  // the temporary folder can still be emptied.
  if (!root) chmod(locked.c_str(), 0755);
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_EQ(f.messages.shown[0].title, "Cannot copy");
  if (!root) {
    EXPECT_EQ(Read(locked + "target.html"), "kept");
  }
  EXPECT_EQ(Read(f.fg), "<html><body>Accounts \xC2\xA3 1</body></html>");
}

}  // namespace
}  // namespace tagging
