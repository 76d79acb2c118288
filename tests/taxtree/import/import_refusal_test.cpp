// Releases the importer refuses: the program ends with a message naming the file and
// the line, a non-zero exit, and the old database and tree file as they were.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/TempFolder.h"
#include "taxtree/import/ImportTestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<linkbase xmlns=\"http://www.xbrl.org/2003/linkbase\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n";

struct Refusal {
  const char* name;
  const char* file;      // replaced in a copy of the fixture release; "" empties the folder
  // A string and not a pointer, as the text is joined at run time from kHead and the case's own
  // lines.
  std::string content;
  const char* message;   // expected in the error output
};

std::vector<Refusal> Refusals() {
  return {
      {"MalformedXml", "core/frc-core-2023-01-01-label.xml",
       std::string(kHead) + "  <labelLink xlink:type=\"extended\">\n  </labelLnk>\n</linkbase>\n",
       "frc-core-2023-01-01-label.xml, line 4: malformed XML"},
      {"LocatorNamingNoElement", "bus/bus-2023-01-01-definition.xml",
       std::string(kHead) + "  <definitionLink xlink:type=\"extended\" xlink:role=\"r\">\n"
                            "    <loc xlink:type=\"locator\" xlink:href=\"bus-2023-01-01.xsd#bus_Nobody\" xlink:label=\"a\"/>\n"
                            "  </definitionLink>\n</linkbase>\n",
       "bus-2023-01-01-definition.xml, line 4: the locator names no element: bus-2023-01-01.xsd#bus_Nobody"},
      {"ArcToUnknownLabel", "core/frc-core-2023-01-01-definition.xml",
       std::string(kHead) + "  <definitionLink xlink:type=\"extended\" xlink:role=\"r\">\n"
                            "    <loc xlink:type=\"locator\" xlink:href=\"frc-core-2023-01-01.xsd#core_Turnover\" xlink:label=\"a\"/>\n"
                            "\n"
                            "    <definitionArc xlink:type=\"arc\" xlink:from=\"a\" xlink:to=\"nowhere\"/>\n"
                            "  </definitionLink>\n</linkbase>\n",
       "frc-core-2023-01-01-definition.xml, line 6: the arc's \"to\" names an unknown label: nowhere"},
      {"EmptyFolder", "", "", "no taxonomy release files in the folder"},
  };
}

class ImportRefusalTest : public ::testing::TestWithParam<Refusal> {};

// Runs the importer as a program of its own, because the exit code and the error output are part
// of what is checked.
TEST_P(ImportRefusalTest, MessageNamesFileAndLineAndOldFilesStay) {
  const Refusal& c = GetParam();
  testsupport::TempFolder temp;
  std::string release = temp.Root() + "release";
  std::string out = temp.Root() + "out";
  fs::create_directories(out);
  if (std::string(c.file).empty()) {
    fs::create_directories(release);
  } else {
    fs::copy(importtest::kFixture + "/release", release, fs::copy_options::recursive);
    // Opening the stream empties the copied file first. The unnamed stream is closed at the end of
    // the statement, before the importer starts.
    std::ofstream(release + "/" + c.file, std::ios::binary) << c.content;
  }
  // Plain words stand in for the old files, so that any write to them shows as a change of bytes.
  std::ofstream(out + "/TreecodesFRS102.sqlite", std::ios::binary) << "old database";
  std::ofstream(out + "/TreeViewFRS102.csv", std::ios::binary) << "old tree";

  // The error output goes beside the output folder and not into it, where it would spoil the count
  // of files at the end.
  std::string errors = temp.Root() + "errors.txt";
  std::string command = std::string(TAVORA_IMPORTER) + " '" + release + "' '" + out + "' 2>'" + errors + "' >/dev/null";
  int status = std::system(command.c_str());
  // system returns a wait status, and the exit code in it has a meaning only if the program ended
  // by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  std::string message = importtest::ReadBytes(errors);
  EXPECT_NE(message.find(c.message), std::string::npos) << message;
  // With an empty folder there is no file or line to name, so the message has to name the folder.
  if (std::string(c.file).empty()) {
    EXPECT_NE(message.find(release), std::string::npos) << message;
  }

  EXPECT_EQ(importtest::ReadBytes(out + "/TreecodesFRS102.sqlite"), "old database");
  EXPECT_EQ(importtest::ReadBytes(out + "/TreeViewFRS102.csv"), "old tree");
  int files = 0;
  // Only the two old files may be there: a refused import leaves no working copy behind.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out)) ++files;
  EXPECT_EQ(files, 2) << "a new file was left beside the old ones";
}

// The case's name becomes part of the test's name, so it must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Releases, ImportRefusalTest, ::testing::ValuesIn(Refusals()),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
