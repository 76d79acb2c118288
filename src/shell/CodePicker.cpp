/*
 * Puts the search, filter and limit into the shared list context, shows the picker, and reads the
 * choice back from that context.
 */
#include "shell/CodePicker.h"

namespace shell {

int ClientCodePicker::PickCode(const std::string& caption, const std::string& codeSearch, int codeFilter,
                               int codeLimit) {
  lists_.CodeSearch = codeSearch;
  lists_.CodeFilter = codeFilter;
  lists_.CodeLimit = codeLimit;
  const listwin::CodePickerData data{client_.CodeList, client_.TbFigures, client_.ComparativeMode};
  listwin::ShowCodePicker(lists_, vars_, data, display_, caption);
  // A negative choice counts as none, like 0.
  return lists_.Choice > 0 ? lists_.Choice : 0;
}

}  // namespace shell
