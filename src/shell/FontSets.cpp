#include "shell/FontSets.h"

#include <algorithm>
#include <cmath>

#include "core/Error.h"
#include "core/FixedRecord.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/TextFile.h"
#include "formatting/PagingEngine.h"
#include "shell/SettingsFiles.h"

namespace shell {

const char* const kStandardFontSetNames[6] = {"Standard Data", "Standard Accounts", "Headings",
                                              "Sub-headings",  "Mild condensed",    "Very condensed"};

namespace {

int SetInUse(ProgramState& state) {
  int16_t& code = state.settings.SpecialCodes[1];
  if (code < 1 || code > 9) code = 1;
  return code;
}

void WriteNamesFile(const ProgramState& state) {
  core::TextFileWriter w;
  w.Number(static_cast<long long>(state.fonts.FontSetCount()));
  for (int k = 1; k <= state.fonts.FontSetCount(); ++k) w.Line(state.fonts.FontSetNames[k]);
  w.Save(core::JoinPath(state.ProgramFolder, kFontSetNamesFile));
}

// Grows FontSets to 0..FontSetCount, each new entry a copy of the one before.
void FillEntriesToCount(FontState& fonts) {
  size_t wanted = static_cast<size_t>(fonts.FontSetCount()) + 1;
  while (fonts.FontSets.size() < wanted) fonts.FontSets.push_back(fonts.FontSets.back());
  fonts.FontSets.resize(wanted);
}

// A set has at least the six standard entries; missing descriptions get theirs.
void RaiseToSixEntries(FontState& fonts) {
  if (fonts.FontSetCount() >= 6) return;
  fonts.FontSetNames.resize(7);
  for (int k = 1; k <= 6; ++k)
    if (fonts.FontSetNames[k].empty()) fonts.FontSetNames[k] = kStandardFontSetNames[k - 1];
  fonts.FontSetNamesChanged = 1;
}

}  // namespace

std::string FontSetFileName(int set) { return "CFF." + std::to_string(set); }

void LoadFontSetNames(ProgramState& state) {
  std::string path = core::JoinPath(state.ProgramFolder, kFontSetNamesFile);
  if (!core::FileExists(path)) {
    state.fonts.FontSetNames.assign(1, std::string());
    for (const char* name : kStandardFontSetNames) state.fonts.FontSetNames.emplace_back(name);
    WriteNamesFile(state);
  }
  core::TextFileReader r = core::TextFileReader::FromFile(path, core::kSettingsFileLimit);
  auto count = r.Integer(0, kMaxFontSetEntries);
  if (!count) return;
  if (static_cast<size_t>(*count) > r.LinesLeft())
    throw core::AppError(core::kErrDamagedFile,
                         "Damaged file " + path + ": it declares " + std::to_string(*count) +
                             " font-set names but holds fewer");
  std::vector<std::string> names(1);
  for (long long k = 1; k <= *count; ++k) names.push_back(*r.Line());
  state.fonts.FontSetNames = std::move(names);
  if (!r.AtEnd()) ReadOlderSettingsBlock(r, state);
}

std::vector<FontSetEntry> ReadFontSetFile(const std::string& bytes, const std::string& name) {
  core::RecordReader r(bytes, name);
  int count = r.I16();
  if (count < 0 || count > kMaxFontSetEntries)
    throw core::AppError(core::kErrDamagedFile, "Damaged file " + name + ": count " + std::to_string(count));
  std::vector<FontSetEntry> entries;
  entries.reserve(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    FontSetEntry e;
    e.WidthCode = r.U8();
    e.PrinterCorrection = r.I16();
    e.ReservedChar = r.U8();
    e.LineHeight = r.I16();
    e.FontName = r.Counted();
    e.SecondFontName = r.Counted();
    e.Bold = r.I16();
    e.Italic = r.I16();
    e.Underline = r.I16();
    e.ReservedInt = r.I16();
    e.FontSize = r.I16();
    e.Colour = r.I32();
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string FontSetFileBytes(const FontState& fonts) {
  core::RecordWriter w;
  w.I16(static_cast<int16_t>(fonts.FontSetCount()));
  for (int k = 1; k <= fonts.FontSetCount(); ++k) {
    const FontSetEntry& e = fonts.FontSets[k];
    w.U8(e.WidthCode);
    w.I16(e.PrinterCorrection);
    w.U8(e.ReservedChar);
    w.I16(e.LineHeight);
    w.Counted(e.FontName);
    w.Counted(e.SecondFontName);
    w.I16(e.Bold);
    w.I16(e.Italic);
    w.I16(e.Underline);
    w.I16(e.ReservedInt);
    w.I16(e.FontSize);
    w.I32(e.Colour);
  }
  return w.Bytes();
}

bool ReadFontSetInto(const std::string& programFolder, int set, FontState& fonts) {
  std::string path = core::JoinPath(programFolder, FontSetFileName(set));
  if (!core::ProbeFile(path).found) return false;
  std::string bytes = core::ReadWholeFile(path, core::kFontSetFileLimit);
  // An empty file (a write cut short, say) and a set without a single entry have
  // nothing to copy the others from: both count as missing.
  if (bytes.empty()) return false;
  std::vector<FontSetEntry> entries = ReadFontSetFile(bytes, path);
  if (entries.empty()) return false;
  int count = static_cast<int>(entries.size());
  if (count > fonts.FontSetCount()) fonts.FontSetNames.resize(static_cast<size_t>(count) + 1);
  fonts.FontSets.resize(static_cast<size_t>(fonts.FontSetCount()) + 1);
  for (int k = 1; k <= count; ++k) fonts.FontSets[k] = entries[k - 1];
  // Entries the file lacks repeat its last one, never an entry of another set.
  for (int k = count + 1; k <= fonts.FontSetCount(); ++k) fonts.FontSets[k] = fonts.FontSets[k - 1];
  return true;
}

void DeriveCharWidths(FontState& fonts, int twipsPerPixelX) {
  if (fonts.FontSets.size() > 1) fonts.DataCharWidth = CharWidthTwips(fonts.FontSets[1].WidthCode, twipsPerPixelX);
  if (fonts.FontSets.size() > 2)
    fonts.AccountsCharWidth = CharWidthTwips(fonts.FontSets[2].WidthCode, twipsPerPixelX);
}

int16_t MeasuredLineHeight(platform::Surface& measure, const FontSetEntry& entry) {
  measure.SetFont(platform::FontSpec{entry.FontName, entry.FontSize, entry.Bold == -1, entry.Italic == -1,
                                     entry.Underline == -1});
  measure.SetForeColour(entry.Colour);
  const int height = measure.TextHeight("A");
  // The same 12-point line the accounts' paging takes for a set it cannot measure.
  if (height < 1) return formatting::kUnmeasuredLineHeight;
  return static_cast<int16_t>(std::min(height, 32767));
}

void PutFontSetInUse(FontState& fonts, platform::Surface& measure, int twipsPerPixelX) {
  DeriveCharWidths(fonts, twipsPerPixelX);
  for (size_t k = 1; k < fonts.FontSets.size(); ++k) {
    FontSetEntry& e = fonts.FontSets[k];
    if (e.LineHeight < 1) e.LineHeight = MeasuredLineHeight(measure, e);
  }
}

void LoadFontSet(ProgramState& state, listwin::Dialogs& dialogs, platform::Surface& measure, int twipsPerPixelX,
                 int helpId) {
  FontState& fonts = state.fonts;
  int set = SetInUse(state);
  if (!ReadFontSetInto(state.ProgramFolder, set, fonts)) {
    dialogs.ShowMessage("New File will be made", platform::kButtonsOk,
                        "Font Set " + std::to_string(set) + " not found", helpId);
    // Raised before the blanking, so that every entry of the new set gets its own
    // default rather than a copy of the one before.
    RaiseToSixEntries(fonts);
    BlankFontSet(fonts);
    fonts.FontSetChanged = 1;
    SaveFontSets(state);
  }
  PutFontSetInUse(fonts, measure, twipsPerPixelX);
}

void SaveFontSets(ProgramState& state) {
  FontState& fonts = state.fonts;
  RaiseToSixEntries(fonts);
  FillEntriesToCount(fonts);
  if (fonts.FontSetNamesChanged == 1) WriteNamesFile(state);
  if (fonts.FontSetChanged == 1)
    core::WriteFileAtomically(core::JoinPath(state.ProgramFolder, FontSetFileName(SetInUse(state))),
                              FontSetFileBytes(fonts));
  fonts.FontSetNamesChanged = 0;
}

void BlankFontSet(FontState& fonts) {
  fonts.FontSets.resize(static_cast<size_t>(fonts.FontSetCount()) + 1);
  for (size_t k = 1; k < fonts.FontSets.size(); ++k) {
    FontSetEntry& e = fonts.FontSets[k];
    e.FontName = e.SecondFontName = kDefaultFontName;
    e.Bold = e.Italic = e.Underline = 0;
    e.FontSize = 10;
    e.Colour = 7;
    // A height measured for the font the entry held would outlive that font: left at
    // 0, the entry is measured in its new font as the set comes into use.
    e.LineHeight = 0;
  }
  auto at = [&fonts](size_t k) -> FontSetEntry* { return k < fonts.FontSets.size() ? &fonts.FontSets[k] : nullptr; };
  if (auto* e = at(3)) {
    e->Bold = e->Italic = -1;
    e->FontSize = 12;
  }
  if (auto* e = at(4)) e->Bold = -1;
  if (auto* e = at(5)) e->FontSize = 8;
  if (auto* e = at(6)) e->FontSize = 7;
  if (auto* e = at(1)) e->WidthCode = 100;
  if (auto* e = at(2)) e->WidthCode = 100;
}

int16_t CharWidthTwips(uint8_t widthCode, int twipsPerPixel) {
  if (twipsPerPixel <= 0) twipsPerPixel = 15;
  twipsPerPixel = std::min(twipsPerPixel, 1440);
  // Column widths and page sizes are divided by this width: a width code that rounds
  // to no pixel at all (0 in a damaged file) still gives one pixel.
  double pixels = std::max(1.0, std::nearbyint(double(widthCode) / twipsPerPixel));
  return static_cast<int16_t>(pixels * twipsPerPixel);
}

}  // namespace shell
