// Names of files and folders shown as they read when the client data path and the files
// in it are named with UTF-8 letters: the transfer's lists of CSV files and workbooks to
// choose from, the client's letters in File > Letters, and the iXBRL viewer's "File saved
// as" caption, never "CafÃ©".

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

#include <filesystem>
#include <fstream>

#include "AppDriver.h"
#include "core/Files.h"
#include "listwin/forms/Pickers.h"
#include "output/forms/FrmLetter.h"
#include "support/BankWorkbook.h"
#include "tagging/forms/ViewerForm.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

constexpr char kFolder[] = "Clients \u2013 Caf\u00e9/";

class NamesShown : public AppRoad {
 protected:
  // The client data path moved to `folder` under the test's root, the settings naming it.
  void MoveDataPathTo(const std::string& folder) {
    const std::string moved = install.folder.Root() + folder;
    fs::rename(install.dataPath, moved);
    const std::string cfg = install.programFolder + "CFG.TVR";
    std::string settings = core::ReadWholeFile(cfg);
    settings = moved + settings.substr(settings.find('\r'));
    std::ofstream(cfg, std::ios::binary) << settings;
    install.dataPath = moved;
  }

  // The options of the choice list showing `prompt` when Insert on Year-end journals asks
  // how to fill a new Journals 98 and `how` (keys) picks the source; the list is left.
  std::vector<QString> FilesOffered(const std::string& how, const std::string& prompt) {
    std::vector<QString> offered;
    Activate(schedules::kScheduleListSlot);
    const int row = FindRow(schedules::kScheduleListSlot, 1, "Year-end journals");
    EXPECT_NE(row, 0);
    CursorTo(row);
    boxes->Type("New Data Schedule Number", "98{ENTER}");
    boxes->Type("Choose from the following", how);
    boxes->Then(prompt, [&offered](QWidget& window) {
      if (auto* list = dynamic_cast<listwin::Flist*>(&window))
        for (int i = 0; i < list->List()->count(); ++i) offered.push_back(list->List()->item(i)->text());
      QMetaObject::invokeMethod(&window, [&window] { static_cast<QDialog&>(window).reject(); }, Qt::QueuedConnection);
    });
    boxes->Answer("New Data Schedule Number", "Cancel");
    Press("{INSERT}");
    Settle(200);
    EXPECT_EQ(boxes->Pending(), 0u) << "no list showing " << prompt;
    for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "unexpected: " << Describe(box);
    boxes->Reset();
    return offered;
  }
};

TEST_F(NamesShown, TheTransferListsTheFolderCsvFilesAndWorkbooksAsTheyRead) {
  MoveDataPathTo(kFolder);
  const std::string folder = install.ClientFolder();
  std::ofstream(folder + "Caf\u00e9 M\u00fcller.csv", std::ios::binary) << "31/03/2025,100,5.00,Fee\r\n";
  std::ofstream(folder + "Bank.csv", std::ios::binary) << "31/03/2025,100,5.00,Fee\r\n";
  std::ofstream(folder + "Caf\u00e9.xlsx", std::ios::binary)
      << testsupport::BankWorkbook(testsupport::BankRow(1, 100, "5", "Fee"));
  StartProgram();
  OpenClient();
  // The choices are New, "Highlighted area from Excel" and "CSV file".
  EXPECT_EQ(FilesOffered("{END}{ENTER}", "Choose CSV file to be imported"),
            (std::vector<QString>{"Bank.csv", QString::fromUtf8("Caf\u00e9 M\u00fcller.csv")}));
  EXPECT_EQ(FilesOffered("{DOWN}{ENTER}", "Choose Excel file to be imported"),
            std::vector<QString>{QString::fromUtf8("Caf\u00e9.xlsx")});
}

TEST_F(NamesShown, TheLettersWindowListsTheClientsLettersAsTheyRead) {
  MoveDataPathTo(kFolder);
  std::ofstream(install.ClientFolder() + "Caf\u00e9 M\u00fcller.docx", std::ios::binary) << "PK";
  StartProgram();
  OpenClient();
  QString shown = "(no letters window)";
  boxes->Then("Letters", [&shown](QWidget& window) {
    if (auto* form = dynamic_cast<output::FrmLetter*>(&window)) {
      QTableWidget* letters = form->Grid[output::kClientLetters];
      shown = letters->rowCount() > 0 && letters->item(0, 0) ? letters->item(0, 0)->text() : "(no letter listed)";
    }
    window.close();
  });
  Menu(shell::MenuCommand::FileLetters);
  Settle(200);
  EXPECT_EQ(boxes->Pending(), 0u);
  EXPECT_EQ(shown, QString::fromUtf8("Caf\u00e9 M\u00fcller"));
}

TEST_F(NamesShown, TheIxbrlViewerTellsWhereTheDocumentWasSavedAsTheFolderReads) {
  std::string why;
  if (!install.InstallConversion("FRS102", why)) GTEST_SKIP() << "No conversion databases: " << why;
  MoveDataPathTo(kFolder);
  StartProgram();
  OpenClient();
  OpenFormat("FRS102");
  ASSERT_NE(PageViewAt("FBS", "Stocks"), 0);
  Press("{F4}");
  ASSERT_EQ(app->lists.Window(1).Caption, "Accounts Options");
  CursorTo(kOptionsIxbrlRow);
  Press("{ENTER}");
  Settle(500);
  for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "unexpected: " << Describe(box);
  tagging::ViewerWindow* viewer = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = dynamic_cast<tagging::ViewerWindow*>(w); v && v->isVisible()) viewer = v;
  ASSERT_NE(viewer, nullptr) << "the viewer does not show the document";
  EXPECT_EQ(viewer->Label1->text(),
            "File saved as: " + QString::fromUtf8(install.ClientFolder() + "31-03-2025XBRL.html"));
  viewer->close();
  Settle(100);
}

}  // namespace
}  // namespace apptest
