/*
 * Prints by drawing each document into a temporary PDF file, which then either takes its final
 * name in a folder or goes to a CUPS queue as a job. One printer object serves both kinds of
 * target; choosing a printer reconfigures it in place and drops a document still unfinished. The
 * first drawing on the page, or a call for a new page, begins the document, and ending it closes
 * the file before renaming or sending it. Settings are checked against the chosen queue when they
 * are made and become job options only when the document is sent.
 */
#include "platform/qt/QtPrinter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "core/Error.h"
#include "core/Files.h"
#include "core/HeldFolders.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtSurface.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr int kPrinterDpi = 600;
// 600 dots to the inch make 2.4 twips a dot, so an A4 page 11906 twips wide is about 4961 dots
// across.
constexpr double kTwipsPerDot = 1440.0 / kPrinterDpi;
constexpr int kPrinterErrorNumber = 482;  // the system's "Printer error"

// A queue of the printing system with what it reports of its options; empty when the
// printing system does not know the queue.
class CupsQueue {
 public:
  // For an unknown name dest_ and info_ stay null, and the methods below then answer with false,
  // nothing or the value they were given.
  explicit CupsQueue(const std::string& name) {
    count_ = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_);
    dest_ = cupsGetDest(name.c_str(), nullptr, count_, dests_);
    if (dest_ != nullptr) info_ = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest_);
  }
  // dest_ points into the dests_ array and goes with it, so it must not be freed by itself.
  ~CupsQueue() {
    if (info_ != nullptr) cupsFreeDestInfo(info_);
    cupsFreeDests(count_, dests_);
  }
  // A copy would free the same CUPS memory a second time.
  CupsQueue(const CupsQueue&) = delete;
  CupsQueue& operator=(const CupsQueue&) = delete;

  bool Supports(const char* option, const std::string& value) const {
    return info_ != nullptr && cupsCheckDestSupported(CUPS_HTTP_DEFAULT, dest_, info_, option, value.c_str()) != 0;
  }
  // The values the queue offers for an option, in its own order.
  std::vector<std::string> Values(const char* option) const {
    std::vector<std::string> out;
    if (info_ == nullptr) return out;
    ipp_attribute_t* attr = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest_, info_, option);
    for (int i = 0; attr != nullptr && i < ippGetCount(attr); ++i) {
      // ippGetString gives null for a value that is not text; such values are skipped.
      const char* value = ippGetString(attr, i, nullptr);
      if (value != nullptr) out.emplace_back(value);
    }
    return out;
  }
  // An option set for the destination itself wins over the default the printer reports. The result
  // is empty when neither is known.
  std::string Default(const char* option) const {
    if (dest_ == nullptr) return {};
    if (const char* set = cupsGetOption(option, dest_->num_options, dest_->options)) return set;
    if (info_ == nullptr) return {};
    ipp_attribute_t* attr = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest_, info_, option);
    const char* value = attr != nullptr ? ippGetString(attr, 0, nullptr) : nullptr;
    // A std::string must not be made from a null pointer, hence the empty text.
    return value != nullptr ? value : "";
  }
  std::string Label(const char* option, const std::string& value) const {
    if (info_ == nullptr) return value;
    const char* text = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest_, info_, option, value.c_str());
    return text != nullptr && *text != '\0' ? text : value;
  }

 private:
  int count_ = 0;
  cups_dest_t* dests_ = nullptr;
  cups_dest_t* dest_ = nullptr;
  cups_dinfo_t* info_ = nullptr;
};

// Null for an unknown mode: SetDuplex refuses it on a queue, and SendToQueue would leave the
// option out.
const char* SidesOf(int mode) {
  switch (mode) {
    case kDuplexSimplex: return CUPS_SIDES_ONE_SIDED;
    case kDuplexHorizontal: return CUPS_SIDES_TWO_SIDED_PORTRAIT;
    case kDuplexVertical: return CUPS_SIDES_TWO_SIDED_LANDSCAPE;
    default: return nullptr;
  }
}

