// Writes the demo client's accounts format from its source:
//   tavora_formatgen SOURCE CLIENT_FOLDER YEAR_FILE CLIENT_REF
// A YEAR_FILE of "-" leaves the year's list of formats as it is. Sources a source
// reuses are read from the folder of SOURCE.
#include <filesystem>
#include <iostream>

#include "FormatSource.h"
#include "core/Error.h"
#include "core/Files.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: tavora_formatgen SOURCE CLIENT_FOLDER YEAR_FILE CLIENT_REF\n";
    return 2;
  }
  try {
    std::string folder = argv[2];
    if (folder.empty() || folder.back() != '/') folder += '/';
    // The demo program's accounts character width (twips).
    const std::string sourceFolder = std::filesystem::path(argv[1]).parent_path().string();
    const demo::SourceReader read = [&](const std::string& name) {
      return core::ReadWholeFile(sourceFolder.empty() ? name : sourceFolder + "/" + name);
    };
    const demo::FormatSource source = demo::ParseFormatSource(core::ReadWholeFile(argv[1]), 100, read);
    const std::string yearFile = argv[3];
    demo::WriteDemoFormat(source, folder, yearFile == "-" ? "" : yearFile, argv[4]);
  } catch (const core::AppError& e) {
    std::cerr << argv[1] << ": " << e.text() << "\n";
    return 1;
  }
  return 0;
}
