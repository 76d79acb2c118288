// The e-mail form as a user reaches it: File > Email, "Load template" on the practice's
// e-mail template. An attachment is picked in the file picker by clicks alone: a folder
// of the client folder clicked once has its files listed, one of them clicked goes into
// the path label, and OK adds it. The address and salutation typed there are a change
// of the client: "Lose changes and Quit" drops them, while a currency code chosen in the
// same session, which marks nothing, is kept.

#include <filesystem>
#include <fstream>
#include <functional>

#include <QAbstractButton>

#include "AppDriver.h"
#include "listwin/Keystrokes.h"
#include "listwin/forms/Pickers.h"
#include "output/forms/FrmLEmail.h"
#include "output/forms/FrmLetter.h"
#include "platform/qt/QtPlatform.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

class EmailFormRoad : public AppRoad {
 protected:
  // File > Email, "Load template" on the one template: the e-mail form is handed to
  // `act`, which ends by closing it (the letters window then closes with it).
  void OnEmailForm(std::function<void(output::FrmLEmail&)> act) {
    boxes->Then("HARBOUR Email", [](QWidget& window) {
      auto* letters = dynamic_cast<output::FrmLetter*>(&window);
      if (!letters) {
        ADD_FAILURE() << "the Email window is not the one expected";
        window.close();
        return;
      }
      QMetaObject::invokeMethod(letters->Cmm[0], &QAbstractButton::click, Qt::QueuedConnection);
    });
    boxes->Then("Email Template", [act](QWidget& window) {
      auto* form = dynamic_cast<output::FrmLEmail*>(&window);
      if (!form) {
        ADD_FAILURE() << "the e-mail form is not the one expected";
        window.close();
        return;
      }
      act(*form);
    });
  }

  void RunEmailMenu() {
    Menu(C::FileEmail);
    Settle(200);
    EXPECT_EQ(boxes->Pending(), 0u) << "the e-mail form was not reached as a user reaches it";
    EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  }

  // Keys typed into `box` of the e-mail form over what it holds.
  void TypeInto(output::FrmLEmail& form, QWidget* box, const std::string& text) {
    WaitActive(form);
    box->setFocus();
    listwin::SendKeystrokes(app->keys, "{HOME}+{END}" + text, true);
  }
};

TEST_F(EmailFormRoad, AFolderClickedOnceListsItsFilesAndAFileClickedThereIsAttached) {
  StartProgram();
  OpenClient();
  const std::string sent = install.ClientFolder() + "Letters sent";
  fs::create_directories(sent + "/Older");
  std::ofstream(sent + "/Reminder.pdf") << "%PDF-1.4\n";
  const std::string chosen = sent + "/Reminder.pdf";

  struct Seen {
    int foldersBefore = -1, foldersAfter = -1;
    std::vector<std::string> files;
    std::string labelAfterFolder, labelAfterFile;
  } seen;
  std::vector<std::string> attached;
  OnEmailForm([](output::FrmLEmail& form) {
    QMetaObject::invokeMethod(form.CmmAdd, &QAbstractButton::click, Qt::QueuedConnection);
  });
  boxes->Then("Enter source", [&](QWidget& window) {
    auto* picker = dynamic_cast<listwin::FilePath*>(&window);
    if (!picker) {
      ADD_FAILURE() << "the file picker is not the one expected";
      window.close();
      return;
    }
    WaitActive(*picker);
    QListWidget& folders = *picker->Folders();
    const auto found = folders.findItems("Letters sent", Qt::MatchExactly);
    if (found.size() != 1) {
      ADD_FAILURE() << "the client folder's subfolder is not listed";
      picker->Cmd(2)->click();
      return;
    }
    seen.foldersBefore = folders.count();
    ClickListRow(folders, folders.row(found.front()), 10000);
    Settle(50);
    seen.foldersAfter = folders.count();
    for (int i = 0; i < picker->Files()->count(); ++i)
      seen.files.push_back(platform::FromQt(picker->Files()->item(i)->text()));
    seen.labelAfterFolder = platform::FromQt(picker->PathLabel()->text());
    if (seen.files.size() == 1) ClickListRow(*picker->Files(), 0, 12000);
    Settle(50);
    seen.labelAfterFile = platform::FromQt(picker->PathLabel()->text());
    QMetaObject::invokeMethod(picker->Cmd(1), &QAbstractButton::click, Qt::QueuedConnection);
  });
  boxes->Then("Email Template", [&](QWidget& window) {
    if (auto* form = dynamic_cast<output::FrmLEmail*>(&window))
      for (int i = 0; i < form->ListA->count(); ++i)
        attached.push_back(platform::FromQt(form->ListA->item(i)->text()));
    window.close();
  });
  RunEmailMenu();

  EXPECT_EQ(seen.foldersAfter, seen.foldersBefore) << "one click opened the folder in the folder list";
  EXPECT_EQ(seen.files, std::vector<std::string>{"Reminder.pdf"}) << "one click did not list the folder's files";
  EXPECT_EQ(seen.labelAfterFolder, sent);
  EXPECT_EQ(seen.labelAfterFile, chosen) << "the path label does not show the folder and the file clicked";
  ASSERT_FALSE(attached.empty()) << "OK did not give the file to the e-mail";
  EXPECT_EQ(attached.back(), chosen);
}

