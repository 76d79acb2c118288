#pragma once
// The HTML accounts writer (`WriteHtmlAccounts`): the formed pages written into the
// `HtmlAccountsFile` in the client folder, "yyyy-mm-dd " + `AccountsStandardCode` +
// ".tmp", as single-byte CR LF text whose tagged figures and texts are anchors; the
// file handed to one new conversion object, and the returned iXBRL document shown in
// the viewer.
//
// The file: the lines of the head template "CA1 html basics.txt" of the program folder,
// "<body>", the pages as the line writer writes them with one page-break line after
// every page but the last, the end of the open table, "</body>" and "</html>". The new
// file is written beside the old one and renamed over it; when it cannot be written
// no conversion runs, so an earlier run's file is never converted in its place.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clientstore/ClientState.h"
#include "formatting/FormattingState.h"
#include "formatting/PageViewScreen.h"
#include "formatting/PagingEngine.h"
#include "tagging/TagState.h"

namespace tagging {

inline constexpr const char* kHtmlHeadTemplate = "CA1 html basics.txt";
inline constexpr int kHtmlAccountsHelpId = 1083;

// The conversion library's class: one object for each run. Both methods take the
// `HtmlAccountsFile`, the folder of the tag and taxonomy databases (no trailing
// separator), the client folder (with one) and the client's currency code, and return
// the full path of the written iXBRL file, or the empty text when nothing was written.
// A call that fails throws core::AppError.
class HtmlConverter {
 public:
  virtual ~HtmlConverter() = default;
  virtual std::string openHtmlFRS102(const std::string& sFile, const std::string& staggingpath,
                                     const std::string& soutpath, const std::string& sDefcurrency) = 0;
  virtual std::string openHtml(const std::string& sFile, const std::string& staggingpath,
                               const std::string& soutpath, const std::string& sDefcurrency) = 0;
};
using HtmlConverterFactory = std::function<std::unique_ptr<HtmlConverter>()>;

// The iXBRL viewer (`HTMLviewer`).
class HTMLviewer {
 public:
  virtual ~HTMLviewer() = default;
  virtual void Unload() = 0;
  // Shows the document at `path` (the viewer's `fg`), not modal.
  virtual void Show(const std::string& path) = 0;
};

// A viewer that records what it was asked, for tests and for a program without one.
class RecordingViewer : public HTMLviewer {
 public:
  void Unload() override { calls.emplace_back("unload"); }
  void Show(const std::string& path) override { calls.push_back("show " + path); }
  std::vector<std::string> calls;
};

// The file name for year-end `yearCode` ("ddmmyy") and the accounts standard code:
// "yyyy-mm-dd " + code + ".tmp". A two-digit year from 50 is of the 1900s, below 50 of
// the 2000s, as for every six-digit date of the client files. Throws AppError 5 for a
// year code that is not six digits.
std::string HtmlAccountsFileName(const std::string& yearCode, const std::string& standardCode);

// Whether `name` is a work file that writing and converting the HTML accounts leave in
// the client folder: an `HtmlAccountsFile` ("yyyy-mm-dd " + code + ".tmp", for the
// codes the writer gives), a conversion's work file ("FRS102FA.tmp1" and the others,
// "FA.tmp1" and the others) or a staging file left by a conversion that did not finish
// ("1" + an iXBRL document's name). The documents themselves are not work files.
bool IsConversionWorkFile(const std::string& name);

// Deletes the conversion work files of a client folder (they are kept until the client
// is closed, so that the accounts can be converted again meanwhile); files that cannot
// be deleted are left as they are.
void DeleteConversionWorkFiles(const std::string& clientFolder);

// The lines of the head template: its text cut at every line feed, a carriage return
// before a line feed dropped with it, and no empty line after a final line feed.
std::vector<std::string> HeadTemplateLines(const std::string& text);

class HtmlAccountsWriter {
 public:
  HtmlAccountsWriter(TagState& tags, formatting::FormattingState& formatting, const formatting::FormedPages& pages,
                     formatting::PageViewHooks& pageView, const clientstore::ClientState& client,
                     HtmlConverterFactory converters, HTMLviewer& viewer)
      : tags_(tags),
        formatting_(formatting),
        pages_(pages),
        pageView_(pageView),
        client_(client),
        converters_(std::move(converters)),
        viewer_(viewer) {}

  // `WriteHtmlAccounts`: writes the file, converts it and shows the result. Returns at
  // once while a run is under way (a conversion shows dialogs of its own, during which
  // the user may ask again). Every failure ends in a message.
  void WriteHtmlAccounts();

  bool HtmlWriteBusy = false;

  // The iXBRL document the last conversion wrote, with the client, year and format it is
  // of (all empty before the first); the filer hand-off names it for that format only.
  struct WrittenDocument {
    std::string ClientRef, YearCode, Format, Path;
  };
  const WrittenDocument& LastDocument() const { return lastDocument_; }

 private:
  void Run();
  // Writes the file; false (after its message) when it could not be written.
  bool WriteFile(const std::vector<std::string>& head, const std::string& path);
  void Message(const std::string& prompt, const std::string& title);

  TagState& tags_;
  formatting::FormattingState& formatting_;
  const formatting::FormedPages& pages_;
  formatting::PageViewHooks& pageView_;
  const clientstore::ClientState& client_;
  HtmlConverterFactory converters_;
  HTMLviewer& viewer_;
  WrittenDocument lastDocument_;
};

}  // namespace tagging
