#pragma once
// A printer that keeps every sheet as a recording surface instead of printing, for tests
// and benchmarks. Text is measured as the recording surface measures it. A failure can
// be scripted: every drawing call on one page number then throws. Its settings take
// the values listed in `accepts` and refuse any other.

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "core/Error.h"
#include "platform/Printer.h"
#include "platform/RecordingSurface.h"

namespace platform {

class RecordingPrinter : public Printer {
 public:
  struct Sheet {
    int document = 0;  // 1 for the first document printed
    int page = 0;      // 1 for the first page of its document
    RecordingSurface surface;
  };

  int height = 16838;  // A4 portrait
  int width = 11906;
  int charWidth = 100, boldExtra = 0, textHeight = 240;
  bool recording = true;  // off: sheets keep counts, not the calls (benchmarks)
  // Drawing on this page of a document throws failNumber / failText (0: never).
  int failOnPage = 0;
  int failNumber = 482;
  std::string failText = "Printer error";

  // The values the printer takes; a refused value leaves the setting as it was.
  struct Accepts {
    std::set<int> duplex{1, 2, 3};
    std::set<int> qualities{0, -1, -2, -3, -4, 300, 600, 1200, 2400, 4800};
    int maxCopies = 999;
  };
  std::string deviceName = "Recording printer";
  std::string writtenFile;  // what WrittenFile answers once a document has ended
  Accepts accepts;
  int copies = 1, duplex = 1, printQuality = 0, paperBin = 0;
  std::vector<PaperBinInfo> paperBins;
  std::vector<int> duplexTried, qualitiesTried;  // every value offered, in order

  std::deque<Sheet> sheets;  // every sheet printed or being printed, in order
  int documentsEnded = 0;    // documents that printed at least one sheet
  int endDocCalls = 0;
  int newPageCalls = 0;

  int Height() const override { return height; }
  int Width() const override { return width; }
  Surface& Page() override { return page_; }
  void NewPage() override {
    ++newPageCalls;
    Current();  // a page break on an empty document still gives its first sheet
    pageInDocument_ += 1;
    started_ = false;
  }
  void EndDoc() override {
    ++endDocCalls;
    if (documentOpen_) ++documentsEnded;
    documentOpen_ = false;
    started_ = false;
    pageInDocument_ = 1;
  }

  std::string WrittenFile() const override { return endDocCalls > 0 ? writtenFile : std::string(); }
  std::string DeviceName() const override { return deviceName; }
  int Copies() const override { return copies; }
  bool SetCopies(int n) override { return Take(n >= 1 && n <= accepts.maxCopies, copies, n); }
  int Duplex() const override { return duplex; }
  bool SetDuplex(int mode) override {
    duplexTried.push_back(mode);
    return Take(accepts.duplex.count(mode) > 0, duplex, mode);
  }
  int PrintQuality() const override { return printQuality; }
  bool SetPrintQuality(int quality) override {
    qualitiesTried.push_back(quality);
    return Take(accepts.qualities.count(quality) > 0, printQuality, quality);
  }
  int PaperBin() const override { return paperBin; }
  bool SetPaperBin(int bin) override {
    bool known = false;
    for (const PaperBinInfo& b : paperBins) known = known || b.number == bin;
    return Take(known, paperBin, bin);
  }
  std::vector<PaperBinInfo> PaperBins() const override { return paperBins; }

  // The texts of sheet i (0-based), in drawing order.
  std::vector<RecordingSurface::Op> Texts(size_t i) const { return sheets.at(i).surface.Texts(); }

 private:
  static bool Take(bool accepted, int& setting, int value) {
    if (accepted) setting = value;
    return accepted;
  }
  // The sheet now drawn on, started on the first drawing.
  RecordingSurface& Current() {
    if (!documentOpen_) {
      documentOpen_ = true;
      ++document_;
      pageInDocument_ = 1;
      started_ = false;
    }
    if (!started_) {
      started_ = true;
      Sheet s;
      s.document = document_;
      s.page = pageInDocument_;
      s.surface.charWidth = charWidth;
      s.surface.boldExtra = boldExtra;
      s.surface.textHeight = textHeight;
      s.surface.recording = recording;
      s.surface.printer = true;
      s.surface.twipsX = s.surface.twipsY = 1;
      s.surface.scaleWidth = width;
      s.surface.scaleHeight = height;
      sheets.push_back(std::move(s));
    }
    RecordingSurface& out = sheets.back().surface;
    out.SetFont(page_.font);
    out.SetForeColour(page_.fore);
    out.SetTextJustification(page_.justifyExtra, page_.justifyBreaks);
    return out;
  }
  RecordingSurface& Drawing() {
    int pageNow = documentOpen_ ? pageInDocument_ : 1;
    if (failOnPage > 0 && pageNow == failOnPage) throw core::AppError(failNumber, failText);
    return Current();
  }

  // The page surface: keeps the font between sheets and hands drawing to the sheet.
  class PageSurface : public Surface {
   public:
    explicit PageSurface(RecordingPrinter& p) : p_(p) {}
    int TwipsPerPixelX() const override { return 1; }
    int TwipsPerPixelY() const override { return 1; }
    void SetFont(const FontSpec& f) override { font = f; }
    FontSpec Font() const override { return font; }
    void SetBold(bool on) override { font.bold = on; }
    void SetForeColour(Rgb colour) override { fore = colour; }
    Rgb ForeColour() const override { return fore; }
    int TextWidth(std::string_view text) override {
      return static_cast<int>(text.size()) * (p_.charWidth + (font.bold ? p_.boldExtra : 0));
    }
    int TextHeight(std::string_view) override { return p_.textHeight; }
    int ScaleWidth() const override { return p_.width; }
    int ScaleHeight() const override { return p_.height; }
    bool IsPrinter() const override { return true; }
    void DrawText(int x, int y, std::string_view text) override { p_.Drawing().DrawText(x, y, text); }
    void SetTextJustification(int extraPixels, int breaks) override {
      justifyExtra = extraPixels;
      justifyBreaks = breaks;
    }
    void DrawLine(int x1, int y1, int x2, int y2, Rgb colour) override {
      p_.Drawing().DrawLine(x1, y1, x2, y2, colour);
    }
    void FillRect(int x, int y, int w, int h, Rgb colour) override { p_.Drawing().FillRect(x, y, w, h, colour); }
    void DrawPenLine(int x1, int y1, int x2, int y2, const Pen& pen) override {
      p_.Drawing().DrawPenLine(x1, y1, x2, y2, pen);
    }
    void DrawBox(int x1, int y1, int x2, int y2, const Pen& pen, const Fill& fill) override {
      p_.Drawing().DrawBox(x1, y1, x2, y2, pen, fill);
    }
    void DrawPie(int cx, int cy, int radius, double startAngle, double endAngle, const Pen& pen,
                 const Fill& fill) override {
      p_.Drawing().DrawPie(cx, cy, radius, startAngle, endAngle, pen, fill);
    }
    void Clear() override { p_.Drawing().Clear(); }
    void Highlight(int x, int y, int w, int h, Rgb colour, HighlightOp op) override {
      p_.Drawing().Highlight(x, y, w, h, colour, op);
    }
    FontSpec font;
    Rgb fore = kBlack;
    int justifyExtra = 0, justifyBreaks = 0;

   private:
    RecordingPrinter& p_;
  };

  PageSurface page_{*this};
  bool documentOpen_ = false;
  bool started_ = false;
  int document_ = 0;
  int pageInDocument_ = 1;
};

}  // namespace platform
