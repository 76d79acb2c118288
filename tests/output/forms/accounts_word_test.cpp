// The demo client's accounts saved as .docx in tab mode and in table mode: formed and
// paged as the program does it, the page view opened, then the Word output run. Each
// file is checked with unzip, read back with libxml2 for the structure word processors
// expect, and converted to PDF by LibreOffice (when installed), whose text must hold the
// page view's texts page by page. Page 1 of each PDF becomes a picture with pdftoppm in
// the folder named by TAVORA_SHOTS when set.
#ifdef TAVORA_DEMO

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <array>
#include <map>
#include <regex>
#include <set>

#include "AccountsRoad.h"
#include "Commands.h"
#include "output/WordOutput.h"
#include "platform/qt/QtSurface.h"

namespace {

using namespace road;

std::string Quote(const std::string& s) { return "'" + s + "'"; }

struct WordRoad : Road {
  WordRoad() {
    const int cw = std::max<int>(program.fonts.AccountsCharWidth, 1);
    program.MaxPageWidth = (11906 - 2 * 1440) / cw * cw;
    program.settings.LeftMargins[3] = 1440;
    program.settings.RightMargins[3] = 1440;
    program.settings.TopMargins[3] = 1000;
  }
  // Writes the document; returns its path.
  std::string Write(bool tables, const std::string& name) {
    st.WordTableMode = tables;
    ui.lines.push_back(name);
    word.WriteAccountsToWord();
    return st.FullPath;
  }

  NoProgress progress;
  platform::FakeProcessRunner process;
  output::WordOutputState st;
  output::WordOutput word{accounts, lists, st, Services()};
  output::WordOutputServices Services() {
    output::WordOutputServices s{progress, measure, &process, nullptr};
    s.picture = platform::PicturePng;
    return s;
  }
};

// Every element below `node` named `name` (in the document's namespace).
void Collect(xmlNode* node, const char* name, std::vector<xmlNode*>& out) {
  for (xmlNode* n = node; n; n = n->next) {
    if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST name) == 0) out.push_back(n);
    Collect(n->children, name, out);
  }
}
std::vector<xmlNode*> Children(xmlNode* node, const char* name) {
  std::vector<xmlNode*> out;
  for (xmlNode* n = node->children; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST name) == 0) out.push_back(n);
  return out;
}
std::string Attr(xmlNode* n, const char* name) {
  xmlChar* v = xmlGetProp(n, BAD_CAST name);
  std::string s = v ? reinterpret_cast<char*>(v) : "";
  xmlFree(v);
  return s;
}
std::string Content(xmlNode* n) {
  xmlChar* v = xmlNodeGetContent(n);
  std::string s = v ? reinterpret_cast<char*>(v) : "";
  xmlFree(v);
  return s;
}

