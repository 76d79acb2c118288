#include "shell/PageSize.h"

#include <algorithm>
#include <array>

#include "formatting/PagingEngine.h"
#include "shell/ConfigScreens.h"

namespace shell {
namespace {

// Codes 1..4; entry 0 is A4 too, the paper of any unknown code.
constexpr std::array<PaperSize, 5> kPapers{{
    {11907, 16840},  // A4 210 x 297mm
    {11907, 16840},
    {12240, 15840},  // Letter 8 1/2 x 11in
    {12240, 20160},  // Letter 8 1/2 x 14in
    {10800, 14400},  // Executive 7 1/2 x 10in
}};

}  // namespace

PaperSize PaperOf(int paperSizeCode) {
  if (paperSizeCode < 1 || paperSizeCode > 4) paperSizeCode = 0;
  return kPapers[static_cast<size_t>(paperSizeCode)];
}

void ComputePageSize(core::ProgramState& state) {
  const core::Settings& s = state.settings;
  const PaperSize paper = PaperOf(s.RightMargins[1]);
  const int width = paper.Width - formatting::MarginInRange(s.LeftMargins[3]) -
                    formatting::MarginInRange(s.RightMargins[3]);
  const int charWidth = std::max<int>({state.fonts.AccountsCharWidth, state.TwipsPerPixelX, 1});
  const long long characters = std::max(RoundHalfEven(static_cast<double>(width) / charWidth), 1LL);
  state.MaxPageWidth = static_cast<int>(characters * charWidth);
  state.PageLength = paper.Length;
}

}  // namespace shell
