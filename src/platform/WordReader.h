#pragma once
// `word`, reading side: a word-processing package (.docx) read whole, so that the text
// of its main document can be changed and the package written again. Every other part
// of the package is kept byte for byte. A package that cannot be read (not a zip, a
// part that fails its check, no main document, a main document that is not well-formed
// XML) is refused whole with core::AppError kErrDamagedFile; nothing half-read is kept.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::word {

// One change of a paragraph's text: `Length` bytes from `Offset` (UTF-8 offsets into
// the paragraph's text) become `Text`.
struct TextReplacement {
  size_t Offset = 0;
  size_t Length = 0;
  std::string Text;
};

class DocxPackage {
 public:
  // Reads the package at `path`; throws core::AppError (53 and the other file errors,
  // or kErrDamagedFile).
  static DocxPackage Read(const std::string& path);
  // The same from the package's bytes; `name` names it in the error.
  static DocxPackage Parse(const std::string& bytes, const std::string& name);

  DocxPackage(DocxPackage&&) noexcept;
  DocxPackage& operator=(DocxPackage&&) noexcept;
  ~DocxPackage();

  // The text of every paragraph of the main document, in document order, whatever runs
  // it is split into: run text as it stands, a tab as "\t", a line break as "\n".
  std::vector<std::string> ParagraphTexts() const;

  // Asks `edit` for the changes of each paragraph's text and makes them. The changes
  // must stand in ascending order without overlapping (others are skipped), and all of
  // them are made on the text as it was, so inserted text is never seen again. New text
  // takes the format of the run in which the replaced text starts; a replaced part that
  // runs on into later runs is taken out of them and their format stays with what is
  // left. A "\r" in new text ends the paragraph there and starts a new one with the same
  // paragraph and run format; other control characters are dropped.
  void EditParagraphs(const std::function<std::vector<TextReplacement>(const std::string& text)>& edit);

  // The package's parts by name in their order; the main document as it stands now.
  std::vector<std::pair<std::string, std::string>> Parts() const;
  // The package as a .docx file.
  std::string Bytes() const;

  static constexpr const char* kMainDocument = "word/document.xml";

 private:
  struct Impl;
  explicit DocxPackage(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::word