// The grades as the printing system numbers them (3 draft, 4 normal, 5 high); it has
// no grade below draft.
std::optional<std::string> GradeOf(int quality) {
  switch (quality) {
    case kQualityDraft: return "3";
    case kQualityMedium: return "4";
    case kQualityHigh: return "5";
    default: return std::nullopt;
  }
}

// A resolution in the form CUPS names it: 600 becomes "600dpi".
std::string DpiText(int quality) { return std::to_string(quality) + "dpi"; }

}  // namespace

class QtPrinters::QtPrinter : public Printer {
 public:
  QtPrinter() : printer_(QPrinter::HighResolution) {
    // Set outright, because the file name Begin hands over need not end in .pdf, from which Qt
    // could tell the format.
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setResolution(kPrinterDpi);
    printer_.setFullPage(true);
    printer_.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    SetPaper(11906, 16838);
  }
  // The painter ends first, since ending it still writes to the file that Discard then closes and
  // removes.
  ~QtPrinter() override {
    if (painter_.isActive()) painter_.end();
    Discard();
  }

  // Qt gives the page in whole points of 20 twips, so the result is a multiple of 20: A4, set as
  // 16838 twips, comes back as 842 points, or 16840.
  int Height() const override {
    return static_cast<int>(std::lround(printer_.pageLayout().fullRectPoints().height() * 20.0));
  }
  int Width() const override {
    return static_cast<int>(std::lround(printer_.pageLayout().fullRectPoints().width() * 20.0));
  }
  Surface& Page() override { return page_; }
  // Called before anything is drawn, this begins the document too, and its first page stays blank.
  void NewPage() override {
    Begin();
    if (!printer_.newPage()) throw core::AppError(kPrinterErrorNumber, "The printer took no new page");
  }
  void EndDoc() override {
    // With no document begun there is nothing to end: no file is made and no job sent.
    if (!painter_.isActive()) return;
    painter_.end();
    std::string drawn = partPath_;
    // From here on the drawing is removed or renamed through `drawn`; an empty partPath_ keeps a
    // later Discard from touching it.
    partPath_.clear();
    CloseDrawn();
    if (pdf_) {
      std::error_code failed;
      // The drawing was made in the target's own folder, so the rename replaces an earlier PDF in
      // one step and a half-written file never stands under the final name. pdfPath_ is read anew
      // here: the output set last decides the name.
      fs::rename(core::ReachPath(drawn), core::ReachPath(pdfPath_), failed);
      if (failed) {
        // This call overwrites `failed`, which no longer matters, as the error is thrown either
        // way.
        fs::remove(core::ReachPath(drawn), failed);
        throw core::AppError(core::kErrPathFileAccess, "The PDF file could not be written: " + pdfPath_);
      }
      written_ = pdfPath_;
      return;
    }
    SendToQueue(drawn);
  }

  std::string WrittenFile() const override { return written_; }
  std::string DeviceName() const override { return device_; }
  int Copies() const override { return copies_; }
  bool SetCopies(int copies) override {
    // The PDF printer takes one copy only, a queue 1 to 999.
    return Take(copies >= 1 && (pdf_ ? copies == 1 : copies <= 999), copies_, copies);
  }
  int Duplex() const override { return duplex_; }
  bool SetDuplex(int mode) override {
    const char* sides = SidesOf(mode);
    // One-sided printing is accepted without asking the queue. The null test must come before
    // Supports, which makes a string of `sides`.
    bool ok = pdf_ ? mode == kDuplexSimplex : sides != nullptr && (mode == kDuplexSimplex || Supports(CUPS_SIDES, sides));
    return Take(ok, duplex_, mode);
  }
  int PrintQuality() const override { return quality_; }
  bool SetPrintQuality(int quality) override {
    // The order counts: a grade is tried before a plain number, so that only a positive value that
    // is no grade is taken as a resolution in dpi.
    bool ok = false;
    if (pdf_) {
      ok = quality == kPrinterDpi;
    } else if (quality == kQualityNotSelected) {
      ok = true;
    } else if (auto grade = GradeOf(quality)) {
      ok = Supports(CUPS_PRINT_QUALITY, *grade);
    } else if (quality > 0) {
      ok = Supports("printer-resolution", DpiText(quality));
    }
    return Take(ok, quality_, quality);
  }
  int PaperBin() const override { return bin_; }
  bool SetPaperBin(int bin) override {
    // The PDF printer has no bins, so it refuses every number.
    return Take(bin >= 1 && bin <= static_cast<int>(binKeys_.size()), bin_, bin);
  }
  std::vector<PaperBinInfo> PaperBins() const override { return bins_; }

