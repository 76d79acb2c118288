#pragma once
// What the client picker and the client list show: the clients under the client data
// path, the picker's prefix filter and its check of a typed reference, and the rows
// of the client list (reference, latest year-end, name). The windows themselves only
// display these.

#include <optional>
#include <string>
#include <vector>

namespace clientstore {

// The clients of a data path: the names of its subfolders that can be client
// references (1 to 8 capital letters or digits, which also leaves out every name with
// "-" and every name with small letters, which opening could not find), sorted. A missing or unreadable data path gives none.
std::vector<std::string> ClientRefsIn(const std::string& clientDataPath);

// The picker's list for the text in its box: a text longer than one character that
// ends in "*" or "?" lists only the references longer than the rest of it that begin
// with it (compared in upper case); any other text lists them all. Sorted.
std::vector<std::string> PickerListing(const std::vector<std::string>& clientRefList, const std::string& comboText);

// ClientListFilter: the text as typed when it filters the list as above, else empty.
std::string ClientListFilterOf(const std::string& comboText);

// "OK" in the picker: the text in upper case when it is exactly one of the listed
// references, else nothing (the picker then shows "Client folder not found", titled
// with the typed text, and stays).
std::optional<std::string> PickerChoice(const std::vector<std::string>& clientRefList, const std::string& comboText);

// One row of the client list: the reference padded to 8 characters, the year code
// "ddmmyy" of the client's last held year, then the client's name.
std::string ClientListLine(const std::string& ref, const std::string& yearCode, const std::string& name);

// The rows of the client list, sorted by reference; a client whose control file
// cannot be read is left out without a message.
std::vector<std::string> ClientListLines(const std::string& clientDataPath, std::vector<std::string> clientRefs,
                                         int maxYears);

// The text of cell `column` (1 reference, 2 year-end as stored, 3 name) of a row.
std::string ClientListCell(const std::string& line, int column);

// Sort-by-month: by the month, then the day, of the year-end (the year is not part
// of the key); rows with the same key keep their order.
void SortClientListByMonth(std::vector<std::string>& lines);

// The window's caption and the message shown instead of an empty list.
std::string ClientListCaption(const std::string& filter);
std::string NoClientsMessage(const std::string& filter);

}  // namespace clientstore
