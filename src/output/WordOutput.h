#pragma once
// The formed accounts saved as a word-processor document (.docx in the client folder):
// the driver walks the page rows and turns the Format Contents structure into document
// structure (page breaks, a section with its own footer per footer layout, page-number
// restarts, a bookmark pair per layout, page references), and the line writers put each
// row in: as tab-separated paragraphs (tab mode) or as table rows (table mode).

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "formatting/AccountsScreens.h"
#include "formatting/FormingDriver.h"
#include "formatting/LayoutLine.h"
#include "listwin/Contract.h"
#include "output/ColumnTable.h"
#include "platform/Process.h"
#include "platform/Surface.h"
#include "platform/Word.h"

namespace output {

// The document portal's hand-off of a written file.
class DocumentPortal {
 public:
  virtual ~DocumentPortal() = default;
  // The portal's id of the client in `clientFolder`.
  virtual std::string GetClientPortalId(const std::string& clientFolder) = 0;
  // The batch with one more line for a document.
  virtual std::string AppendPortalBatchLine(const std::string& user, const std::string& batch, int product,
                                            const std::string& portalId, const std::string& path,
                                            const std::string& displayPath, const std::string& userCapitals) = 0;
  // Hands the pending batch to the portal and empties it; false when none was pending.
  virtual bool PushPendingPortalBatch(std::string& pending) = 0;
};

// Records the hand-offs; tests and a program without the portal use it.
class RecordingPortal : public DocumentPortal {
 public:
  std::string GetClientPortalId(const std::string& clientFolder) override {
    folders.push_back(clientFolder);
    return "P-" + clientFolder;
  }
  std::string AppendPortalBatchLine(const std::string& user, const std::string& batch, int product,
                                    const std::string& portalId, const std::string& path,
                                    const std::string& displayPath, const std::string& userCapitals) override {
    return batch + user + "," + std::to_string(product) + "," + portalId + "," + path + "," + displayPath + "," +
           userCapitals + "\r\n";
  }
  bool PushPendingPortalBatch(std::string& pending) override {
    if (pending.empty()) return false;
    pushed.push_back(pending);
    pending.clear();
    return true;
  }
  std::vector<std::string> folders, pushed;
};

inline constexpr int kWordTableColumns = 50;
inline constexpr int kWordHelp = 1083;

// The Word output's state for one run and between rows.
struct WordOutputState {
  bool WordTableMode = false;  // set by the caller
  int SendToPortal = 0;        // -1 hand the file to the portal; set by the caller, cleared after a push
  int WordRowMode = 0;         // 0 body row, 1 footer row, 2 page-header row
  int TwipsPerPoint = 0;       // 20 while the output runs
  int WordLastContents = 0;
  int WordFooterContents = 0;
  bool WordPageBreakPending = false;
  bool WordStartMarkPending = false;
  int s = 1, e = 1;  // the next entries that may still need a start or an end bookmark

  // Table mode.
  bool WordTableOpen = false;
  int WordTableRow = 0;
  std::array<int, kWordTableColumns + 1> TableColumns{};
  std::array<int, kWordTableColumns + 1> TableColumnWidths{};
  int TableColumnCount = 0;

  // Tab mode.
  int WordLastColumn = 1;
  int FigureTabPlacement = 0;
  int WordPendingStyle = 0;
  std::string CellText;
  int Choice = 0;

  int LayoutFontSet = 0;
  // The user the portal hand-off names: a setting of the program.
  std::string PortalUser = "Administrator";
  std::string PendingPortalBatch;
  std::string FullPath;  // the file of the last run

  // The document of the last run; the next run replaces it.
  std::unique_ptr<platform::word::Document> WordDocument;
};

struct WordOutputServices {
  formatting::FormingProgress& progress;
  // The main window's measuring picture; its font follows ActiveFontSet.
  platform::Surface& measuring;
  platform::ProcessRunner* process = nullptr;  // opens the written file
  DocumentPortal* portal = nullptr;
  std::string documentOpener = platform::kUrlOpener;
  // Draws a picture `width` x `height` twips and returns it as the bytes of a PNG file
  // (empty when none can be made): the graphs go into the document as pictures. Without
  // it a graph row is left out.
  std::function<std::string(int width, int height, const std::function<void(platform::Surface&)>& draw)> picture;
};

class WordOutput {
 public:
  WordOutput(formatting::AccountsContext& accounts, listwin::ListContext& ctx, WordOutputState& state,
             WordOutputServices services);

  // `WriteAccountsToWord`: asks for the name, writes every page row and saves.
  void WriteAccountsToWord();

  // The line writers of page row ctx.CurRow (the document must be started).
  void WriteWordLineTabs();
  void WriteWordLineTable();
  void EndWordTable();
  // Types CellText for column Choice (2) in tab mode, wrapping it.
  void SetWordParagraph();

  // A new document with the accounts page set-up, and the run state cleared.
  void StartDocument();
  // The loaded layout's columns (for tests).
  const ColumnTable& Columns() const { return columns_; }
  formatting::LineCells& Cells() { return cells_; }
  formatting::CellAttrs& Attrs() { return attrs_; }

 private:
  bool AskFileName(std::string& fullPath);
  void WritePages();
  void WriteRow(int row, int ci);
  void Finish(const std::string& fullPath);
  void Restore();

  const formatting::ContentsRecord* Entry(int index) const;
  bool IsFooter(int index) const;
  std::string BookmarkName(int index, char end) const;
  void MarkEntries(int& from, int to, char end);
  int EntryFontSet(int index) const;
  platform::word::Font FontOf(int fontSet) const;
  void LoadLayout(int index);
  std::string RowLineText(int row, int* lineIndex = nullptr) const;
  void Split(const std::string& line, int ci);
  std::string Plain(const std::string& cell);
  void WriteFooterRow(int ci, const std::string& line);
  // A graph line as a picture in a paragraph of its own at the insertion point.
  void WriteGraph(const std::string& line);

  // A style code on a font: 1 to 7 add italic (4), underline (2) and bold (1); from 8
  // the whole font set code - 5.
  platform::word::Font StyledFont(platform::word::Font f, int code) const;
  // The highest column from the last down to 2 at least one character wide; 1 if none.
  int LastColumn() const;
  void ApplyStyle(int code);
  void ResetStyle();
  void WriteCell(int j);
  void PlaceFigure(int j);
  bool TwoStops(int j) const;
  // Moves the note column's stop of the row being written so that CellText, in style
  // code `style`, stands centred as the page view centres it; the layout's stops are
  // kept in layoutTabs the first time.
  void CentreNoteStop(int style, std::optional<std::vector<platform::word::TabStop>>& layoutTabs);

  void OpenTableRow(const std::string& line);
  // Before a new table: a blank last row of the table just before it is dropped.
  void DropBlankRowBeforeTable();
  void WriteTableLine(const std::string& line);

  platform::word::Document& Doc() { return *st_.WordDocument; }

  formatting::AccountsContext& acc_;
  listwin::ListContext& ctx_;
  WordOutputState& st_;
  WordOutputServices svc_;
  formatting::FieldCodeContext fields_;
  formatting::LineCells cells_{};
  formatting::CellAttrs attrs_{};
  ColumnTable columns_;
  int pageWidth_ = 0;
  int firstPage_ = 1;  // the first formed page of the run
  platform::word::Font tableFont_;
};

// A document name may hold letters (beyond ASCII as UTF-8, the file system's bytes),
// digits, blanks, "-" and "_" only: it is joined
// into the client folder's path and into the portal's comma-separated batch line.
bool IsWordFileName(const std::string& name);

}  // namespace output