  // Prints on the "PDF file" printer, or on the queue of that name.
  void Use(const std::string& name, bool pdf) {
    // A document left unfinished on the printer given up is not sent anywhere.
    if (painter_.isActive()) {
      painter_.end();
      Discard();
    }
    device_ = name;
    pdf_ = pdf;
    // Settings accepted by the last printer may not suit this one, so each starts afresh, even
    // when the same printer is chosen again.
    copies_ = 1;
    duplex_ = kDuplexSimplex;
    quality_ = pdf ? kPrinterDpi : kQualityNotSelected;
    // Zero means no bin chosen; SendToQueue then names none and the queue decides.
    bin_ = 0;
    bins_.clear();
    binKeys_.clear();
    queue_.reset();
    if (pdf) {
      SetPaper(pdfWidth_, pdfHeight_);
      return;
    }
    queue_ = std::make_unique<CupsQueue>(name);
    // Starts from the queue's own default; an answer other than the two two-sided ones leaves
    // simplex.
    std::string sides = queue_->Default(CUPS_SIDES);
    if (sides == CUPS_SIDES_TWO_SIDED_PORTRAIT) duplex_ = kDuplexHorizontal;
    if (sides == CUPS_SIDES_TWO_SIDED_LANDSCAPE) duplex_ = kDuplexVertical;
    std::string source = queue_->Default(CUPS_MEDIA_SOURCE);
    for (const std::string& key : queue_->Values(CUPS_MEDIA_SOURCE)) {
      // bins_ and binKeys_ must grow together: the third key gets number 3 and lies at
      // binKeys_[2].
      binKeys_.push_back(key);
      int number = static_cast<int>(binKeys_.size());
      bins_.push_back({number, FromQt(QString::fromUtf8(queue_->Label(CUPS_MEDIA_SOURCE, key).c_str()))});
      if (key == source) bin_ = number;
    }
    QPageSize size = QPrinterInfo::printerInfo(ToQt(name)).defaultPageSize();
    // Without a valid default size the paper set before stays. Points become twips by 20: 595 by
    // 842 gives 11900 by 16840.
    if (size.isValid()) {
      QSizeF points = size.size(QPageSize::Point);
      SetPaper(static_cast<int>(std::lround(points.width() * 20)), static_cast<int>(std::lround(points.height() * 20)));
    }
  }
  // The two are joined as they stand, so `folder` must bring its closing separator.
  void SetPdfOutput(const std::string& folder, const std::string& fileName) { pdfPath_ = folder + fileName; }
  void SetPdfPaperSize(int widthTwips, int heightTwips) {
    pdfWidth_ = widthTwips;
    pdfHeight_ = heightTwips;
    // While a queue is in use or a document is being drawn, the size is only kept; choosing the
    // PDF printer applies it.
    if (pdf_ && !painter_.isActive()) SetPaper(widthTwips, heightTwips);
  }

 private:
  // A refused value leaves the setting as it was, and the caller learns of it by false.
  static bool Take(bool accepted, int& setting, int value) {
    if (accepted) setting = value;
    return accepted;
  }
  bool Supports(const char* option, const std::string& value) const {
    return queue_ != nullptr && queue_->Supports(option, value);
  }

