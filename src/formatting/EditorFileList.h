#pragma once
// The Editor's list of saved-accounts documents (the client's ".W" files) and loading
// one into the formed accounts in Text production, as if it had just been formed.

#include <string>
#include <functional>
#include <vector>

#include "formatting/AccountsScreens.h"
#include "formatting/FormatContentsScreen.h"
#include "formatting/FormatFiles.h"
#include "formatting/FormingDriver.h"

namespace formatting {

// The document names in a folder: files whose names end exactly in ".W", without it,
// in ascending byte order.
std::vector<std::string> ListSavedDocuments(const std::string& folder);

// Loads a parsed document: the format record into Formats entry 0 and the working
// options, its entries into Contents, and its lines into section 3, each measured in
// its entry's font set. Throws AppError, changing nothing, when the tables cannot hold it.
void LoadSavedDocument(FormattingState& state, const SavedAccountsFile& file, const std::string& name,
                       int accountsCharWidth, int maxPageWidth, int fontSetCount, const MeasureLine& measure,
                       const std::function<void(int fontSet)>& setToolbarFont);

class EditorFileList {
 public:
  EditorFileList(AccountsContext& accounts, AccountsLinks& links) : a_(accounts), links_(links) {}
  void operator()(listwin::ListContext& ctx);
  const std::vector<std::string>& Names() const { return names_; }

 private:
  void Open(listwin::ListContext& ctx);
  void Load(listwin::ListContext& ctx);

  AccountsContext& a_;
  AccountsLinks& links_;
  std::vector<std::string> names_;
};

void RegisterEditorFileList(listwin::ListContext& ctx, EditorFileList& list);

}  // namespace formatting