// The structure checks of one part; the bookmark names are gathered for the references.
void CheckPart(const std::string& name, const std::string& xml, std::set<std::string>& bookmarks,
               std::vector<std::string>& references) {
  SCOPED_TRACE(name);
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), name.c_str(), nullptr, 0);
  ASSERT_NE(doc, nullptr) << "not well-formed";
  xmlNode* root = xmlDocGetRootElement(doc);
  std::vector<xmlNode*> cells, tables, starts, ends, instr;
  Collect(root, "tc", cells);
  Collect(root, "tbl", tables);
  Collect(root, "bookmarkStart", starts);
  Collect(root, "bookmarkEnd", ends);
  Collect(root, "instrText", instr);
  for (xmlNode* c : cells) {
    xmlNode* last = xmlLastElementChild(c);
    ASSERT_TRUE(last && xmlStrcmp(last->name, BAD_CAST "p") == 0) << "a cell that does not end with a paragraph";
  }
  for (xmlNode* t : tables) {
    const auto grid = Children(t, "tblGrid");
    ASSERT_EQ(grid.size(), 1u);
    const size_t columns = Children(grid[0], "gridCol").size();
    for (xmlNode* row : Children(t, "tr")) {
      size_t spans = 0;
      for (xmlNode* c : Children(row, "tc")) {
        std::vector<xmlNode*> span;
        Collect(c->children, "gridSpan", span);
        spans += span.empty() ? 1 : static_cast<size_t>(std::stoi(Attr(span[0], "val")));
      }
      EXPECT_EQ(spans, columns) << "a row whose spans do not fill the grid";
    }
    // A table is followed by a paragraph.
    xmlNode* next = xmlNextElementSibling(t);
    EXPECT_TRUE(next && xmlStrcmp(next->name, BAD_CAST "p") == 0);
  }
  std::set<std::string> startIds, endIds;
  for (xmlNode* s : starts) {
    EXPECT_TRUE(startIds.insert(Attr(s, "id")).second) << "a repeated bookmark id";
    EXPECT_TRUE(bookmarks.insert(Attr(s, "name")).second) << "a repeated bookmark name";
  }
  for (xmlNode* e : ends) endIds.insert(Attr(e, "id"));
  EXPECT_EQ(startIds, endIds);
  const std::regex pageref(R"( PAGEREF (\S+) )");
  for (xmlNode* i : instr) {
    std::smatch m;
    const std::string code = Content(i);
    if (std::regex_search(code, m, pageref)) references.push_back(m[1]);
  }
  xmlFreeDoc(doc);
}

std::vector<std::string> PdfPages(const std::string& pdf) {
  std::string text = RunCommand("pdftotext -layout " + Quote(pdf) + " - 2>/dev/null");
  for (const auto& [ligature, letters] : {std::pair{"\xEF\xAC\x81", "fi"}, std::pair{"\xEF\xAC\x82", "fl"}})
    for (size_t at = text.find(ligature); at != std::string::npos; at = text.find(ligature, at))
      text.replace(at, 3, letters);
  // Blanks normalised: runs of blanks and tabs become one blank.
  text = std::regex_replace(text, std::regex("[ \t]+"), " ");
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t at = text.find('\f'); at != std::string::npos; at = text.find('\f', start)) {
    pages.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  return pages;
}

// The PDF page (from 0) at or after `from` that holds `text`; -1 when none does.
int PageWith(const std::vector<std::string>& pages, const std::string& text, int from = 0) {
  for (size_t p = static_cast<size_t>(std::max(from, 0)); p < pages.size(); ++p)
    if (pages[p].find(text) != std::string::npos) return static_cast<int>(p);
  return -1;
}

