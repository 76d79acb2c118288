#pragma once
// Painting one row of a list window, on the window or on the printer, and the one
// word-wrapping text drawer that the list rows, the formed lines and the row measuring
// share. Positions are twips; a row is drawn from the screen's answers to cell-text
// requests, with a few answers drawn specially: "-" a rule, "=" a double rule, "TicK" a
// tick mark, the currency sign standing right in its column.

#include <optional>
#include <string>

#include "listwin/Contract.h"
#include "platform/Surface.h"

namespace listwin {

// The font of a font set entry as a surface takes it.
platform::FontSpec FontSpecOf(const core::FontSetEntry& entry);
// `font` with a cell style code applied: 1 to 7 switch on bold (1), underline (2) and
// italic (4), never off; 8 to FontSetCount + 5 give the whole font set code - 5 (its
// colour is the caller's to take); any other code leaves the font as it is.
platform::FontSpec StyledFont(const core::FontState& fonts, platform::FontSpec font, int code);
// Gives picture DrawPicIndex of the current window the font and colour of font set
// ActiveFontSet (`ApplyCellFont`).
void ApplyCellFont(ListContext& ctx);

// The surface of picture `index` (0 grid, 3 subtitle) of the current window; null when
// the window has not been created.
platform::Surface* PictureSurface(ListContext& ctx, int index);

// The height in twips of row r of the current window: the layout line (slot 12), the
// page row (13), the row store's Geth (above 13), or the slot's row height.
int RowHeight(ListContext& ctx, int r);
// `AddRowHeight`: y grows by the height of row r of the current window.
void AddRowHeight(ListContext& ctx, int r, int& y);
// The heights of rows from..to of the current window added up (0 when to < from); one
// multiplication for rows of one height.
int RowsHeight(ListContext& ctx, int from, int to);

// Draws row CurRow of the window in WinSlot (row 0 the headings, negative rows the
// control rows of a data schedule), cell by cell from cell-text requests. Fills
// LineCells and CellAttrs of the row. Never clears the row's background.
// While painting on screen it notes the widest text of each column in the window's
// cellTextWidth (not in the client Database window, whose texts wrap).
void PaintRow(ListContext& ctx);
// PaintRow with the row's top at `top` twips of picture DrawPicIndex instead of where
// the grid's rows put it (a control row in the subtitle panel); nullopt is PaintRow.
void PaintRowAt(ListContext& ctx, std::optional<int> top);

// The text cell (row, col) of the current window shows, row not 0: the screen's answer,
// with the posting entries' six-digit dates (slot 5, column 1) as dd.mm.yy.
std::string ShownCellText(ListContext& ctx, int row, int col);

// Draws (draw true) or only measures `text` word-wrapped into `width` twips on `target`
// (the printer while PrintingOn is 1), from CellX at DrawY, lines WrapLineHeight apart.
// Leaves the number of lines in WrapLineCount and, when drawing, DrawY at the last line.
void DrawWrappedText(ListContext& ctx, platform::Surface& target, std::string text, int width, bool draw);

// The Database row in LineCells measured in font set 1: the tallest cell wrapped to its
// column plus two pixels, at least the line height of font set 1 (twips).
int MeasureRowCells(ListContext& ctx);

}  // namespace listwin