TEST_F(EmailFormRoad, LoseChangesAndQuitDropsTheEMailFieldsAndKeepsTheCurrencyCode) {
  StartProgram();
  OpenClient();
  const std::string email = app->client.Settings.ClientEmail, salutation = app->client.Settings.ClientSalutation;
  ASSERT_FALSE(email.empty());
  ASSERT_NE(app->client.Settings.CurrencyCode, "EUR");

  // The demo's codes are GBP, EUR, USD: the one below the first.
  boxes->Type("Currency code", "{HOME}{DOWN}{ENTER}");
  Menu(C::DbCurrencyCode);
  Settle(200);
  ASSERT_EQ(app->client.Settings.CurrencyCode, "EUR");
  ASSERT_EQ(app->client.ChangeMark, " ") << "choosing the currency code marked a change";

  std::string marked;
  OnEmailForm([&](output::FrmLEmail& form) {
    TypeInto(form, form.TextEA, "ann@elsewhere.example");
    TypeInto(form, form.TextFN, "Dear Ann");
    marked = app->client.ChangeMark;
    QMetaObject::invokeMethod(form.CmmExit, &QAbstractButton::click, Qt::QueuedConnection);
  });
  RunEmailMenu();
  ASSERT_EQ(app->client.Settings.ClientEmail, "ann@elsewhere.example") << "the typing did not reach the form";
  EXPECT_EQ(marked, "*") << "the e-mail fields typed are not a change of the client";

  boxes->Always("Connection problem");
  boxes->Type("Enter Client Reference", "HARBOUR{ENTER}");
  Menu(C::QuitLoseChanges);
  Settle(300);
  boxes->ClearStanding();
  EXPECT_EQ(boxes->Pending(), 0u) << "the picker did not show";
  ASSERT_EQ(app->client.ClientRef, "HARBOUR");
  EXPECT_EQ(app->client.Settings.CurrencyCode, "EUR") << "the currency code chosen was lost";

  // The client opened again shows the fields as they were.
  std::string shownEmail, shownSalutation;
  OnEmailForm([&](output::FrmLEmail& form) {
    shownEmail = platform::FromQt(form.TextEA->text());
    shownSalutation = platform::FromQt(form.TextFN->text());
    form.close();
  });
  RunEmailMenu();
  EXPECT_EQ(shownEmail, email) << "Lose changes and Quit kept the address typed";
  EXPECT_EQ(shownSalutation, salutation) << "Lose changes and Quit kept the salutation typed";
}

}  // namespace
}  // namespace apptest
