// Every control of the Letters and Email windows, the e-mail form and the print dialog
// reached by the keyboard alone, as a user without a mouse works: Tab and Shift+Tab go
// round every control of the window (a list keeps its arrows), Enter or Space on a
// button acts it, and Enter in the print dialog's Pages box prints.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "AppDriver.h"
#include "PdfPrint.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "listwin/Keystrokes.h"
#include "output/AccountsOptions.h"
#include "output/forms/FrmLEmail.h"
#include "output/forms/FrmLetter.h"
#include "output/forms/PrintDialogForm.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

// A control a user can reach: shown, enabled and taking the focus by Tab.
bool Reachable(const QWidget& w, const QWidget& window) {
  return w.isVisibleTo(&window) && w.isEnabled() && (w.focusPolicy() & Qt::TabFocus) && !w.focusProxy();
}

std::string Name(const QWidget* w) {
  if (!w) return "(nothing)";
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return "button \"" + b->text().toStdString() + "\"";
  return w->metaObject()->className();
}

class KeyboardReachRoad : public AppRoad {
 protected:
  // Keys typed into the window that has the focus now, handled before this returns.
  void Key(const std::string& keys) {
    listwin::SendKeystrokes(app->keys, keys, true);
    Settle(10);
  }

  // Waits until `window` is active with a control focused, as the desktop makes it.
  void WaitFocused(QWidget& window) {
    QElapsedTimer clock;
    clock.start();
    while ((!QApplication::focusWidget() || QApplication::focusWidget()->window() != &window) &&
           clock.elapsed() < kDesktopPatienceMs) {
      window.activateWindow();
      Settle(20);
    }
    ASSERT_NE(QApplication::focusWidget(), nullptr) << "nothing in the window has the focus";
  }

  // The controls `key` (Tab or Shift+Tab) gives the focus to, from the one that has it,
  // until the focus comes round again or leaves the window.
  std::vector<QWidget*> Round(QWidget& window, const std::string& key) {
    std::vector<QWidget*> visited;
    for (int i = 0; i < 60; ++i) {
      QWidget* now = QApplication::focusWidget();
      if (!now || now->window() != &window || std::find(visited.begin(), visited.end(), now) != visited.end()) break;
      visited.push_back(now);
      Key(key);
    }
    return visited;
  }

  // Tab, and Shift+Tab, go round every control of `window` a user can reach, each once.
  void ExpectTabReachesEveryControl(QWidget& window) {
    std::set<QWidget*> controls;
    for (QWidget* w : window.findChildren<QWidget*>())
      if (Reachable(*w, window)) controls.insert(w);
    for (const char* key : {"{TAB}", "+{TAB}"}) {
      SCOPED_TRACE(key);
      const std::vector<QWidget*> round = Round(window, key);
      const std::set<QWidget*> reached(round.begin(), round.end());
      for (QWidget* w : controls)
        EXPECT_TRUE(reached.count(w)) << Name(w) << " is never reached; the focus stays in "
                                      << Name(QApplication::focusWidget());
      EXPECT_EQ(reached.size(), controls.size()) << "the focus stops on something that is no control";
    }
  }

  // `key` (Tab) pressed until `target` has the focus; false when it never comes.
  bool TabTo(QWidget* target, const std::string& key = "{TAB}") {
    for (int i = 0; i < 30 && QApplication::focusWidget() != target; ++i) Key(key);
    return QApplication::focusWidget() == target;
  }

  // The help request the program hands its help viewer, in the folder it runs from.
  static std::string HelpRequest() { return core::ProgramFolder() + "Hlp.tmp"; }
  // The help topic asked for since the last call; 0 when none.
  int HelpTopicAsked() {
    if (!fs::exists(HelpRequest())) return 0;
    const int topic = std::atoi(core::ReadWholeFile(HelpRequest()).c_str());
    fs::remove(HelpRequest());
    return topic;
  }
};

// File > Email: Tab leaves the list of templates for "Load template", "Help" and "Exit";
// Enter on Help asks for the e-mail help, Enter in the list loads the template chosen,
// whose e-mail form is then gone round by Tab too and left by Enter on Exit.
TEST_F(KeyboardReachRoad, EmailWindowAndFormAreWorkedByKeysAlone) {
  StartProgram();
  OpenClient();
  bool emailFormOpened = false;
  boxes->Then("HARBOUR Email", [&](QWidget& window) {
    auto* form = dynamic_cast<output::FrmLetter*>(&window);
    if (!form) {
      ADD_FAILURE() << "the Email window is not the one expected";
      window.close();
      return;
    }
    WaitFocused(window);
    ExpectTabReachesEveryControl(window);
    HelpTopicAsked();
    EXPECT_TRUE(TabTo(form->CmmHlp[1])) << "Tab does not reach Help";
    Key("{ENTER}");
    EXPECT_EQ(HelpTopicAsked(), 5080) << "Enter on Help does not ask for the e-mail help";
    EXPECT_TRUE(window.isVisible());
    // Back in the list, Enter acts the window's default: Load template.
    EXPECT_TRUE(TabTo(form->Grid[output::kEmailTemplates], "+{TAB}"));
    Key("{ENTER}");
    if (window.isVisible()) {
      ADD_FAILURE() << "Enter in the list of templates does not load one";
      window.close();
    }
  });
  boxes->Then("Email Template 1", [&](QWidget& window) {
    auto* form = dynamic_cast<output::FrmLEmail*>(&window);
    if (!form) {
      ADD_FAILURE() << "the e-mail form is not the one expected";
      window.close();
      return;
    }
    emailFormOpened = true;
    WaitFocused(window);
    ExpectTabReachesEveryControl(window);
    EXPECT_TRUE(TabTo(form->CmmExit)) << "Tab does not reach Exit";
    Key("{ENTER}");
    if (window.isVisible()) {
      ADD_FAILURE() << "Enter on Exit leaves the e-mail form up";
      window.close();
    }
  });
  Menu(C::FileEmail);
  Settle(300);
  EXPECT_TRUE(emailFormOpened) << "Load template did not open the e-mail form";
  EXPECT_EQ(boxes->Pending(), 0u);
  for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "unexpected: " << Describe(box);
}

