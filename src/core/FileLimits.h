#pragma once
// The largest file of each kind that the system reads. A file beyond its kind's limit
// cannot be one the system or an installation wrote, so its reader refuses it as a
// damaged file before reading it: a damaged or hostile file can then take no more
// memory than a small multiple of the largest real file of its kind.
//
// Binary limits follow from the record sizes and the capacities fixed at start-up,
// with headroom for the bytes an older, longer content may leave after the last
// record; text limits from the number of lines a file holds, with room for long lines.

#include <cstdint>

namespace core {

inline constexpr std::uint64_t kKilobyte = 1024;
inline constexpr std::uint64_t kMegabyte = 1024 * kKilobyte;

// Any 16-bit count (an entry capacity from the settings, an account code, a length).
inline constexpr std::uint64_t kLargestCount16 = 32767;

// --- Text files ---------------------------------------------------------------------

// Base settings, settings, font-set names (with an older settings block), session and
// client-creator files: at most a few hundred short lines and one user table.
inline constexpr std::uint64_t kSettingsFileLimit = 1 * kMegabyte;

// Client control file: the client's name and two lines for each of at most 20 years.
inline constexpr std::uint64_t kClientControlFileLimit = 1 * kMegabyte;

// Client settings file: about sixty short values.
inline constexpr std::uint64_t kClientSettingsFileLimit = 1 * kMegabyte;

// Currency codes file: one three-letter code a line, a few hundred codes at most; the
// choice list keeps every line, so this limit is kept small.
inline constexpr std::uint64_t kCurrencyCodesFileLimit = 64 * kKilobyte;

// Database file: five lines for each of at most 199 entries; 16 MB leaves some 80 KB
// to every entry's title and text.
inline constexpr std::uint64_t kDatabaseFileLimit = 16 * kMegabyte;

// Trial-balance summary file: one line of a code and an amount (some 30 characters)
// for each account code.
inline constexpr std::uint64_t kTBSummaryFileLimit = kLargestCount16 * 32 * 4;

// Save journal: a line for each of the few files of a year that a save replaces.
inline constexpr std::uint64_t kSaveJournalFileLimit = 64 * kKilobyte;

// The suite's registry settings: a handful of keys and paths.
inline constexpr std::uint64_t kRegistryFileLimit = 1 * kMegabyte;

// Tag copy buffer "TagStore.cbt": one tag, which lives in a layout cell, so is no longer
// than a layout line of 32767 bytes.
inline constexpr std::uint64_t kTagStoreFileLimit = 64 * kKilobyte;

// Taxonomy tree files: a line of eight short fields (the label the longest, a few
// hundred characters) for each element and heading of the taxonomy, some tens of
// thousands of lines; the builders keep a node for every line.
inline constexpr std::uint64_t kTreeFileLimit = 16 * kMegabyte;

// A transfer's CSV source: at most 32767 lines (a 16-bit row count), each of a bank or
// ledger export's few columns; 16 MB leaves 500 bytes to every line.
inline constexpr std::uint64_t kTransferCsvFileLimit = 16 * kMegabyte;

// --- Master clients from the download server -----------------------------------------

// The list of master clients "MCdates.txt": two short lines for each master client.
inline constexpr std::uint64_t kMasterClientListFileLimit = 1 * kMegabyte;

// A master-client package: the files of one template client folder (its formats and
// layouts, a year's client files), some megabytes in all; the package holds at most
// one record a file, and no client folder holds more files than a 16-bit count.
inline constexpr std::uint64_t kMasterPackageFileLimit = 64 * kMegabyte;
inline constexpr std::uint64_t kMasterPackageRecordLimit = kLargestCount16;

// The update report MC + "-Updates.txt": its date, then a line of seven short fields
// for each update, one grid row each; at most 32767 rows of some 120 bytes.
inline constexpr std::uint64_t kMasterUpdateRowLimit = kLargestCount16;
inline constexpr std::uint64_t kMasterUpdateReportFileLimit = 4 * kMegabyte;

// This installation's state of a report, MC + "-UpdatesUser.cdb": eleven numbers, then
// for each report row its File and This update (taken from the report's line) and a
// status, so a few bytes a row beyond the report itself.
inline constexpr std::uint64_t kMasterUpdateStateFileLimit = kMasterUpdateReportFileLimit + 1 * kMegabyte;

// --- Fixed-record files -------------------------------------------------------------

// Code list: one record of at most 48 bytes for each account code.
inline constexpr std::uint64_t kCodeListFileLimit = kLargestCount16 * 48 * 2;

// Main year file: every section full (150 calculation lines of 41 bytes, 40 formats of
// 70, an entry capacity of 32767 records of 56, 250 schedules of 32, 3000 ledger lines
// of 10, 32767 trailer values), its counts and fixed words; four times that.
inline constexpr std::uint64_t kLargestMainYearFile =
    2 + 150 * 41 + 2 + 40 * 70 + 3 * 2 + 2 + kLargestCount16 * 56 + 2 + 14 * 2 + 2 + 250 * 32 + 2 +
    3000 * 10 + 2 + kLargestCount16 * 2;
inline constexpr std::uint64_t kMainYearFileLimit = 4 * kLargestMainYearFile;

// Schedule file (and ledger posting file): at most an entry capacity of 56-byte records.
inline constexpr std::uint64_t kScheduleFileLimit = kLargestCount16 * 56 * 2;

// Font-set file: up to a thousand entries of 24 bytes and two font face names, which
// are short; 1 MB gives every entry a kilobyte.
inline constexpr std::uint64_t kFontSetFileLimit = 1 * kMegabyte;

// Format file: a 70-byte format record, a count and at most 150 contents records of 168.
inline constexpr std::uint64_t kFormatFileLimit = 4 * (70 + 2 + 150 * 168);

// Layout file: version, page settings and count, at most 250 lines of at most 32767
// bytes each with their lengths, the contents record and two rounding items; twice that.
inline constexpr std::uint64_t kLargestLayoutFile = 2 + 57 + 2 + 250 * (2 + kLargestCount16) + 168 + 2 + 8 + 2;
inline constexpr std::uint64_t kLayoutFileLimit = 2 * kLargestLayoutFile;

// Saved-accounts document: the format record, 150 contents records, and at most the
// 2000 formed lines of the accounts section, each of at most 32767 bytes.
inline constexpr std::uint64_t kSavedAccountsFileLimit =
    70 + 2 + 150 * 168 + 2 + 2000 * (2 + kLargestCount16) + 1 * kMegabyte;

// Any other file read whole: no file of the system comes near it.
inline constexpr std::uint64_t kAnyFileLimit = 128 * kMegabyte;

}  // namespace core
