#pragma once
// The small routines that several conversion steps share: the conversion error
// report, the repair of table rows while the input is rewritten as XHTML, the test
// that a file holds something, the text an anchor shows, and the two fact hooks.

#include <string>
#include <string_view>

#include "core/Error.h"
#include "ixbrl/ConversionState.h"
#include "ixbrl/ConversionUi.h"

namespace ixbrl {

// Reports `error` of `procedure` (at `lineNumber`, 0 when unknown) in a message box
// with `buttons` and the critical icon; stores the answer as text in ErrorAnswer and
// returns it. Every error is shown with its own text. When showing the box fails, a
// plain OK box names the error and the procedure instead and the answer is 0.
int ShowConversionError(ConversionState& state, ConversionUi& ui, const std::string& procedure,
                        int buttons, const core::AppError& error, long lineNumber = 0);

// Opens a missing row start before the cells of a table line and closes the last row
// before the table's end; removes every nowrap="true". `line` receives the result too.
std::string RepairTableRow(std::string& line, const std::string& previousLine);

// Writes a work file of a conversion: scratch that the conversion itself deletes, so it
// is written without waiting for the disk. Its name is fixed in the client folder,
// which other users may write: it is opened as core::OpenWorkFile opens such files,
// never through a link or into a file another name reaches. A failure throws AppError.
void WriteScratchFile(const std::string& path, std::string_view bytes);

// Renames `from` over `to` in one step, so that `to` is either the old file or the new
// one. A failure throws AppError.
void RenameOver(const std::string& from, const std::string& to);

// True when the file exists and holds at least one byte; every error gives false.
bool FileHasContent(const std::string& path);

// The text shown by the first anchor of a line (between its ">" and the next "</a>"),
// or, in a line with no anchor, between the first ">" and the next "</a>"; empty when
// there is no such text.
std::string GetAnchorText(const std::string& line);

// Hooks around a fact's tags; they add nothing.
std::string GetFactPrefix(std::string& value, std::string& elementName);
std::string GetFactSuffix(std::string& value, std::string& member, size_t& position);

// Every occurrence of `from` in `text` replaced by `to`, left to right.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);

}  // namespace ixbrl
