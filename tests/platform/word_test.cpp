// The document model and its package: what the writers rely on of the model, and the
// written XML checked against hand-written parts.

#include <gtest/gtest.h>
#include <libxml/c14n.h>
#include <libxml/parser.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Error.h"
#include "platform/Word.h"
#include "support/TempFolder.h"

namespace word = platform::word;

namespace {

// Puts XML into canonical form, so that two parts compare equal whatever their attribute order or
// quoting, and drops blank nodes so that a fixture may be indented. A failure comes back as a
// fixed text and not as an exception, which means two unreadable parts would compare equal.
std::string Canonical(const std::string& xml) {
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "part.xml", nullptr, XML_PARSE_NOBLANKS);
  if (!doc) return "(not well-formed)";
  xmlChar* out = nullptr;
  const int n = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 0, &out);
  // The length is negative on failure. The text is copied before the buffer is freed, as libxml
  // allocates both the buffer and the document and leaves their release to the caller.
  std::string s = n >= 0 ? std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)) : "(no c14n)";
  xmlFree(out);
  xmlFreeDoc(doc);
  return s;
}

// A file that cannot be opened gives an empty string, which Canonical then reports as not
// well-formed.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(TAVORA_FIXTURES) + "/word/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A small document that touches most of what the writer has to handle: font, tabs, bookmark, page
// reference, spanned cell, borders and footer. The fixtures are written to match it, so a change
// here needs the same change there.
word::Document TinyDocument() {
  word::Document doc;
  doc.SelectionFont.Bold = true;
  doc.SelectionFont.Colour = 0x0000FF;  // red, as a font set holds it
  doc.LastParagraph().Tabs = {{2880, word::TabAlign::Decimal}};
  doc.AddBookmark("NOTESS");
  // The ampersand and the angle bracket must be escaped in the XML. The reference names NOTES, and
  // its page is that of the bookmark NOTESS, the name with an S added.
  doc.TypeText("A&B<C\xA3\x07\t1.5\r\nSee page <PNOTES>");
  word::Table& t = doc.AddTable({1000, 2000}, 2);
  t.Rows[0].Cells[0].Span = 2;
  // The first cell now spans both columns, so the second has to go, or the row would be wider than
  // the table.
  t.Rows[0].Cells.pop_back();
  word::Cell& figure = t.Rows[1].Cells[1];
  figure.Top = word::Border::Double;
  figure.BottomAligned = true;
  figure.Paragraphs[0].Alignment = word::Align::Right;
  doc.SelectCell(1, 1);
  doc.TypeText("9");
  // Typing goes on in the selected cell until the selection is moved back to the end of the
  // document.
  doc.SelectEnd();
  std::vector<word::Paragraph>& footer = doc.OwnFooter();
  footer[0].Alignment = word::Align::Centre;
  footer[0].Runs.push_back({word::RunKind::Text, "Page ", {}, {}});
  footer[0].Runs.push_back({word::RunKind::PageField, {}, "1", {}});
  // Comes last, when both the bookmark and the text that refers to it are in place.
  doc.ReplacePageReferences();
  return doc;
}

}  // namespace

TEST(WordPackage, TinyDocumentMatchesHandWrittenParts) {
  const auto parts = TinyDocument().Parts();
  // Guards the comparisons below: if the fixture were missing, Canonical would give its failure
  // text, and a broken part could then match it.
  ASSERT_EQ(Canonical(Fixture("tiny_document.xml")).rfind("<w:document", 0), 0u);
  EXPECT_EQ(Canonical(parts.at("word/document.xml")), Canonical(Fixture("tiny_document.xml")));
  EXPECT_EQ(Canonical(parts.at("word/footer1.xml")), Canonical(Fixture("tiny_footer.xml")));
  const std::string& types = parts.at("[Content_Types].xml");
  const std::string& rels = parts.at("word/_rels/document.xml.rels");
  // The content types name parts by absolute path, while the relationships checked next give
  // targets relative to the document's folder. A part missing from either list fails here by name.
  for (const char* part : {"/word/document.xml", "/word/styles.xml", "/word/settings.xml", "/word/footer1.xml"})
    EXPECT_NE(types.find(part), std::string::npos) << part;
  for (const char* target : {"styles.xml", "settings.xml", "footer1.xml"})
    EXPECT_NE(rels.find(std::string("Target=\"") + target + "\""), std::string::npos) << target;
  EXPECT_NE(parts.at("word/styles.xml").find("<w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"),
            std::string::npos);
}

