// The .docx reader on hand-made packages (tests/fixtures/letters, packed by the stock
// zip tool from hand-written parts): paragraph text across runs, changes that keep the
// first run's format, "\r" making paragraphs, other parts kept byte for byte, and
// damaged packages refused whole.

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "core/Files.h"
#include "platform/WordReader.h"
#include "support/BankWorkbook.h"
#include "support/TempFolder.h"

namespace platform::word {
namespace {

const std::string kLetters = std::string(TAVORA_FIXTURES) + "/letters/";

std::string Fixture(const std::string& name) { return core::ReadWholeFile(kLetters + name); }

std::string PartOf(const DocxPackage& package, const std::string& name) {
  for (const auto& [partName, data] : package.Parts())
    if (partName == name) return data;
  ADD_FAILURE() << "no part " << name;
  return {};
}

// The main document as XPath sees it, with w: bound.
struct Xml {
  explicit Xml(const std::string& text)
      : doc(xmlReadMemory(text.data(), static_cast<int>(text.size()), "document.xml", nullptr, XML_PARSE_NONET),
            xmlFreeDoc) {
    EXPECT_NE(doc, nullptr) << text;
  }
  std::string Text(const std::string& path) {
    auto ctx = std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)>(xmlXPathNewContext(doc.get()),
                                                                                 xmlXPathFreeContext);
    xmlXPathRegisterNs(ctx.get(), BAD_CAST "w", BAD_CAST "http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    xmlXPathObject* result = xmlXPathEvalExpression(BAD_CAST ("string(" + path + ")").c_str(), ctx.get());
    std::string out = result && result->stringval ? reinterpret_cast<const char*>(result->stringval) : "?";
    xmlXPathFreeObject(result);
    return out;
  }
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc;
};

TEST(WordReader, SeesEachParagraphsTextAcrossItsRuns) {
  const DocxPackage package = DocxPackage::Read(kLetters + "split.docx");
  const std::vector<std::string> expected = {
      "Dear [t1], welcome",        "Date: [today]",        "Gone: [Today][t0][t201][x12]!", "Entry: [T5] and [t6]",
      "Address: [t2] end\tafter", "Loop: [t3] and [t4]", "Kept: [a b] [x] [] [t1 ",       "Cell [t1]",
      "Yours [t2]"};
  EXPECT_EQ(package.ParagraphTexts(), expected);
}

TEST(WordReader, ChangesKeepTheFirstRunsFormatAndEveryOtherPart) {
  DocxPackage package = DocxPackage::Read(kLetters + "split.docx");
  const auto before = package.Parts();
  package.EditParagraphs([](const std::string& text) -> std::vector<TextReplacement> {
    if (text.starts_with("Dear")) return {{5, 4, "A & B <Ltd>"}};  // "[t1]" over two runs
    if (text.starts_with("Gone")) return {{6, 7, ""}, {13, 4, "x"}, {17, 6, ""}, {23, 5, ""}};
    return {};
  });
  Xml xml(PartOf(package, DocxPackage::kMainDocument));
  EXPECT_EQ(xml.Text("//w:body/w:p[1]/w:r[w:rPr/w:b]/w:t"), "Dear A & B <Ltd>");
  EXPECT_EQ(xml.Text("//w:body/w:p[1]/w:r[w:rPr/w:i]/w:t"), ", welcome");
  EXPECT_EQ(xml.Text("//w:body/w:p[3]"), "Gone: x!");
  // Every part but the main document byte for byte, in the package's order.
  const auto after = package.Parts();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].first, before[i].first);
    if (after[i].first != DocxPackage::kMainDocument) {
      EXPECT_EQ(after[i].second, before[i].second) << after[i].first;
    }
  }
  // The package written reads back the same.
  const DocxPackage again = DocxPackage::Parse(package.Bytes(), "again");
  EXPECT_EQ(again.Parts(), after);
}

