/*
 * Two fixed lists pair the text a user picks from with the member it stands for. A picker filled
 * from a list in order can hand its row number to `MemberOf` with that same list, so the order of
 * entries ties the two together. The legal-form list also serves as the set of keys searched for
 * in the registry.
 */
#include "ixbrl/dialogs/ConfirmChoices.h"

#include "core/Text.h"

namespace ixbrl::dialogs {

const std::vector<Choice>& TradingStatusChoices() {
  static const std::vector<Choice> list = {
      {"Never Traded", "BUS.ENTITYHASNEVERTRADED"},
      {"No longer trading but traded in the past", "BUS.ENTITYNOLONGERTRADINGBUTTRADEDINPAST"},
  };
  return list;
}

const std::vector<Choice>& LegalFormChoices() {
  // Built on the first call and shared by later ones. An entry added here is both offered to the
  // user and recognised by `IsLegalFormMissing`.
  static const std::vector<Choice> list = {
      {"Private limited company, Ltd", "BUS.PRIVATELIMITEDCOMPANYLTD"},
      {"Public limited company, PLC", "BUS.PUBLICLIMITEDCOMPANYPLC"},
      {"Public limited company, PLC, not quoted on any exchange",
       "BUS.PUBLICLIMITEDCOMPANYPLCNOTQUOTEDONANYEXCHANGE"},
      {"Company limited by guarantee", "BUS.COMPANYLIMITEDBYGUARANTEE"},
      {"Unlimited company", "BUS.UNLIMITEDCOMPANY"},
      {"Limited liability partnership, LLP", "BUS.LIMITEDLIABILITYPARTNERSHIPLLP"},
      {"Registered charity", "BUS.REGISTEREDCHARITY"},
      {"Community interest company, CIC", "BUS.COMMUNITYINTERESTCOMPANYCIC"},
      {"Industrial and provident society", "BUS.INDUSTRIALPROVIDENTSOCIETY"},
      {"Friendly society", "BUS.FRIENDLYSOCIETY"},
      {"Incorporated by Act of Parliament", "BUS.INCORPORATEDBYACTPARLIAMENT"},
      {"Incorporated by Royal Charter", "BUS.INCORPORATEDBYROYALCHARTER"},
      {"Scottish partnership", "BUS.SCOTTISHPARTNERSHIP"},
      {"Other incorporated association", "BUS.OTHERINCORPORATEDASSOCIATION"},
      {"Branch trading in UK", "BUS.BRANCHTRADINGINUK"},
      {"Other UK", "BUS.OTHERUK"},
      {"Other non-UK", "BUS.OTHERNON-UK"},
  };
  return list;
}

std::string MemberOf(const std::vector<Choice>& list, int index) {
  // A combo box with no selection reports -1. For the two trading statuses, 0 and 1 give a member
  // while -1 and 2 give the empty text.
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return "";
  return list[static_cast<size_t>(index)].member;
}

bool IsLegalFormMissing(const contexts::ContextRegistry& registry) {
  // Each member is looked up once; the registry's lookup ignores letter case.
  for (const Choice& choice : LegalFormChoices())
    if (!registry.FindContext(choice.member).empty()) return false;
  return true;
}

}  // namespace ixbrl::dialogs
