// Database > Entries on the demo can be read: every row is at least one text line of
// the Database font high on the screen, and so is the in-place editor of an entry. The
// demo's font sets never had their fonts chosen on the font-set screen; the same must
// hold when every line height their files store is 0.

#include <QFontMetrics>

#include <fstream>
#include <iterator>

#include "AppDriver.h"
#include "clientstore/DatabaseScreen.h"
#include "listwin/RowPainter.h"
#include "listwin/forms/ListWindowForm.h"
#include "platform/qt/QtSurface.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;

constexpr int kDatabase = clientstore::kDatabaseTable;
constexpr int kOfficeEntry = 9;     // the registered office, several lines
constexpr int kApprovalEntry = 16;  // the approval date, a year-end step

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int Le16(const std::string& b, size_t at) {
  return static_cast<unsigned char>(b.at(at)) | (static_cast<unsigned char>(b.at(at + 1)) << 8);
}

class DatabaseRowsRoad : public AppRoad {
 protected:
  // Every font-set file of the program folder with each entry's line height set to 0,
  // walked by hand: a 16-bit count, then records of a width code, a printer correction,
  // a reserved byte, the line height, two counted names and 14 bytes more.
  void ClearStoredLineHeights() {
    int files = 0;
    for (int set = 1; set <= 9; ++set) {
      const std::string path = install.programFolder + "CFF." + std::to_string(set);
      std::string bytes = ReadBytes(path);
      if (bytes.empty()) continue;
      const int count = Le16(bytes, 0);
      size_t at = 2;
      for (int k = 0; k < count; ++k) {
        bytes.at(at + 4) = bytes.at(at + 5) = '\0';
        const size_t n = static_cast<size_t>(Le16(bytes, at + 6));
        const size_t m = static_cast<size_t>(Le16(bytes, at + 8 + n));
        at += 24 + n + m;
      }
      std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
      ++files;
    }
    ASSERT_GT(files, 0) << "the demo has no font-set file";
  }

  listwin::FormPort& Port() {
    auto* port = dynamic_cast<listwin::FormPort*>(app->lists.Window(kDatabase).port.get());
    if (!port || !port->Form()) throw std::runtime_error("the Database window has no form");
    return *port;
  }

  // One text line of the Database font (font set 1) in pixels, on the grid the rows are
  // painted on.
  int TextLinePixels() {
    const QFont font = platform::ToQFont(listwin::FontSpecOf(app->program.fonts.FontSets.at(1)));
    return QFontMetrics(font, &Port().grid.Image()).height();
  }

  void ExpectReadableDatabase() {
    Menu(C::DbEntries);
    ASSERT_TRUE(IsOpen(kDatabase));
    listwin::ccz* store = app->lists.RowStore(kDatabase);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->RowCount(), 16);
    const int line = TextLinePixels();
    ASSERT_GT(line, 4);
    const int tpy = Port().tpy;
    for (int r = 1; r <= store->RowCount(); ++r)
      EXPECT_GE(store->Geth(r) / tpy, line) << "row " << r << " (" << Cell(kDatabase, r, 2) << ") is "
                                            << store->Geth(r) << " twips high";

    for (int entry : {kOfficeEntry, kApprovalEntry}) {
      CursorTo(entry);
      Press("{RIGHT " + std::to_string(3 - app->lists.Slot(kDatabase).SlotCol) + "}");
      Press("{F2}");
      listwin::MultiLineEdit* editor = Port().Form()->Editors().Text2;
      ASSERT_TRUE(editor->isVisible()) << "entry " << entry << " opens no in-place editor";
      EXPECT_GE(editor->height(), QFontMetrics(editor->font()).height())
          << "the in-place editor of entry " << entry << " is " << editor->height() << " pixels high";
      Press("{ESC}");
      ASSERT_FALSE(editor->isVisible());
    }
  }
};

TEST_F(DatabaseRowsRoad, EveryRowAndTheInPlaceEditorHoldALineOfText) {
  StartProgram();
  OpenClient();
  ExpectReadableDatabase();
}

TEST_F(DatabaseRowsRoad, SoTheyDoWhenTheFontSetsStoreNoLineHeight) {
  ClearStoredLineHeights();
  StartProgram();
  OpenClient();
  ExpectReadableDatabase();
}

}  // namespace
}  // namespace apptest
