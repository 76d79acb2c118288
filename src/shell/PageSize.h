#pragma once
// The usable page of the accounts: the paper of the paper size code and the accounts
// margins give the width the layouts may fill and the length paging cuts pages to.
// Twips throughout.

#include "core/ProgramState.h"

namespace shell {

struct PaperSize {
  int Width = 0;
  int Length = 0;
};

// The paper of a paper size code (RightMargins entry 1): 1 A4, 2 Letter 11 in, 3 Letter
// 14 in, 4 Executive; any other code is A4.
PaperSize PaperOf(int paperSizeCode);

// `ComputePageSize`: PageLength = the whole paper length; MaxPageWidth = the paper width
// less the accounts left and right margins, made a whole number of accounts characters
// (rounded to the nearest, halves to even, so it may round up) and never less than one.
// A character narrower than one screen pixel counts as one pixel, and a margin outside
// 0..5000 twips as the nearer end of that range.
void ComputePageSize(core::ProgramState& state);

}  // namespace shell
