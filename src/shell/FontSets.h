#pragma once
// Font sets: the names file "CFF.0" (text: a count and one description a line, maybe
// followed by an older settings block) and the font-set files "CFF.1" to "CFF.9"
// (binary, little-endian: a 16-bit count, then the entry records back to back).

#include <string>

#include "listwin/Dialogs.h"
#include "platform/Surface.h"
#include "shell/ProgramState.h"

namespace shell {

inline constexpr const char* kFontSetNamesFile = "CFF.0";
// The face of the start window, given to every entry of a blank set.
inline constexpr const char* kDefaultFontName = "Tahoma";

// Most entries a font set may hold; far above any real set, low enough that a damaged
// count cannot make the program allocate without bound.
inline constexpr int kMaxFontSetEntries = 1000;

// The six standard descriptions of entries 1 to 6.
extern const char* const kStandardFontSetNames[6];

// "CFF." and the set number.
std::string FontSetFileName(int set);

// Reads the names file, writing it with the six standard descriptions when missing,
// and reads an older settings block when lines follow the names.
void LoadFontSetNames(ProgramState& state);

// Reads the font-set file named by special code 1 (made from the defaults, with the
// message "New File will be made", when missing, empty or without a record) and puts it
// into use (PutFontSetInUse, measuring on `measure`).
void LoadFontSet(ProgramState& state, listwin::Dialogs& dialogs, platform::Surface& measure, int twipsPerPixelX,
                 int helpId);

// Reads the font-set file of `set` into `fonts` as LoadFontSet reads the set in use: its
// entries replace entries 1..count, a longer set adds empty descriptions, and entries
// above a shorter set's count repeat its last entry. False, with `fonts` unchanged,
// when the file is missing or holds no entry; throws core::AppError for a damaged file,
// with `fonts` unchanged.
bool ReadFontSetInto(const std::string& programFolder, int set, FontState& fonts);

// DataCharWidth and AccountsCharWidth from the width codes of entries 1 and 2.
void DeriveCharWidths(FontState& fonts, int twipsPerPixelX);

// The line height of an entry's font: the height of "A" in it, in twips, on `measure`
// (the surface keeps the entry's font and colour afterwards). A surface that gives no
// height at all yields a 12-point line, so the result is always positive.
int16_t MeasuredLineHeight(platform::Surface& measure, const FontSetEntry& entry);

// What every font set gets as it comes into use (read from its file, made blank or
// based on another): the two character widths, and every entry whose line height is
// not a height (0 until its font is chosen on the font-set screen, or below 0 in a
// damaged file) its measured one, so that nothing draws a line 0 twips high. A stored
// height is kept.
void PutFontSetInUse(FontState& fonts, platform::Surface& measure, int twipsPerPixelX);

// Writes the names file when its flag is set, and the file of the set in use when its
// flag is set.
void SaveFontSets(ProgramState& state);

// Every entry gets its default font, and no line height (0) until the set comes into
// use (PutFontSetInUse).
void BlankFontSet(FontState& fonts);

// A font-set file's bytes, and its reader (count and records; bytes after the last
// record are ignored). The reader throws core::AppError for a file too short for the
// records it declares.
std::string FontSetFileBytes(const FontState& fonts);
std::vector<FontSetEntry> ReadFontSetFile(const std::string& bytes, const std::string& name);

// Character column width in twips: the width code in twips rounded to whole pixels,
// a half going to the even neighbour; never less than one pixel, so never 0.
int16_t CharWidthTwips(uint8_t widthCode, int twipsPerPixel);

}  // namespace shell