TEST(WordModel, NewParagraphKeepsTabsAndAlignment) {
  word::Document doc;
  doc.LastParagraph().Tabs = {{100, word::TabAlign::Right}};
  doc.LastParagraph().Alignment = word::Align::Centre;
  // The line end splits the text into exactly two paragraphs, and the second takes over the
  // settings made on the first before typing.
  doc.TypeText("a\r\nb");
  ASSERT_EQ(doc.Body.size(), 2u);
  const auto& second = std::get<word::Paragraph>(doc.Body[1]);
  EXPECT_EQ(second.Tabs, doc.LastParagraph().Tabs);
  EXPECT_EQ(second.Alignment, word::Align::Centre);
  EXPECT_EQ(second.Text(), "b");
}

TEST(WordModel, RepeatedBookmarkMovesAndIgnoresCase) {
  word::Document doc;
  doc.AddBookmark("NotesS");
  doc.InsertPageBreak();
  // The same name in other letter case, one page further on. The mark must leave page 1, so one
  // bookmark run is left and its page is 2.
  doc.AddBookmark("NOTESS");
  int count = 0;
  for (const auto& b : doc.Body)
    for (const auto& r : std::get<word::Paragraph>(b).Runs) count += r.Kind == word::RunKind::Bookmark;
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(doc.HasBookmark("notess"));
  EXPECT_EQ(doc.BookmarkPages().at("NOTESS"), 2);
}

// AS is on page 1 and AE on page 3 after two breaks. The new section starts again at 1, so BS and
// BE are both on page 1. A range thus shows "1-3" with two fields for A, but a single "1" with one
// field for B, whose ends are equal. If either end has no bookmark, the whole reference stays as
// typed.
TEST(WordModel, PageReferencesFollowBreaksAndRestarts) {
  word::Document doc;
  doc.AddBookmark("AS");
  doc.InsertPageBreak();
  doc.InsertPageBreak();
  doc.AddBookmark("AE");
  doc.InsertSectionBreak();
  // The section break adds a section, so back() is the one that the B bookmarks fall in.
  doc.Sections.back().RestartNumbering = true;
  doc.Sections.back().StartNumber = 1;
  doc.AddBookmark("BS");
  doc.AddBookmark("BE");
  struct Case {
    const char* text;
    const char* shown;
    int fields;
  };
  const Case cases[] = {
      {"<PA>", "1", 1},           {"<PA-A>", "1-3", 2},  {"<PB-B>", "1", 1},
      {"<B <PA>", "<B 1", 1},     {"<PX> <PB>", "<PX> 1", 1},  // a missing bookmark stays text
      {"<pa-X>", "<pa-X>", 0},     {"x < y", "x < y", 0},
  };
  for (const Case& c : cases) {
    // Each case works on its own copy, so text and fields of an earlier case cannot be counted.
    word::Document d = doc;
    // The line end opens a fresh paragraph, so the last paragraph holds the text of this case
    // alone.
    d.TypeText(std::string("\r\n") + c.text);
    d.ReplacePageReferences();
    const word::Paragraph& p = d.LastParagraph();
    int fields = 0;
    for (const auto& r : p.Runs) fields += r.Kind == word::RunKind::PageRefField;
    EXPECT_EQ(p.Text(), c.shown) << c.text;
    EXPECT_EQ(fields, c.fields) << c.text;
  }
}

TEST(WordPackage, SaveReplacesTheFileOnlyWhenWritten) {
  testsupport::TempFolder tmp;
  const std::string path = tmp.Root() + "/A.docx";
  TinyDocument().Save(path);
  std::ifstream in(path, std::ios::binary);
  char magic[2] = {};
  in.read(magic, 2);
  // The first two bytes of a zip archive, which is what a docx file is.
  EXPECT_EQ(std::string(magic, 2), "PK");
  // A folder that does not exist must raise an error, not pass in silence as if the document had
  // been saved.
  EXPECT_THROW(TinyDocument().Save(tmp.Root() + "/no such folder/A.docx"), core::AppError);
}
