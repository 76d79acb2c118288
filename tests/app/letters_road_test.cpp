// A letter carries the client's Database as its window shows it. The registered office
// (Database entry 9) is keyed anew; File > Letters > "Create new letter" on the
// practice's Letter Template 1 then fills [t9] with the new address, both before the
// year is saved and after File > Save.

#include <cstdlib>
#include <filesystem>

#include <QAbstractButton>

#include "AppDriver.h"
#include "clientstore/DatabaseScreen.h"
#include "core/Text.h"
#include "output/forms/FrmLetter.h"
#include "support/Docx.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

constexpr int kDatabase = clientstore::kDatabaseTable;
constexpr int kOfficeEntry = 9;  // the registered office
const char* const kOldOffice = "12 Harbour Lane";
const char* const kNewOffice = "7 Custom House Quay";

class LettersRoad : public AppRoad {
 protected:
  // Database > Entries: entry 9's text replaced by the new address in place.
  void KeyNewOffice() {
    Menu(C::DbEntries);
    ASSERT_TRUE(IsOpen(kDatabase));
    ASSERT_EQ(core::Trim(Cell(kDatabase, kOfficeEntry, 1)), std::to_string(kOfficeEntry));
    ASSERT_NE(Cell(kDatabase, kOfficeEntry, 3).find(kOldOffice), std::string::npos);
    CursorTo(kOfficeEntry);
    Press("{RIGHT " + std::to_string(3 - app->lists.Slot(kDatabase).SlotCol) + "}");
    Press("{F2}");
    Press(std::string("^{HOME}+^{END}") + kNewOffice + "{ENTER}");
    ASSERT_EQ(Cell(kDatabase, kOfficeEntry, 3), kNewOffice) << "the Database window does not show the new entry";
  }

  // File > Letters, "Create new letter" on the one letter template, the letter named
  // `name`; returns the letter's text.
  std::string CreateLetter(const std::string& name) {
    boxes->Then("Letters", [](QWidget& window) {
      auto* form = dynamic_cast<output::FrmLetter*>(&window);
      if (!form) {
        ADD_FAILURE() << "the letters window is not the one expected";
        window.close();
        return;
      }
      EXPECT_EQ(form->Grid[output::kLetterTemplates]->rowCount(), 1);
      QMetaObject::invokeMethod(form->Cmm[1], &QAbstractButton::click, Qt::QueuedConnection);
    });
    boxes->Type("File name for client letter", "{HOME}+{END}" + name + "{ENTER}");
    boxes->Answer("was handed to", "OK");
    Menu(C::FileLetters);
    Settle(300);
    EXPECT_EQ(boxes->Pending(), 0u) << "the letter was not made as a user makes it";
    const std::string docx = install.ClientFolder() + name + ".docx";
    EXPECT_TRUE(fs::exists(docx)) << "no letter " << docx;
    return testsupport::Unzipped(docx, "word/document.xml");
  }

  void ExpectNewOffice(const std::string& letter) {
    ASSERT_FALSE(letter.empty());
    EXPECT_NE(letter.find(kNewOffice), std::string::npos) << "the letter lacks the registered office as keyed";
    EXPECT_EQ(letter.find(kOldOffice), std::string::npos) << "the letter carries the old registered office";
    EXPECT_NE(letter.find("Harbour Lane Trading Ltd"), std::string::npos) << "the company name is not filled";
  }
};

TEST_F(LettersRoad, ALetterCarriesTheDatabaseEntryAsKeyedBeforeAndAfterTheSave) {
  if (std::system("unzip -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "unzip is not installed";
  TestDesktop desktop(install.folder.Root() + "desktop/");
  StartProgram();
  OpenClient();
  KeyNewOffice();
  ASSERT_EQ(app->client.ChangeMark, "*");
  {
    SCOPED_TRACE("before File > Save");
    ExpectNewOffice(CreateLetter("BEFORE SAVE"));
  }
  Menu(C::FileSave);
  Settle(100);
  {
    SCOPED_TRACE("after File > Save");
    ExpectNewOffice(CreateLetter("AFTER SAVE"));
  }
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

}  // namespace
}  // namespace apptest