TEST(WordReader, ReturnStartsANewParagraphWithTheSameFormat) {
  DocxPackage package = DocxPackage::Read(kLetters + "split.docx");
  package.EditParagraphs([](const std::string& text) -> std::vector<TextReplacement> {
    if (text.starts_with("Address")) return {{9, 4, "One\rTwo\rThree"}};
    if (text.starts_with("Yours")) return {{6, 4, "Last\r"}};
    return {};
  });
  Xml xml(PartOf(package, DocxPackage::kMainDocument));
  EXPECT_EQ(xml.Text("//w:body/w:p[5]"), "Address: One");
  EXPECT_EQ(xml.Text("//w:body/w:p[6]"), "Two");
  EXPECT_EQ(xml.Text("//w:body/w:p[7]"), "Three endafter");
  for (const char* p : {"5", "6", "7"}) {
    EXPECT_EQ(xml.Text(std::string("//w:body/w:p[") + p + "]/w:pPr/w:ind/@w:left"), "720") << p;
    EXPECT_EQ(xml.Text(std::string("//w:body/w:p[") + p + "]/w:r[1]/w:rPr/w:u/@w:val"), "single") << p;
  }
  EXPECT_EQ(xml.Text("count(//w:body/w:p[7]/w:r/w:tab)"), "1");
  // The paragraph that ends a section gives its section break to its last part.
  EXPECT_EQ(xml.Text("//w:body/w:p[last()-1]"), "Yours Last");
  EXPECT_EQ(xml.Text("count(//w:body/w:p[last()-1]/w:pPr/w:sectPr)"), "0");
  EXPECT_EQ(xml.Text("count(//w:body/w:p[last()]/w:pPr/w:sectPr)"), "1");
  EXPECT_EQ(package.ParagraphTexts().size(), 12u);
}

TEST(WordReader, RefusesDamagedPackagesWhole) {
  const std::string good = Fixture("split.docx");
  std::string crc = good;
  crc[good.find("word/document.xml") + 80] ^= 0x55;  // inside the compressed main document
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not a package", "Dear [t1]"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"no central directory", good.substr(0, good.size() - 22)},
      {"a part that fails its check", crc},
      {"no main document", Fixture("nomain.docx")},
      {"a main document that is not XML", Fixture("badxml.docx")},
  };
  for (const auto& c : cases) {
    try {
      DocxPackage::Parse(c.bytes, "T.docx");
      ADD_FAILURE() << c.what << " was read";
    } catch (const core::AppError& error) {
      EXPECT_EQ(error.number(), core::kErrDamagedFile) << c.what;
      EXPECT_NE(error.text().find("T.docx"), std::string::npos) << c.what;
    }
  }
  testsupport::TempFolder folder;
  try {
    DocxPackage::Read(folder.Root() + "missing.docx");
    ADD_FAILURE() << "a missing file was read";
  } catch (const core::AppError& error) {
    EXPECT_EQ(error.number(), core::kErrFileNotFound);
  }
}

// Every cut and every changed byte of the package either reads or is refused with an
// error: nothing else (run under AddressSanitizer and UBSan too).
// A paragraph written inside a run's text (no word processor writes one; a damaged or
// made-up file may) is part of that text, not a paragraph of its own: a change to the
// text replaces it whole and leaves nothing behind that points into it.
TEST(WordReader, AParagraphInsideARunsTextGoesWithTheText) {
  const std::string w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
  const std::vector<std::pair<std::string, std::string>> parts = {
      {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
      {DocxPackage::kMainDocument,
       "<?xml version=\"1.0\"?><w:document xmlns:w=\"" + w +
           "\"><w:body><w:p><w:r><w:t>Dear <w:p><w:r><w:t>inner</w:t></w:r></w:p>[t1]</w:t></w:r></w:p>"
           "<w:p><w:r><w:br><w:p><w:r><w:t>in a break</w:t></w:r></w:p></w:br><w:t>[t1]</w:t></w:r></w:p>"
           "</w:body></w:document>"}};
  DocxPackage package = DocxPackage::Parse(testsupport::PackedZip(parts), "inner.docx");
  EXPECT_EQ(package.ParagraphTexts(), (std::vector<std::string>{"Dear inner[t1]", "\n[t1]"}));
  package.EditParagraphs([](const std::string& text) {
    return std::vector<TextReplacement>{{0, 1, ""}, {text.find('['), 4, "Ann\rBye"}};
  });
  const DocxPackage again = DocxPackage::Parse(package.Bytes(), "again.docx");
  EXPECT_EQ(again.ParagraphTexts(), (std::vector<std::string>{"ear innerAnn", "Bye", "\nAnn", "Bye"}));
}

TEST(WordReader, SurvivesEveryCutAndFlippedByte) {
  const std::string good = Fixture("split.docx");
  int read = 0, refused = 0;
  auto attempt = [&](const std::string& bytes) {
    try {
      DocxPackage package = DocxPackage::Parse(bytes, "T.docx");
      package.EditParagraphs([](const std::string& text) -> std::vector<TextReplacement> {
        return {{0, text.size() / 2, "x\ry"}};
      });
      (void)package.Bytes();
      ++read;
    } catch (const core::AppError&) {
      ++refused;
    }
  };
  for (size_t cut = 0; cut < good.size(); ++cut) attempt(good.substr(0, cut));
  for (size_t at = 0; at < good.size(); ++at) {
    std::string bytes = good;
    bytes[at] = static_cast<char>(bytes[at] ^ 0xA5);
    attempt(bytes);
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(read, 0);  // bytes the zip format does not check (times, comments) change nothing
}

}  // namespace
}  // namespace platform::word
