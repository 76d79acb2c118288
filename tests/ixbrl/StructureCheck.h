#pragma once
// A structural check of a written inline-XBRL document through xmllint's XPath: ids are
// unique, every contextRef and unitRef names a context or unit of the document, every
// prefix of a name, dimension, member or measure is declared, every ix:nonFraction has
// decimals, and no byte is above 127. Tuples: tupleIDs are unique, every member's
// tupleRef names an ix:tuple and it has an order, no two members of a tuple share an
// order, and every ix:tuple has a member. Returns the faults found, none for a sound file.

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Files.h"

namespace ixbrl::structure {

// The output of xmllint's XPath `query` on `path`, one result a line.
inline std::string XPath(const std::string& path, const std::string& query) {
  const std::string command = "xmllint --xpath \"" + query + "\" '" + path + "' 2>/dev/null";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// The values of attribute results (` name="value"`) or of text results, one a line.
inline std::vector<std::string> Values(const std::string& results) {
  std::vector<std::string> values;
  size_t from = 0;
  while (from < results.size()) {
    size_t end = results.find('\n', from);
    if (end == std::string::npos) end = results.size();
    std::string line = results.substr(from, end - from);
    from = end + 1;
    const size_t quote = line.find("=\"");
    if (quote != std::string::npos && line.size() > quote + 2 && line.back() == '"')
      line = line.substr(quote + 2, line.size() - quote - 3);
    if (!line.empty()) values.push_back(line);
  }
  return values;
}

inline std::string Count(const std::string& path, const std::string& query) {
  std::string n = XPath(path, "count(" + query + ")");
  while (!n.empty() && (n.back() == '\n' || n.back() == ' ')) n.pop_back();
  return n;
}

inline void TupleFaults(const std::string& path, std::vector<std::string>& faults) {
  std::set<std::string> tuples;
  for (const std::string& id : Values(XPath(path, "//*[local-name()='tuple']/@tupleID")))
    if (!tuples.insert(id).second) faults.push_back("tupleID " + id + " twice");
  if (Count(path, "//*[@tupleRef][not(@order)]") != "0") {
    faults.push_back("a tuple member without an order");
    return;  // the two lists below would not pair up
  }
  const auto refs = Values(XPath(path, "//*[@tupleRef]/@tupleRef"));
  const auto orders = Values(XPath(path, "//*[@tupleRef]/@order"));
  std::map<std::string, std::set<std::string>> used;
  for (size_t i = 0; i < refs.size() && i < orders.size(); ++i) {
    if (!tuples.count(refs[i])) faults.push_back("tupleRef " + refs[i] + " names no tuple");
    if (!used[refs[i]].insert(orders[i]).second)
      faults.push_back("order " + orders[i] + " twice in " + refs[i]);
  }
  for (const std::string& id : tuples)
    if (!used.count(id)) faults.push_back("tuple " + id + " has no member");
}

inline std::vector<std::string> Faults(const std::string& path) {
  std::vector<std::string> faults;
  const std::string text = core::ReadWholeFile(path);
  for (unsigned char byte : text)
    if (byte > 127) {
      faults.push_back("a byte above 127");
      break;
    }
  std::set<std::string> ids;
  for (const std::string& id : Values(XPath(path, "//@id")))
    if (!ids.insert(id).second) faults.push_back("id " + id + " twice");
  const auto contexts = Values(XPath(path, "//*[local-name()='context']/@id"));
  const auto units = Values(XPath(path, "//*[local-name()='unit']/@id"));
  const std::set<std::string> contextSet(contexts.begin(), contexts.end());
  const std::set<std::string> unitSet(units.begin(), units.end());
  for (const std::string& ref : Values(XPath(path, "//@contextRef")))
    if (!contextSet.count(ref)) faults.push_back("contextRef " + ref + " names no context");
  for (const std::string& ref : Values(XPath(path, "//@unitRef")))
    if (!unitSet.count(ref)) faults.push_back("unitRef " + ref + " names no unit");
  std::set<std::string> declared;
  for (const std::string& prefix :
       Values(XPath(path, "//*[local-name()='html']/namespace::*/name()")))
    declared.insert(prefix);
  if (declared.empty()) {
    // Older xmllint: read the declarations of the html element itself.
    const std::string html = text.substr(0, text.find('>'));
    for (size_t at = html.find("xmlns:"); at != std::string::npos; at = html.find("xmlns:", at + 1))
      declared.insert(html.substr(at + 6, html.find('=', at) - at - 6));
  }
  for (const char* query : {"//@name", "//@dimension",
                            "//*[local-name()='explicitMember']/text()",
                            "//*[local-name()='measure']/text()"})
    for (const std::string& qname : Values(XPath(path, query))) {
      const size_t colon = qname.find(':');
      if (colon == std::string::npos || !declared.count(qname.substr(0, colon)))
        faults.push_back(qname + " has no declared prefix");
    }
  std::string missingDecimals =
      XPath(path, "count(//*[local-name()='nonFraction'][not(@decimals)])");
  while (!missingDecimals.empty() && missingDecimals.back() == '\n') missingDecimals.pop_back();
  if (missingDecimals != "0")
    faults.push_back("an ix:nonFraction without decimals");
  if (contexts.empty()) faults.push_back("no context");
  TupleFaults(path, faults);
  return faults;
}

}  // namespace ixbrl::structure