// The same in File > Letters: Tab reaches every button; Space on "Load/Edit template"
// opens the template, Enter on Help asks for the letters help, Enter on Exit leaves.
TEST_F(KeyboardReachRoad, LettersWindowIsWorkedByKeysAlone) {
  TestDesktop desktop(install.folder.Root() + "desktop/");
  // A letter of the client's, so that "Load existing letter" is on.
  fs::copy_file(install.programFolder + "Letter Template 1.docx", install.ClientFolder() + "Reminder.docx");
  StartProgram();
  OpenClient();
  for (int pass = 0; pass < 2; ++pass) {
    bool checked = false;
    boxes->Then("HARBOUR Letters", [&, pass](QWidget& window) {
      auto* form = dynamic_cast<output::FrmLetter*>(&window);
      if (!form) {
        ADD_FAILURE() << "the Letters window is not the one expected";
        window.close();
        return;
      }
      checked = true;
      WaitFocused(window);
      if (pass == 0) {
        EXPECT_TRUE(form->Cmm[3]->isEnabled());
        ExpectTabReachesEveryControl(window);
        HelpTopicAsked();
        EXPECT_TRUE(TabTo(form->CmmHlp[0])) << "Tab does not reach Help";
        Key("{ENTER}");
        EXPECT_EQ(HelpTopicAsked(), 5070) << "Enter on Help does not ask for the letters help";
        EXPECT_TRUE(TabTo(form->CmmExit[0])) << "Tab does not reach Exit";
        Key("{ENTER}");
      } else {
        EXPECT_TRUE(TabTo(form->Cmm[2])) << "Tab does not reach Load/Edit template";
        Key(" ");
      }
      if (window.isVisible()) {
        ADD_FAILURE() << "the key left the Letters window up";
        window.close();
      }
    });
    if (pass == 1) boxes->Answer("was handed to", "OK");
    Menu(C::FileLetters);
    Settle(300);
    EXPECT_TRUE(checked) << "pass " << pass << ": no Letters window";
  }
  EXPECT_EQ(boxes->Pending(), 0u) << "Load/Edit template did not open the template";
  for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "unexpected: " << Describe(box);
}

// In the print dialog, "Pages:" chosen by keys and a range typed into its box: Enter
// there prints that range.
TEST_F(KeyboardReachRoad, EnterInThePagesBoxPrintsTheRange) {
  if (std::system("pdfinfo -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
  StartProgram();
  OpenClient();
  OpenFormat("ACCTS");
  ASSERT_NE(PageViewAt("PL", "Turnover"), 0);
  AccountsOptionsAt(kOptionsPrintAllRow);
  bool printed = false;
  boxes->Then(" Print", [&](QWidget& window) {
    auto* dialog = dynamic_cast<output::FWprint*>(&window);
    if (!dialog) {
      ADD_FAILURE() << "the print dialog is not the one expected";
      window.close();
      return;
    }
    WaitFocused(window);
    ExpectTabReachesEveryControl(window);
    const int pdf = dialog->Combo0->findText(platform::kPdfPrinterName);
    ASSERT_GE(pdf, 0) << "no PDF file printer";
    dialog->Combo0->setCurrentIndex(pdf);
    emit dialog->Combo0->activated(pdf);
    // "Pages:" chosen by Space checks the range as the box holds it (the whole accounts,
    // which is All); the range typed next is what chooses it.
    EXPECT_TRUE(TabTo(dialog->Option3)) << "Tab does not reach \"Pages:\"";
    Key(" ");
    EXPECT_TRUE(TabTo(dialog->Text1)) << "Tab does not reach the Pages box";
    Key("{HOME}+{END}1-2");
    EXPECT_TRUE(dialog->Option3->isChecked());
    Key("{ENTER}");
    printed = !window.isVisible();
    if (!printed) {
      ADD_FAILURE() << "Enter in the Pages box does not print";
      dialog->PushCancel->Click();
    }
  });
  boxes->Answer("Complete", "OK");
  Press("{ENTER}");
  Settle(500);
  ASSERT_TRUE(printed);
  EXPECT_EQ(boxes->Pending(), 0u);
  const std::string pdfPath = install.ClientFolder() + "ACCTS.pdf";
  ASSERT_TRUE(fs::exists(pdfPath));
  const std::string info = pdfPath + ".info";
  ASSERT_EQ(std::system(("pdfinfo '" + pdfPath + "' > '" + info + "'").c_str()), 0);
  const std::string details = core::ReadWholeFile(info);
  const size_t pages = details.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << details;
  EXPECT_EQ(std::atoi(details.c_str() + pages + 6), 2) << "not the range typed: " << details;
}

}  // namespace
}  // namespace apptest
