// Makes the demo practice's letter template "Letter Template 1.docx" from its readable
// source with the program's own document writer:
//   make_letter_template letter_template_source.txt "../program/Letter Template 1.docx"
// Each source line is a paragraph; "# " starts a comment line and "* " a bold heading.

#include <fstream>
#include <iostream>
#include <string>

#include "core/Error.h"
#include "platform/Word.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_letter_template <source.txt> <template.docx>\n";
    return 2;
  }
  std::ifstream source(argv[1]);
  if (!source) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 1;
  }
  platform::word::Document document;
  platform::word::Font body;
  body.Name = "Arial";
  body.Size = 11;
  bool first = true;
  std::string line;
  while (std::getline(source, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("# ") || line == "#") continue;
    const bool heading = line.starts_with("* ");
    if (heading) line = line.substr(2);
    if (!first) document.TypeText("\r\n");
    first = false;
    document.SelectionFont = body;
    document.SelectionFont.Bold = heading;
    document.TypeText(line);
  }
  try {
    document.Save(argv[2]);
  } catch (const core::AppError& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return 0;
}
