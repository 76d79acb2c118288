#pragma once
// The demo format generator: reads a readable description of a format (its record and
// each layout line by line) and writes the format file, the layout files and the
// format's row in the year's format table with the program's own writers, so that the
// demo client's accounts are made exactly as the program would store them.
//
// Source text, one item a line; "#" starts a comment line, blank lines are skipped:
//
//   format NAME                       the format file NAME.F
//   description: text                 any "key: value" line sets a field of the item above
//   layout NAME                       a layout NAME.L, entered in the format in order
//   reuse NAME                        the layout NAME of a reused source (format key
//                                     "reuses"), entered here and not written again
//   lines:                            the layout's lines follow, one source line each:
//   ~                                 an empty layout line
//   2b: Turnover | 3: <NTURN> | 4: -C1:4
//                                     cells "column[marks]: text" joined by " | "; marks:
//                                     b bold, u underline, i italic (the cell style),
//                                     r other side, c centre (the cell format), $ the
//                                     currency sign before the figure; "£" in a text
//                                     stands for the currency sign, and "¬" joins a
//                                     cell's text to its tags as the layout files
//                                     hold them ("Turnover¬path#uk-core_X#Y=CY#F").
//
// Format keys: description, continuation, roundings, comparative-mode, figure-mode,
// note-letters (upper or lower), reuses (another source, read through the reader, whose
// layouts "reuse" may name). Layout keys: description, column (1-4), page (the
// page type letter), headers (header lines), font (font set), test (test formula),
// columns (standard and comparative), widths (characters of columns 1 ..).
//
// Every error throws core::AppError naming the source line.

#include <functional>
#include <string>
#include <vector>

#include "formatting/FormatFiles.h"

namespace demo {

struct FormatSource {
  formatting::FormatFile Format;                 // the record and its entries
  std::vector<formatting::LayoutFile> Layouts;   // the layouts it writes, in order (reused ones not)
};

// The text of another source named in a source ("reuses").
using SourceReader = std::function<std::string(const std::string& name)>;

// Parses the source text; `accountsCharWidth` converts the widths given in characters.
FormatSource ParseFormatSource(const std::string& text, int accountsCharWidth, const SourceReader& readSource = {});

// Writes NAME.F and every layout file into `folder` (ending in "/"), then lists the
// format in the main year file `yearFile` of that folder (unless `yearFile` is empty) (replacing a row of the same
// name, else adding one) with LastFormat on it. Running it again writes the same bytes.
void WriteDemoFormat(const FormatSource& source, const std::string& folder, const std::string& yearFile,
                     const std::string& clientRef);

}  // namespace demo
