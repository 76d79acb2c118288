#include "listwin/ListPrinting.h"

#include <algorithm>
#include <ctime>

#include "core/Error.h"
#include "core/Text.h"
#include "core/TextCase.h"
#include "core/TextFile.h"
#include "listwin/RowPainter.h"

namespace listwin {

ListWindowHooks::PrintedClient ListWindowHooks::OpenClient(ListContext& ctx) {
  return {ctx.program.session.ClientRef, "", ctx.program.ClientName};
}

bool UnavailablePrintDialog::FWprint(ListContext& ctx, int) {
  ModalBox box(ctx);
  ctx.services.dialogs->ShowMessage(NotAvailableText("Printing"), platform::kButtonsOk, "Printing", ctx.HelpId);
  return false;
}

namespace {

// One step of a job. While TrapErrors is 1 a failing step is passed over and its error
// kept for the one report after the pages; otherwise the error ends the job.
template <class Step>
void PrintStep(ListContext& ctx, Step&& step) {
  try {
    step();
  } catch (const core::AppError& e) {
    if (ctx.program.TrapErrors != 1) throw;
    ctx.PrintErrNumber = e.number();
    ctx.PrintErrText = e.text();
  }
}

// Data lists print with element 2 of the margins.
int DataMargin(const std::array<int16_t, 4>& margins) { return margins[2]; }

void SetPrinterFont(ListContext& ctx) {
  platform::Surface& page = ctx.ListPrinter->Page();
  const auto& sets = ctx.program.fonts.FontSets;
  if (sets.size() < 2) return;
  page.SetFont(FontSpecOf(sets[1]));
  page.SetForeColour(sets[1].Colour);
}

// The printer's current y moves down one line of its present font.
void LineEnd(ListContext& ctx) { ctx.draw.PrinterY += ctx.ListPrinter->Page().TextHeight("A"); }

void PrintLine(ListContext& ctx, const std::string& text) {
  PrintStep(ctx, [&] {
    if (!text.empty())
      ctx.ListPrinter->Page().DrawText(DataMargin(ctx.program.settings.LeftMargins), ctx.draw.PrinterY, text);
  });
  LineEnd(ctx);
}

// Characters first..first+length-1 (from 1), as far as the text goes.
std::string Mid(const std::string& text, size_t first, size_t length) {
  return first - 1 < text.size() ? text.substr(first - 1, length) : std::string();
}

std::string TimeNow(ListContext& ctx) {
  if (ctx.PrintClock) return ctx.PrintClock();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[8];
  std::strftime(text, sizeof text, "%H:%M", &local);
  return text;
}

void PrintPageHeader(ListContext& ctx, int slot) {
  PrintStep(ctx, [&] { SetPrinterFont(ctx); });
  ctx.draw.PrinterY = DataMargin(ctx.program.settings.TopMargins);
  if (slot != 12) {
    ListWindowHooks::PrintedClient client = ctx.hooks->OpenClient(ctx);
    const std::string& y = client.YearCode;
    std::string yearEnd = Mid(y, 1, 2) + "/" + Mid(y, 3, 2) + "/" + Mid(y, 5, 2);
    PrintLine(ctx, core::UpperCaseText(client.ClientRef + " " + yearEnd + "  " + client.ClientName));
    PrintLine(ctx, ProductLine(ctx));
    PrintLine(ctx, "");
  }
  PrintLine(ctx, core::UpperCaseText(ctx.WinCaption));
  ctx.ListHeaderState = 1;
}

void PrintRow(ListContext& ctx, int row) {
  ctx.CurRow = row;
  PrintStep(ctx, [&] { PaintRow(ctx); });
}

// A new document starts at the top of its first page.
void EndDocument(ListContext& ctx) {
  ctx.draw.PrinterY = 0;
  ctx.ListPrinter->EndDoc();
}

void ReportPrintError(ListContext& ctx) {
  std::string prompt = core::NumberText(static_cast<long long>(ctx.PrintErrNumber)) + " " + ctx.PrintErrText;
  ctx.PrintErrNumber = 0;
  ctx.PrintErrText.clear();
  ctx.PrintErrorShown = true;
  ModalBox box(ctx);
  ctx.services.dialogs->ShowMessage(prompt, platform::kButtonsOk, "Printer error", ctx.HelpId);
}

// After an error that stopped the job: the document is ended as far as the printer
// lets it, and the window is left as after a finished job.
void AbandonPrintJob(ListContext& ctx) {
  if (ctx.draw.PrintingOn == 1 && ctx.ListPrinter) {
    try {
      EndDocument(ctx);
    } catch (const core::AppError&) {
      // The error being thrown on is the one to report.
    }
  }
  ctx.draw.PrintingOn = 0;
  ctx.Printer = nullptr;
  ctx.hooks->EndProgress(ctx);
  if (ctx.PrintRunIndex == 0 && ctx.PrintDialogs) ctx.PrintDialogs->RestoreDefaultPrinter(ctx);
}

}  // namespace

std::string ProductLine(ListContext& ctx) {
  std::string line = "(Tavora";
  if (ctx.program.settings.PrintDateStamp == "Y") line += "  " + ctx.program.TodayShort;
  if (ctx.program.settings.PrintTimeStamp == "Y") line += "  " + TimeNow(ctx);
  return line + ") ";
}

void PrintCurrentList(ListContext& ctx) {
  SlotTables& t = ctx.Current();
  if (t.SlotRowCount == 0 || t.SlotColCount == 0) return;
  try {
    RunPrintJob(ctx);
    if (ctx.draw.PrintingOn == 1) EndPrintJob(ctx);
  } catch (...) {
    AbandonPrintJob(ctx);
    ctx.services.screen->SetBusy(false);
    throw;
  }
  ctx.services.screen->SetBusy(false);
}

void RunPrintJob(ListContext& ctx) {
  if (ctx.PrintRunIndex == 0 || ctx.ListPageNumber == 0) {
    ctx.ListPageNumber = 1;
    ctx.PrintErrorShown = false;
    bool print = false;
    ctx.hooks->PreparePrintOutput(ctx);
    if (ctx.PrintDialogs) print = ctx.PrintDialogs->FWprint(ctx, -ctx.hooks->PageCount());
    if (!print || !ctx.ListPrinter) {
      ctx.PrintRunIndex = 0;
      return;
    }
    // Whatever was left open on the printer goes out on its own.
    PrintStep(ctx, [&] { EndDocument(ctx); });
  }
  if (!ctx.ListPrinter) return;
  ctx.PrintErrNumber = 0;
  ctx.PrintErrText.clear();
  ctx.draw.PrintingOn = 1;
  platform::Surface& page = ctx.ListPrinter->Page();
  ctx.Printer = &page;
  PrintStep(ctx, [&] { SetPrinterFont(ctx); });
  ctx.PrintPageBottom = ctx.ListPrinter->Height() - DataMargin(ctx.program.settings.BottomMargins);
  ctx.draw.DrawPicIndex = 0;
  ctx.PrintLineHeight = page.TextHeight("A");
  ctx.PrintFooterHeight = 2 * ctx.PrintLineHeight;
  ctx.ListHeaderState = 0;
  ctx.hooks->ShowProgress(ctx, "Printing...");
  PrintListPages(ctx);
  if (ctx.PrintErrNumber != 0) ReportPrintError(ctx);
}

void PrintListPages(ListContext& ctx) {
  if (!ctx.ListPrinter || ctx.draw.PrintingOn != 1) return;
  const int slot = ctx.WinSlot;
  SlotTables& t = ctx.Slot(slot);
  const int last = t.SlotRowCount + (slot == 6 ? 1 : 0);
  int printed = ctx.CurRow;
  for (int row = t.SlotFirstRow; row <= last; ++row) {
    if (ctx.draw.PrinterY + 2 * ctx.PrintFooterHeight > ctx.PrintPageBottom) {
      PrintStep(ctx, [&] { PrintPageFooter(ctx); });
      PrintStep(ctx, [&] { ctx.ListPrinter->NewPage(); });
      ctx.draw.PrinterY = 0;
      ctx.ListHeaderState = 0;
    }
    if (ctx.ListHeaderState == 0) PrintPageHeader(ctx, slot);
    if (ctx.ListHeaderState == 1) {
      LineEnd(ctx);
      if (slot != 12) {
        PrintRow(ctx, 0);
        LineEnd(ctx);
        LineEnd(ctx);
      }
    }
    ctx.ListHeaderState = 2;
    PrintRow(ctx, row);
    // Row-store windows move the printer's y below their rows themselves.
    if (slot < kFirstRowStore) LineEnd(ctx);
    printed = row;
    if ((row % 10 == 0 || row == last) && t.SlotRowCount > 0)
      ctx.hooks->UpdateProgressBar(ctx, std::min(1.0, static_cast<double>(row) / t.SlotRowCount));
  }
  if (slot != 12 && last >= t.SlotFirstRow) {
    ctx.ControlRowUsed = 0;
    for (int control = -1; control >= -3; --control) {
      PrintRow(ctx, control);
      if (ctx.ControlRowUsed == 1) LineEnd(ctx);
    }
  }
  ctx.WinSlot = slot;
  ctx.CurRow = printed;
}

void PrintPageFooter(ListContext& ctx) {
  if (!ctx.ListPrinter) return;
  std::string text = "Page" + core::NumberText(static_cast<long long>(ctx.ListPageNumber));
  ++ctx.ListPageNumber;
  const core::Settings& s = ctx.program.settings;
  platform::Surface& page = ctx.ListPrinter->Page();
  ctx.draw.PrinterY = ctx.ListPrinter->Height() - DataMargin(s.BottomMargins) - ctx.PrintFooterHeight;
  int x = ctx.ListPrinter->Width() - page.TextWidth(text) - DataMargin(s.RightMargins);
  page.DrawText(x, ctx.draw.PrinterY, text);
}

void EndPrintJob(ListContext& ctx) {
  if (ctx.ListPrinter) {
    PrintStep(ctx, [&] { PrintPageFooter(ctx); });
    PrintStep(ctx, [&] { EndDocument(ctx); });
  }
  ctx.draw.PrintingOn = 0;
  ctx.Printer = nullptr;
  ctx.hooks->EndProgress(ctx);
  // A failure of the last footer or of the document's end is reported like any other,
  // unless the job has already said "Printer error": the user hears of it once.
  if (ctx.PrintErrNumber != 0 && !ctx.PrintErrorShown) ReportPrintError(ctx);
  ctx.PrintErrNumber = 0;
  if (ctx.PrintRunIndex != 0) return;  // the owner of a run reports it
  if (!ctx.PrintErrorShown) {
    ModalBox box(ctx);
    ctx.services.dialogs->ShowMessage("complete", platform::kButtonsOk, "Printing", ctx.HelpId);
  }
  if (ctx.PrintDialogs) ctx.PrintDialogs->RestoreDefaultPrinter(ctx);
}

}  // namespace listwin
