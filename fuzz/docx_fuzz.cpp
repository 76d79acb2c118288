// Any bytes as a letter template (.docx) a user brings: as the file itself, and as the
// main document of a package packed around them. The reader either refuses the
// package with the program's error or reads its paragraphs; a change made to every
// paragraph then gives a package that reads again with as many paragraphs or more.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "platform/WordReader.h"
#include "support/BankWorkbook.h"

namespace {

using platform::word::DocxPackage;
using platform::word::TextReplacement;

void ReadAndEdit(const std::string& bytes) {
  try {
    DocxPackage package = DocxPackage::Parse(bytes, "fuzz.docx");
    const size_t before = package.ParagraphTexts().size();
    package.EditParagraphs([](const std::string& text) {
      std::vector<TextReplacement> changes;
      if (!text.empty()) changes.push_back({0, 1, "X\rY"});
      changes.push_back({text.size(), 0, "\tend"});
      return changes;
    });
    const DocxPackage again = DocxPackage::Parse(package.Bytes(), "again.docx");
    if (again.ParagraphTexts().size() < before) std::abort();
  } catch (const core::AppError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ReadAndEdit(bytes);
  const std::vector<std::pair<std::string, std::string>> parts = {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
       "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
      {"_rels/.rels",
       "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
       "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
      {DocxPackage::kMainDocument, bytes}};
  ReadAndEdit(testsupport::PackedZip(parts));
  return 0;
}
