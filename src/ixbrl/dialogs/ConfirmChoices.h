#pragma once
// What the Confirm dialog offers and answers: the trading-status and legal-form lists
// (entry shown, business-taxonomy member returned), and whether the accounts already
// tag a legal form, so that the question need not be asked.

#include <string>
#include <vector>

#include "ixbrl/contexts/ContextRegistry.h"

namespace ixbrl::dialogs {

struct Choice {
  const char* shown;
  const char* member;
};

const std::vector<Choice>& TradingStatusChoices();
const std::vector<Choice>& LegalFormChoices();

// The member of list entry `index`, or the empty text when no entry is chosen
// (`index` outside the list).
std::string MemberOf(const std::vector<Choice>& list, int index);

// True when no context key from slot 1 upward, in any letter case, is one of the
// legal-form members.
bool IsLegalFormMissing(const contexts::ContextRegistry& registry);

}  // namespace ixbrl::dialogs
