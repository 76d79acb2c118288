// The conversion's windows, offscreen: what Enter Dates accepts, what Confirm answers
// in each layout, the Warnings rows and their print, and a picture of each window
// (saved into the folder named by TAVORA_SHOTS when set).

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <cstdlib>
#include <set>

#include "ixbrl/dialogs/ConfirmChoices.h"
#include "ixbrl/dialogs/Layouts.h"
#include "ixbrl/forms/ConversionWindows.h"
#include "platform/RecordingPrinter.h"
#include "support/QtTestSupport.h"

namespace ixbrl::forms {
namespace {

// Saves a picture of `window` and checks it is not blank.
void Shot(QWidget& window, const std::string& name) {
  // The window must be shown and its pending events handled before the grab, or the picture could
  // miss the final layout.
  window.show();
  QApplication::processEvents();
  const QImage image = window.grab().toImage();
  std::set<QRgb> colours;
  // Looking at every third pixel in both directions is enough to tell a drawn window from a blank
  // one, and much quicker than reading them all.
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  EXPECT_GE(colours.size(), 3u) << name << " is blank";
  // The picture is saved only when the variable is set; the check for a blank window runs either
  // way.
  if (const char* shots = std::getenv("TAVORA_SHOTS"))
    image.save(QString::fromStdString(std::string(shots) + "/" + name + ".png"));
  window.hide();
}

// Positions and sizes are checked as plain numbers, with no window involved. The layout is an
// optional value, empty when neither answer is missing, so a caller must test it before using it.
TEST(Layouts, ConfirmLayoutsPreviousDatesAndCentring) {
  EXPECT_FALSE(dialogs::ConfirmLayoutFor({false, false}));
  const auto both = *dialogs::ConfirmLayoutFor({true, true});
  EXPECT_EQ(both.windowHeight, 3090);
  EXPECT_EQ(both.legalList.top, 1680);
  // Without the legal form the window is lower, 2960 against 3090, and the band takes the top of
  // 1680 that the legal form list has when both are shown.
  const auto trading = *dialogs::ConfirmLayoutFor({true, false});
  EXPECT_FALSE(trading.showLegalForm);
  EXPECT_EQ(trading.band.top, 1680);
  EXPECT_EQ(trading.button.top, 1920);
  EXPECT_EQ(trading.windowHeight, 2960);
  const auto legal = *dialogs::ConfirmLayoutFor({false, true});
  EXPECT_FALSE(legal.showTrading);
  EXPECT_EQ(legal.legalList.top, 1200);
  EXPECT_EQ(legal.legalLabel.top, 1230);
  EXPECT_NE(legal.warning.find("legal form from the list below"), std::string::npos);

  // An empty refusal means the dates are accepted. The accounts start on 01/04/2023, so a previous
  // end of 31/03/2023 passes, while one on 01/04/2023 itself is refused: the periods may not share
  // a day. 31/02/2023 has the right shape but is no date.
  const std::pair<std::pair<const char*, const char*>, const char*> dates[] = {
      {{"01/04/2022", "31/03/2023"}, ""},
      {{"", "31/03/2023"}, "Please enter as valid start date "},
      {{"01/04/2022", "31/02/2023"}, "Please enter as valid end date "},
      {{"31/03/2023", "01/04/2022"}, "The previous period must start before it ends."},
      {{"01/04/2022", "01/04/2023"},
       "The previous period must end before the period of the accounts starts."},
  };
  for (const auto& [pair, refusal] : dates)
    EXPECT_EQ(dialogs::RefusePreviousDates(pair.first, pair.second, "01/04/2023"), refusal)
        << pair.first << " " << pair.second;

  // The left edge is half the spare width: (20000 - 6000) / 2 = 7000. The top is half the spare
  // height less 50: 4500 - 50 = 4450.
  EXPECT_EQ(dialogs::CentreForm(20000, 12000, 6000, 3000, 1).left, 7000);
  EXPECT_EQ(dialogs::CentreForm(20000, 12000, 6000, 3000, 1).top, 4450);
  // With 3 as the last argument the form moves 400 to the right of the centre.
  EXPECT_EQ(dialogs::CentreForm(20000, 12000, 6000, 3000, 3).left, 7400);
  // Here the form is wider than the space: (5000 - 6000) / 2 = -500, and the shift of 400 is not
  // added.
  EXPECT_EQ(dialogs::CentreForm(5000, 12000, 6000, 3000, 3).left, -500);
}

// Members are looked up by their position in the list, counted from 0, so 16 is the last of the 17
// legal forms. An index of -1, which a Qt combo box gives when nothing is chosen, leads to an
// empty member.
TEST(ConfirmChoices, MembersAndTheLegalFormQuestion) {
  EXPECT_EQ(dialogs::MemberOf(dialogs::TradingStatusChoices(), 1),
            "BUS.ENTITYNOLONGERTRADINGBUTTRADEDINPAST");
  EXPECT_EQ(dialogs::MemberOf(dialogs::LegalFormChoices(), 16), "BUS.OTHERNON-UK");
  EXPECT_EQ(dialogs::MemberOf(dialogs::LegalFormChoices(), -1), "");
  EXPECT_EQ(dialogs::LegalFormChoices().size(), 17u);
  contexts::ContextRegistry registry;
  registry.SetKey(0, "BUS.PRIVATELIMITEDCOMPANYLTD");  // slot 0 is never looked at
  EXPECT_TRUE(dialogs::IsLegalFormMissing(registry));
  // One registered legal form settles the question. Its key matches in small letters too, and the
  // id stored with it can be anything.
  registry.AddSlot("bus.publiclimitedcompanyplcnotquotedonanyexchange", "X");
  EXPECT_FALSE(dialogs::IsLegalFormMissing(registry));
}

TEST(Windows, EnterDatesRefusesUntilBothDatesAreValid) {
  testsupport::TestApplication();
  std::vector<std::string> refusals;
  // Refusals go to this callback instead of a message box, so the test can collect them without a
  // dialog waiting for a click.
  FrmPrevious window({"01/04/2022", "31/03/2023"},
                     [&](const std::string& r) { refusals.push_back(r); });
  Shot(window, "enter-dates");
  window.DTPicker2->setDate(QDate(2023, 4, 1));  // inside the accounts' period
  window.Save();
  // A refused save leaves the result empty and the window usable, so the date can be corrected and
  // saved again.
  EXPECT_FALSE(window.Saved());
  ASSERT_EQ(refusals.size(), 1u);
  window.DTPicker2->setDate(QDate(2023, 3, 31));
  window.Save();
  ASSERT_TRUE(window.Saved());
  EXPECT_EQ(window.Saved()->start, "01/04/2022");
  EXPECT_EQ(window.Saved()->end, "31/03/2023");
}

TEST(Windows, ConfirmInItsThreeLayouts) {
  testsupport::TestApplication();
  struct Case {
    ConfirmQuestion question;
    const char* shot;
    int legalIndex;
    ConfirmAnswer answer;
  };
  const Case cases[] = {
      {{true, true}, "confirm-both", 0, {"BUS.ENTITYHASNEVERTRADED", "BUS.PRIVATELIMITEDCOMPANYLTD"}},
      {{true, false}, "confirm-trading", 0, {"BUS.ENTITYHASNEVERTRADED", ""}},
      {{false, true}, "confirm-legal-form", 5, {"", "BUS.LIMITEDLIABILITYPARTNERSHIPLLP"}},
  };
  for (const Case& c : cases) {
    FrmConfirmMissing window(*dialogs::ConfirmLayoutFor(c.question));
    // The index is set even where the layout hides the list. In the trading-only case it is 0, yet
    // the answer must stay empty, so a hidden list may not contribute its current entry.
    window.cbo_Legalform->setCurrentIndex(c.legalIndex);
    Shot(window, c.shot);
    // Shot has hidden the window by now, so isVisible would be false for both lists. isVisibleTo
    // tells whether a list would show if its window did.
    EXPECT_EQ(window.cbo_Trade->isVisibleTo(&window), c.question.tradingStatusMissing);
    EXPECT_EQ(window.cbo_Legalform->isVisibleTo(&window), c.question.legalFormMissing);
    EXPECT_EQ(window.Answer().tradingStatusMember, c.answer.tradingStatusMember) << c.shot;
    EXPECT_EQ(window.Answer().legalFormMember, c.answer.legalFormMember) << c.shot;
  }
}

TEST(Windows, WarningsListEachIssueAndPrintThem) {
  testsupport::TestApplication();
  const std::vector<std::string> warnings = {
      "The tag uk-core:Equity requires a dimension other than the default. This tag must be "
      "resolved before submission.",
      "The tag BalanceSheetDate is missing from the XBRL report, Please ensure the balance sheet "
      "signing date is in on the balance sheet and a director has been added to the system",
      "The tag LegalformEntity is missing from the XBRL report, Please ensure the companies legal "
      "form has been entered/tagged"};
  platform::RecordingPrinter printer;
  FrmDuplicates window(warnings, &printer);
  EXPECT_EQ(window.TDBTagged->columnCount(), 1);
  EXPECT_EQ(window.TDBTagged->horizontalHeaderItem(0)->text(), "Issue");
  // One row for each warning, in the order given, so row 2 holds the third text in full.
  ASSERT_EQ(window.TDBTagged->rowCount(), 3);
  EXPECT_EQ(window.TDBTagged->item(2, 0)->text().toStdString(), warnings[2]);
  // Within the screen where it is narrower than the design, the list scrolling into view.
  window.show();
  QApplication::processEvents();
  // The frame geometry includes the title bar and borders, so the whole window has to fit, not
  // just its content.
  EXPECT_TRUE(window.screen()->availableGeometry().contains(window.frameGeometry()));
  EXPECT_LE(window.width(), window.screen()->availableGeometry().width());
  Shot(window, "warnings");
  window.Print();
  // The recording printer stands in for a real one and counts finished documents: the three
  // warnings make one document, and the button can be used again afterwards.
  EXPECT_EQ(printer.documentsEnded, 1);
  EXPECT_TRUE(window.cmdPrint->isEnabled());
}

}  // namespace
}  // namespace ixbrl::forms