  void SetPaper(int widthTwips, int heightTwips) {
    if (widthTwips <= 0 || heightTwips <= 0) return;
    bool landscape = widthTwips > heightTwips;
    // QPageSize wants the upright size and the layout turns it: 16838 by 11906 twips becomes 8.27
    // by 11.69 inches, landscape. The fuzzy match takes a size close to a standard one, such as
    // A4, as that standard size.
    QSizeF inches(std::min(widthTwips, heightTwips) / 1440.0, std::max(widthTwips, heightTwips) / 1440.0);
    QPageSize size(inches, QPageSize::Inch, QString(), QPageSize::FuzzyMatch);
    printer_.setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0)));
  }

  // The painter of the document, begun on the first drawing: the drawing goes into a
  // PDF beside its target (the "PDF file" printer) or in the temporary folder. Either
  // folder may be written by other users, so the drawing's file is made under a name of
  // its own, exclusively, and the printer is handed that very file through its open
  // descriptor, never a name that something else could be put under meanwhile. In the
  // open client's folder every name is reached through the folder the opening holds.
  QPainter* Begin() {
    // Asked for again within a document, it hands back the same painter and makes no second file.
    if (painter_.isActive()) return &painter_;
    written_.clear();
    std::string part;
    int suffix = 0;
    if (pdf_) {
      if (pdfPath_.empty()) throw core::AppError(core::kErrPathNotFound, "No folder is set for the PDF file");
      fs::path target(pdfPath_);
      // For "report.pdf" this gives ".report.pdf.part~XXXXXX", hidden beside its target.
      part = (target.parent_path() / ("." + target.filename().string() + ".part~XXXXXX")).string();
    } else {
      std::error_code ignored;
      part = (fs::temp_directory_path(ignored) / "tavora-print-XXXXXX.pdf").string();
      // The length of ".pdf", which mkostemps must know to find the six X before it.
      suffix = 4;
    }
    std::string reached = core::ReachPath(part);
    // mkostemps writes the name it chose into `reached`, not into `part`.
    drawnFd_ = ::mkostemps(reached.data(), suffix, O_CLOEXEC);
    if (drawnFd_ < 0) throw core::AppError(kPrinterErrorNumber, "The printer could not start the document");
    // The name made, kept as the folder's path names it: it is reached again at each use.
    const size_t made = 6 + static_cast<size_t>(suffix);
    // Copies the six chosen characters back into `part`. With ".pdf" behind them they start 10
    // from the end, otherwise 6.
    part.replace(part.size() - made, 6, reached.substr(reached.size() - made, 6));
    partPath_ = part;
    // The PDF file is a file of its folder like any other the program writes there.
    if (pdf_) core::GiveFolderPermissions(drawnFd_, pdfPath_, pdfPath_);
    // This name exists only while the descriptor is open, so drawnFd_ must not be closed before
    // the painter has begun.
    const std::string viaDescriptor = "/proc/self/fd/" + std::to_string(drawnFd_);
    struct stat named, opened;
    // stat follows the link: the same device and inode show that it leads to the very file just
    // made.
    const bool reachable = ::stat(viaDescriptor.c_str(), &named) == 0 && ::fstat(drawnFd_, &opened) == 0 &&
                           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
    printer_.setOutputFileName(QString::fromLocal8Bit(reachable ? viaDescriptor.c_str() : partPath_.c_str()));
    if (!painter_.begin(&printer_)) {
      Discard();
      throw core::AppError(kPrinterErrorNumber, "The printer could not start the document");
    }
    return &painter_;
  }

  // Does nothing when no drawing is open or left over, so it can be called at any time after the
  // painter has ended.
  void Discard() {
    CloseDrawn();
    if (partPath_.empty()) return;
    std::error_code ignored;
    fs::remove(core::ReachPath(partPath_), ignored);
    partPath_.clear();
  }

  void CloseDrawn() {
    if (drawnFd_ >= 0) ::close(drawnFd_);
    // Reset so that a second call cannot close a number the system has since given to another
    // file.
    drawnFd_ = -1;
  }

  void SendToQueue(const std::string& drawn) {
    cups_option_t* options = nullptr;
    int count = 0;
    // cupsAddOption may move the array and returns the new count, so both are carried from call to
    // call.
    count = cupsAddOption("copies", std::to_string(copies_).c_str(), count, &options);
    // One-sided is sent as well, or a queue set to two-sided would print that way.
    if (const char* sides = SidesOf(duplex_)) count = cupsAddOption(CUPS_SIDES, sides, count, &options);
    if (auto grade = GradeOf(quality_)) {
      // A quality that is neither a grade nor positive adds no option and leaves the choice to the
      // queue.
      count = cupsAddOption(CUPS_PRINT_QUALITY, grade->c_str(), count, &options);
    } else if (quality_ > 0) {
      count = cupsAddOption("printer-resolution", DpiText(quality_).c_str(), count, &options);
    }
    if (bin_ >= 1 && bin_ <= static_cast<int>(binKeys_.size()))
      count = cupsAddOption(CUPS_MEDIA_SOURCE, binKeys_[static_cast<size_t>(bin_ - 1)].c_str(), count, &options);
    // CUPS has taken over the file's contents when this returns, so the drawing can be removed at
    // once, whether or not the job was accepted. A job number of 0 means failure.
    int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, device_.c_str(), drawn.c_str(), "Tavora", count, options);
    cupsFreeOptions(count, options);
    std::error_code ignored;
    fs::remove(drawn, ignored);
    if (job == 0) {
      const char* why = cupsLastErrorString();
      throw core::AppError(kPrinterErrorNumber, why != nullptr ? why : "The printer refused the job");
    }
  }

  QPrinter printer_;
  // Declared after printer_, so that it is destroyed before the device it paints on.
  QPainter painter_;
  // The surface gets its painter through Begin, which is how drawing starts a document. The
  // callback holds `this`, so the object must stay where it was made.
  QtSurface page_{&printer_, [this] { return Begin(); }, kTwipsPerDot, kTwipsPerDot};
  std::string device_;
  bool pdf_ = true;
  int copies_ = 1, duplex_ = kDuplexSimplex, quality_ = kPrinterDpi, bin_ = 0;
  std::vector<PaperBinInfo> bins_;
  std::vector<std::string> binKeys_;  // the printing system's name of each bin, by number - 1
  std::unique_ptr<CupsQueue> queue_;
  // Empty until SetPdfOutput is called; Begin throws for the PDF printer until then.
  std::string pdfPath_;
  std::string written_;  // the PDF file of the last document ended, if it made one
  int pdfWidth_ = 11906, pdfHeight_ = 16838;  // A4 until the caller sets its paper
  std::string partPath_;  // the document being drawn
  int drawnFd_ = -1;      // its file, open while it is drawn
};

