/*
 * Finds the client folders below a data path and prepares them for the picker and for the client
 * list. The picker side narrows the references by a typed prefix and accepts a typed text only if
 * it names a listed folder. The list side reads each client's control file and packs reference,
 * year-end and name into one text line with fixed columns. Sorting and cell display later cut
 * those lines at the same offsets, so the column widths must change together.
 */
#include "clientstore/ClientList.h"

#include <algorithm>
#include <filesystem>

#include "clientstore/ClientFiles.h"
#include "core/Ascii.h"
#include "core/Error.h"
#include "core/Paths.h"

namespace clientstore {
namespace {

std::string Upper(std::string s) {
  for (char& ch : s) ch = core::AsciiUpper(ch);
  return s;
}

// The prefix of a filtering text, or nothing when the text does not filter.
std::optional<std::string> PrefixOf(const std::string& comboText) {
  // "ab*" and "ab?" both give the prefix "AB". A lone "*" has no prefix before it and so does not
  // filter.
  std::string text = Upper(comboText);
  if (text.size() > 1 && (text.back() == '*' || text.back() == '?')) return text.substr(0, text.size() - 1);
  return std::nullopt;
}

// Lines may be shorter than a column's start, where a plain substr would throw; here the cell is
// simply empty.
std::string Substr(const std::string& s, size_t from, size_t count) {
  return from < s.size() ? s.substr(from, count) : std::string();
}

}  // namespace

std::vector<std::string> ClientRefsIn(const std::string& clientDataPath) {
  std::vector<std::string> refs;
  std::error_code ec;
  // Uses the error-code forms, so a folder that is missing or cannot be read ends the loop without
  // throwing, and the references found so far are returned.
  for (std::filesystem::directory_iterator it(clientDataPath, ec), end; !ec && it != end; it.increment(ec)) {
    // Kept apart from the loop's own error, so an entry whose type cannot be read is skipped and
    // does not end the listing.
    std::error_code typeError;
    if (!it->is_directory(typeError)) continue;
    std::string name = it->path().filename().string();
    // Opening upper-cases what is typed or chosen, so a folder whose name has small
    // letters could be listed but never opened: it is not offered.
    if (core::IsValidClientRef(name) && name == Upper(name)) refs.push_back(name);
  }
  std::sort(refs.begin(), refs.end());
  return refs;
}

std::vector<std::string> PickerListing(const std::vector<std::string>& clientRefList, const std::string& comboText) {
  std::optional<std::string> prefix = PrefixOf(comboText);
  std::vector<std::string> listed;
  for (const std::string& ref : clientRefList) {
    if (ref.empty()) continue;
    // The reference must be longer than the prefix: "AB*" lists "ABC" but not "AB" itself.
    if (prefix && !(ref.size() > prefix->size() && Upper(ref).compare(0, prefix->size(), *prefix) == 0)) continue;
    listed.push_back(ref);
  }
  std::sort(listed.begin(), listed.end());
  return listed;
}

// Returns the text as typed, wildcard included, for use in the caption and the message; an empty
// result means no filter.
std::string ClientListFilterOf(const std::string& comboText) {
  return PrefixOf(comboText) ? comboText : std::string();
}

std::optional<std::string> PickerChoice(const std::vector<std::string>& clientRefList, const std::string& comboText) {
  // Folder names are case-sensitive here: only a reference that names its folder
  // exactly may be opened, so the typed text is matched after upper-casing, not the
  // folder names.
  std::string text = Upper(comboText);
  if (!core::IsValidClientRef(text)) return std::nullopt;
  if (std::find(clientRefList.begin(), clientRefList.end(), text) == clientRefList.end()) return std::nullopt;
  return text;
}

std::string ClientListLine(const std::string& ref, const std::string& yearCode, const std::string& name) {
  std::string line = ref;
  // Pads a short reference and cuts a long one, so that the year always starts at offset 8 and the
  // name at 14.
  line.resize(8, ' ');
  std::string year = yearCode;
  year.resize(6, ' ');
  return line + year + name;
}

std::vector<std::string> ClientListLines(const std::string& clientDataPath, std::vector<std::string> clientRefs,
                                         int maxYears) {
  // The list is taken by value, so sorting leaves the caller's order alone. References equal in
  // their first eight characters keep their order.
  std::stable_sort(clientRefs.begin(), clientRefs.end(),
                   [](const std::string& a, const std::string& b) { return a.substr(0, 8) < b.substr(0, 8); });
  std::vector<std::string> lines;
  for (const std::string& ref : clientRefs) {
    // Tested before the reference becomes part of a path.
    if (!core::IsValidClientRef(ref)) continue;
    try {
      ClientControl control =
          ReadClientControlFile(core::ClientFilePath(clientDataPath, ref, kClientControlFile), maxYears);
      // Years are held oldest first, so the element at YearCount is the latest year held, which
      // need not be the current one.
      lines.push_back(ClientListLine(ref, control.YearCodes[control.YearCount], control.ClientName));
    } catch (const core::AppError&) {
      // No readable control file: not a client to list.
    }
  }
  return lines;
}

std::string ClientListCell(const std::string& line, int column) {
  switch (column) {
    case 1: return Substr(line, 0, 8);
    case 2: return Substr(line, 8, 6);
    case 3: return Substr(line, 14, std::string::npos);
    default: return {};
  }
}

// Sorts by month, then day, and ignores the year: "311299" has the key "1231" and comes after
// "050401" with "0405". Lines with the same month and day keep the order they had.
void SortClientListByMonth(std::vector<std::string>& lines) {
  auto key = [](const std::string& line) { return Substr(line, 10, 2) + Substr(line, 8, 2); };
  std::stable_sort(lines.begin(), lines.end(),
                   [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
}

std::string ClientListCaption(const std::string& filter) {
  return filter.empty() ? "Client list" : "Client list for " + filter;
}

std::string NoClientsMessage(const std::string& filter) {
  return filter.empty() ? "There are no clients" : "There are no clients for " + filter;
}

}  // namespace clientstore
