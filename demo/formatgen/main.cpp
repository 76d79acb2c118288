// Writes the demo client's accounts format from its source:
//   tavora_formatgen SOURCE CLIENT_FOLDER YEAR_FILE CLIENT_REF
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
    const demo::FormatSource source = demo::ParseFormatSource(core::ReadWholeFile(argv[1]), 100);
    demo::WriteDemoFormat(source, folder, argv[3], argv[4]);
  } catch (const core::AppError& e) {
    std::cerr << argv[1] << ": " << e.text() << "\n";
    return 1;
  }
  return 0;
}