QtPrinters::QtPrinters() : printer_(std::make_unique<QtPrinter>()) {
  for (const QString& name : QPrinterInfo::availablePrinterNames()) {
    std::string text = FromQt(name);
    // A queue of the same name is left out, since UsePrinter takes that name for the PDF printer.
    if (text != kPdfPrinterName) queues_.push_back(text);
  }
  default_ = FromQt(QPrinterInfo::defaultPrinterName());
  // With no system default, or one not in the list, the PDF printer stands in.
  if (std::find(queues_.begin(), queues_.end(), default_) == queues_.end()) default_ = kPdfPrinterName;
  UsePrinter(default_);
}

// Defined here, where QtPrinter is complete, as the unique_ptr needs to delete it.
QtPrinters::~QtPrinters() = default;

// The PDF printer comes last, so the list is never empty.
std::vector<std::string> QtPrinters::PrinterNames() {
  std::vector<std::string> names = queues_;
  names.emplace_back(kPdfPrinterName);
  return names;
}

std::string QtPrinters::DefaultPrinterName() { return default_; }

// The same object whichever printer is chosen: a reference kept by the caller stays valid but
// follows the next UsePrinter.
Printer& QtPrinters::Current() { return *printer_; }

// An unknown name changes nothing, and a document being drawn goes on. A known one resets the
// settings and drops such a document.
bool QtPrinters::UsePrinter(const std::string& name) {
  if (name == kPdfPrinterName) {
    printer_->Use(name, true);
    return true;
  }
  if (std::find(queues_.begin(), queues_.end(), name) == queues_.end()) return false;
  printer_->Use(name, false);
  return true;
}

void QtPrinters::SetPdfOutput(const std::string& folder, const std::string& fileName) {
  printer_->SetPdfOutput(folder, fileName);
}

void QtPrinters::SetPdfPaperSize(int widthTwips, int heightTwips) {
  printer_->SetPdfPaperSize(widthTwips, heightTwips);
}

}  // namespace platform
