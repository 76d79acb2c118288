#pragma once
// The code picker `FrmClist` over the open client's code list and figures, as the main
// window's menus reach it through the output services.

#include <string>

#include "clientstore/ClientState.h"
#include "listwin/Contract.h"
#include "listwin/Pickers.h"
#include "listwin/PromptBar.h"
#include "shell/MainServices.h"

namespace shell {

class ClientCodePicker : public OutputServices {
 public:
  ClientCodePicker(listwin::ListContext& lists, listwin::PromptVariables& vars, clientstore::ClientState& client,
                   listwin::CodePickerDisplay& display)
      : lists_(lists), vars_(vars), client_(client), display_(display) {}
  // Sets CodeSearch, CodeFilter and CodeLimit and shows the picker captioned as given.
  // Returns the chosen code, 0 when it was cancelled.
  int PickCode(const std::string& caption, const std::string& codeSearch, int codeFilter, int codeLimit) override;

 private:
  listwin::ListContext& lists_;
  listwin::PromptVariables& vars_;
  clientstore::ClientState& client_;
  listwin::CodePickerDisplay& display_;
};

}  // namespace shell
