#pragma once
// The FRC 2023-01-01 business and directors' report concepts the tests need, read from
// tests/fixtures/ixbrl/frc-2023-names.tsv (one declaration a line: prefix, name, type,
// period type, abstract). The documents name the 2023 entry point, so these are the
// declarations their business and directors' report concepts must meet.

#include <map>
#include <sstream>
#include <string>

#include "core/Files.h"

namespace ixbrl::frc2023 {

struct Declaration {
  std::string type;
  std::string periodType;  // "instant", "duration" or empty
  bool abstract = false;
};

// "bus:AccountsType" -> its declaration.
inline std::map<std::string, Declaration> Names() {
  std::map<std::string, Declaration> names;
  std::istringstream lines(core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/ixbrl/frc-2023-names.tsv"));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string prefix, name, type, period, abstract;
    std::getline(fields, prefix, '\t');
    std::getline(fields, name, '\t');
    std::getline(fields, type, '\t');
    std::getline(fields, period, '\t');
    std::getline(fields, abstract, '\t');
    names[prefix + ":" + name] = {type, period, abstract == "true"};
  }
  return names;
}

}  // namespace ixbrl::frc2023
