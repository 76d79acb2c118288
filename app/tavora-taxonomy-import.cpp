// tavora-taxonomy-import: builds the taxonomy database and the tree file from a
// taxonomy release folder.
//
//   tavora-taxonomy-import RELEASEFOLDER OUTPUTFOLDER [--date YYYY-MM-DD] [--minimum-set FILE]
//                          [--dpl FOLDER] [--dpl-frc FOLDER] [--uk-countries FOLDER]
//                          [--uk-gaap FOLDER]
//   tavora-taxonomy-import OUTPUTFOLDER --uk-gaap FOLDER
//
// Writes "TreecodesFRS102.sqlite" and "TreeViewFRS102.csv" into OUTPUTFOLDER (and, with
// the detailed profit-and-loss release, "TreeViewFRS102DPL.csv" and
// "TreeViewFRS102DPLProper.csv"); the releases with dates of their own are read each
// from its own folder. With --uk-gaap (the UK-GAAP 2009-09-01 release) it also writes
// "Treecodes.sqlite", the UK-GAAP tree control's "TreeViewUKGAAP.csv" and the UK-GAAP
// tables of "TavoraTag.sqlite", keeping that file's other tables; given alone with the
// output folder, it writes only those. Prints
// what it wrote, table by table. Exit codes: 0 written, 1 nothing was written (the
// reason, naming the file and line, on stderr), 2 a wrong command line.

#include <iostream>
#include <string>
#include <vector>

#include "core/Error.h"
#include "taxtree/import/Import.h"

int main(int argc, char** argv) {
  constexpr const char* kUsage =
      "usage: tavora-taxonomy-import RELEASEFOLDER OUTPUTFOLDER [--date YYYY-MM-DD] [--minimum-set FILE]\n"
      "                              [--dpl FOLDER] [--dpl-frc FOLDER] [--uk-countries FOLDER]\n"
      "                              [--uk-gaap FOLDER]\n"
      "       tavora-taxonomy-import OUTPUTFOLDER --uk-gaap FOLDER\n";
  taxtree::import::ImportOptions options;
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string* value = arg == "--date"           ? &options.date
                         : arg == "--minimum-set"  ? &options.minimumSetFile
                         : arg == "--dpl"          ? &options.dplFolder
                         : arg == "--dpl-frc"      ? &options.dplFrcFolder
                         : arg == "--uk-countries" ? &options.ukCountriesFolder
                         : arg == "--uk-gaap"      ? &options.ukGaapFolder
                                                   : nullptr;
    if (value && i + 1 < argc) {
      *value = argv[++i];
    } else if (!arg.empty() && arg[0] != '-') {
      folders.push_back(arg);
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  // One folder is the output folder alone, for the UK-GAAP release by itself.
  if (folders.size() != 2 && !(folders.size() == 1 && !options.ukGaapFolder.empty())) {
    std::cerr << kUsage;
    return 2;
  }
  if (folders.size() == 2) options.releaseFolder = folders[0];
  options.outputFolder = folders.back();
  try {
    taxtree::import::ImportReport report = taxtree::import::ImportTaxonomy(options);
    if (!report.date.empty()) std::cout << "Release " << report.date << "\n";
    for (const std::string& line : report.lines) std::cout << line << "\n";
    return 0;
  } catch (const core::AppError& e) {
    std::cerr << "tavora-taxonomy-import: " << e.text() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "tavora-taxonomy-import: " << e.what() << "\n";
    return 1;
  }
}