TEST(AccountsWord, TheDemoAccountsInTabAndTableMode) {
  if (!HaveTool("unzip")) GTEST_SKIP() << "unzip is not installed";
  WordRoad road;
  road.OpenPageView();
  ASSERT_EQ(road.lists.Slot(formatting::kPageViewSlot).SlotOpen, -1);
  ASSERT_EQ(road.pages.PageCount, 6);
  const std::string shots = std::getenv("TAVORA_SHOTS") ? std::getenv("TAVORA_SHOTS") : "";

  for (bool tables : {false, true}) {
    SCOPED_TRACE(tables ? "table mode" : "tab mode");
    const std::string path = road.Write(tables, tables ? "WORDTABLES" : "WORDTABS");
    ASSERT_TRUE(road.ui.errors.empty()) << road.ui.errors.front().what();
    ASSERT_TRUE(fs::exists(path));

    int status = -1;
    RunCommand("unzip -t " + Quote(path) + " >/dev/null 2>&1", &status);
    EXPECT_EQ(status, 0) << "unzip -t refuses " << path;

    const std::string list = RunCommand("unzip -Z1 " + Quote(path));
    const std::string types = RunCommand("unzip -p " + Quote(path) + " '[[]Content_Types].xml'");
    const std::string rels = RunCommand("unzip -p " + Quote(path) + " word/_rels/document.xml.rels");
    std::set<std::string> bookmarks;
    std::vector<std::string> references;
    std::istringstream names(list);
    int footers = 0;
    for (std::string part; std::getline(names, part);) {
      if (part.rfind("word/", 0) != 0 || part.find("_rels") != std::string::npos) continue;
      EXPECT_NE(types.find("PartName=\"/" + part + "\""), std::string::npos) << part << " is not in the content types";
      if (part != "word/document.xml") {
        EXPECT_NE(rels.find("Target=\"" + part.substr(5) + "\""), std::string::npos) << part << " has no relationship";
      }
      if (part == "word/document.xml" || part.rfind("word/footer", 0) == 0) {
        footers += part.rfind("word/footer", 0) == 0;
        CheckPart(part, RunCommand("unzip -p " + Quote(path) + " " + part), bookmarks, references);
      }
    }
    EXPECT_FALSE(references.empty() && bookmarks.empty());
    for (const std::string& r : references) EXPECT_TRUE(bookmarks.count(r)) << "PAGEREF " << r << " names no bookmark";

    if (!HaveTool("soffice") || !HaveTool("pdftotext")) {
      std::printf("soffice or pdftotext missing: the outside check is left out\n");
      continue;
    }
    const std::string outDir = road.temp.Root() + "/pdf";
    const std::string profile = std::string(TAVORA_BUILD) + "/lo-profile";
    RunCommand("soffice -env:UserInstallation=file://" + profile + " --headless --convert-to pdf --outdir " +
                   Quote(outDir) + " " + Quote(path) + " >/dev/null 2>&1",
               &status);
    const std::string pdf = outDir + "/" + fs::path(path).stem().string() + ".pdf";
    ASSERT_TRUE(fs::exists(pdf)) << "LibreOffice did not convert " << path;
    const std::vector<std::string> pages = PdfPages(pdf);
    // Each formed page starts a PDF page of its own, in order.
    const char* headings[] = {"CONTENTS", "DIRECTORS' REPORT", "PROFIT AND LOSS ACCOUNT", "BALANCE SHEET",
                              "NOTES TO THE FINANCIAL STATEMENTS"};
    int previous = -1;
    for (const char* h : headings) {
      const int p = PageWith(pages, h, previous + 1);
      EXPECT_GT(p, previous) << h << " does not start a later PDF page";
      previous = p;
    }
    EXPECT_GE(pages.size(), 6u);
    const int pl = PageWith(pages, "PROFIT AND LOSS ACCOUNT", 1);
    ASSERT_GE(pl, 0);
    for (const char* t : {"Turnover", "234,230", "171,250", "Cost of sales", "Profit for the financial year"})
      EXPECT_TRUE(PageWith(pages, t, pl) >= pl) << t;
    // The cover's references show the pages; in table mode too the notes take the two
    // pages they take on screen (the paragraph typed between two tables stands for the
    // blank line that ends the first, not for a line more).
    const std::string notes = "Notes to the financial statements 5-6";
    for (const std::string& t : {std::string("Directors' report 2"), std::string("Profit and loss account 3"),
                                 std::string("Balance sheet 4"), notes})
      EXPECT_NE(pages[0].find(t), std::string::npos) << t << " in " << pages[0];
    // Every page after the cover has the footer with its page number.
    for (size_t p = 1; p < pages.size(); ++p)
      EXPECT_NE(pages[p].find("Harbour Lane Trading Ltd " + std::to_string(p + 1)), std::string::npos) << p + 1;
    EXPECT_EQ(pages[0].find("Harbour Lane Trading Ltd "), std::string::npos);
    if (!shots.empty() && HaveTool("pdftoppm")) {
      const std::string picture = shots + "/accounts-word-" + (tables ? "tables" : "tabs");
      RunCommand("pdftoppm -png -r 80 -f 1 -l 1 " + Quote(pdf) + " " + Quote(picture));
      RunCommand("cp " + Quote(pdf) + " " + Quote(path) + " " + Quote(shots) + "/");
      std::printf("saved %s-1.png\n", picture.c_str());
    }
  }
}

}  // namespace

#endif  // TAVORA_DEMO
