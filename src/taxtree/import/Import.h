#pragma once
// The taxonomy importer: reads a taxonomy release folder (schemas; label, definition,
// reference and presentation linkbases; the reference schema's role types), finding
// each file by its name for the release date, and writes "TreecodesFRS102.sqlite" and
// "TreeViewFRS102.csv" into an output folder. From the UK-GAAP 2009-09-01 release it
// writes "Treecodes.sqlite" (the 2009 definition, element and label tables), the UK-GAAP
// tree control's "TreeViewUKGAAP.csv", and the UK-GAAP tables of
// "TavoraTag.sqlite" (element sets and tuples; the file's other tables are kept).
// Every file is written beside the old one and renamed over it only when the whole
// import has succeeded, so a failed import leaves the old files as they were.

#include <string>
#include <vector>

namespace taxtree::import {

inline constexpr const char* kDatabaseFileName = "TreecodesFRS102.sqlite";
inline constexpr const char* kTreeFileName = "TreeViewFRS102.csv";
// The UK-GAAP conversion's taxonomy database and the tag database it shares with the
// FRS 102 conversion.
inline constexpr const char* kUkGaapDatabaseFileName = "Treecodes.sqlite";
inline constexpr const char* kTagDatabaseFileName = "TavoraTag.sqlite";
inline constexpr const char* kUkGaapDate = "2009-09-01";
// The UK-GAAP tree control's tree file, in the format of the FRS 102 one.
inline constexpr const char* kUkGaapTreeFileName = "TreeViewUKGAAP.csv";
// The detailed profit-and-loss control's two tree files: one walk of the detailed
// presentation linkbase gives both, so an element has one line id in either.
inline constexpr const char* kDplTreeFileName = "TreeViewFRS102DPL.csv";
inline constexpr const char* kDplPictureTreeFileName = "TreeViewFRS102DPLProper.csv";
// The table that records the release and the file behind each table.
inline constexpr const char* kImportInfoTable = "ImportInfo";

struct ImportOptions {
  // The FRC release; empty: only the UK-GAAP release is imported.
  std::string releaseFolder;
  std::string outputFolder;
  // The release date as the file names carry it ("2014-09-01"); empty: taken from the
  // entry point's or the core schema's file name.
  std::string date;
  // Optional: a list of element ids (one a line) whose tree lines, and the lines above
  // them, get the minimum-set marker.
  std::string minimumSetFile;
  // Optional: the folders of the releases with dates of their own. Without one, its
  // tables stay empty (and without the detailed release no DPL tree file is written).
  std::string dplFolder;          // dpl-2013-10-01
  std::string dplFrcFolder;       // dpl-frc-2015-02-14
  std::string ukCountriesFolder;  // uk-countries-2009-09-01
  // Optional: the UK-GAAP 2009-09-01 release, for the UK-GAAP conversion's databases.
  std::string ukGaapFolder;
};

struct ImportReport {
  std::string date;  // of the FRC release; empty when only the UK-GAAP one was imported
  std::vector<std::string> lines;        // one a table, then the tree file's counts
  std::vector<std::string> emptyTables;  // tables left empty because their file is missing
  int treeLines = 0;
  int dplTreeLines = 0;
  int ukGaapTreeLines = 0;
  int deepLinesLeftOut = 0;    // tree lines deeper than 10, left out with their subtrees
  int cleanedCharacters = 0;   // "|", CR and LF in tree texts, written as blanks
  int unheldCharacters = 0;    // characters of tree texts outside Windows-1252, written as "?"
  std::string firstUnheld;     // the first of them and the line it stands in
};

// Runs the import. Throws core::AppError with a message naming the file and line when
// the release cannot be read (malformed XML, a locator naming no element, an arc naming
// an unknown label, no release files); the output folder is then unchanged. One import
// at a time writes into a folder: while one does, another throws AppError 55 naming the
// folder and writes nothing. The new tree files a killed run left are removed.
ImportReport ImportTaxonomy(const ImportOptions& options);

}  // namespace taxtree::import
