#include "taxtree/import/Linkbases.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <cstdlib>
#include <unordered_map>

#include "core/Ascii.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/TextFile.h"

namespace taxtree::import {
namespace {

constexpr const char* kXsdNs = "http://www.w3.org/2001/XMLSchema";
constexpr const char* kLinkNs = "http://www.xbrl.org/2003/linkbase";
constexpr const char* kXlinkNs = "http://www.w3.org/1999/xlink";
constexpr const char* kInstanceNs = "http://www.xbrl.org/2003/instance";
constexpr const char* kDimensionNs = "http://xbrl.org/2005/xbrldt";
constexpr const char* kXmlNs = "http://www.w3.org/XML/1998/namespace";
// Release files are large but bounded; this only stops a runaway file.
constexpr std::uint64_t kReleaseFileLimit = 512ull * 1024 * 1024;

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Document = std::unique_ptr<xmlDoc, DocFree>;

std::string Where(const std::string& path, long line) {
  return path + ", line " + std::to_string(line) + ": ";
}

[[noreturn]] void Refuse(const std::string& path, long line, const std::string& what) {
  throw core::AppError(core::kErrDamagedFile, Where(path, line) + what);
}

// Parses without network access and without expanding entities from outside; errors
// are taken from the context, not printed.
Document Parse(const std::string& path) {
  std::string bytes = core::ReadWholeFile(path, kReleaseFileLimit);
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (ctxt == nullptr) throw core::AppError(core::kErrOverflow, "Out of memory reading " + path);
  xmlDoc* doc = xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), path.c_str(),
                                  nullptr, XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_NOERROR |
                                               XML_PARSE_NOWARNING);
  if (doc == nullptr || xmlDocGetRootElement(doc) == nullptr) {
    const xmlError* err = xmlCtxtGetLastError(ctxt);
    long line = err != nullptr ? err->line : 0;
    std::string message = err != nullptr && err->message != nullptr ? err->message : "not XML";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    Refuse(path, line, "malformed XML: " + message);
  }
  xmlFreeParserCtxt(ctxt);
  return Document(doc);
}

bool Is(const xmlNode* node, const char* ns, const char* local) {
  return node->type == XML_ELEMENT_NODE && node->ns != nullptr &&
         xmlStrEqual(node->ns->href, BAD_CAST ns) && xmlStrEqual(node->name, BAD_CAST local);
}

std::optional<std::string> Attr(const xmlNode* node, const char* name, const char* ns = nullptr) {
  xmlChar* value = ns != nullptr ? xmlGetNsProp(node, BAD_CAST name, BAD_CAST ns)
                                 : xmlGetNoNsProp(node, BAD_CAST name);
  if (value == nullptr) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

std::string Text(const xmlNode* node) {
  xmlChar* value = xmlNodeGetContent(node);
  std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

long Line(const xmlNode* node) { return xmlGetLineNo(node); }

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The type as the tables hold it: the five kinds the conversion leaves out by their
// word, every other type as a QName with the usual prefix for its namespace, whatever
// prefix the file declares.
std::string TypeName(const xmlNode* node, const std::string& qname) {
  auto colon = qname.find(':');
  std::string prefix = colon == std::string::npos ? "" : qname.substr(0, colon);
  std::string local = colon == std::string::npos ? qname : qname.substr(colon + 1);
  if (local == "domainItemType") return "Domain";
  if (local == "headingItemType") return "heading";
  if (local == "groupingItemType" || local == "grouping") return "grouping";
  if (local == "guidanceItemType") return "guidance";
  if (local == "anyURIItemType") return "anyURI";
  const xmlNs* ns = xmlSearchNs(node->doc, const_cast<xmlNode*>(node),
                                prefix.empty() ? nullptr : BAD_CAST prefix.c_str());
  if (ns == nullptr || ns->href == nullptr) return qname;
  std::string uri = reinterpret_cast<const char*>(ns->href);
  std::string usual = prefix;
  if (uri == kInstanceNs) usual = "xbrli";
  else if (uri == "http://www.xbrl.org/dtr/type/numeric") usual = "num";
  else if (uri == "http://www.xbrl.org/dtr/type/non-numeric") usual = "nonnum";
  else if (uri.rfind("http://www.xbrl.org/dtr/type/2", 0) == 0) usual = "dtr-types";
  else if (uri.rfind("http://xbrl.frc.org.uk/", 0) == 0 && EndsWith(uri, "/types")) usual = "types";
  else if (uri == kXsdNs) usual = "xs";
  return usual.empty() ? local : usual + ":" + local;
}

void ReadRoleTypes(const xmlNode* node, std::vector<RoleType>& out) {
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    if (Is(child, kLinkNs, "roleType")) {
      RoleType role{Attr(child, "roleURI").value_or(""), std::nullopt};
      for (const xmlNode* part = child->children; part != nullptr; part = part->next) {
        if (Is(part, kLinkNs, "definition")) role.definition = Text(part);
      }
      out.push_back(std::move(role));
    } else {
      ReadRoleTypes(child, out);
    }
  }
}

// The id a locator names: its href's fragment, with URI escapes ("%C3%A7") undone.
std::string Fragment(const std::string& href) {
  auto hash = href.find('#');
  if (hash == std::string::npos) return "";
  std::string id;
  for (size_t i = hash + 1; i < href.size(); ++i) {
    if (href[i] == '%' && i + 2 < href.size() && core::IsAsciiHexDigit(href[i + 1]) &&
        core::IsAsciiHexDigit(href[i + 2])) {
      id += static_cast<char>(std::stoi(href.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      id += href[i];
    }
  }
  return id;
}

// The element references of a tuple's content model, in document order, each resolved
// to its namespace through the prefixes in scope where it stands.
void ReadTupleMembers(const xmlNode* node, std::vector<std::pair<std::string, std::string>>& out) {
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    if (Is(child, kXsdNs, "element")) {
      if (auto ref = Attr(child, "ref")) {
        const auto colon = ref->find(':');
        const std::string prefix = colon == std::string::npos ? "" : ref->substr(0, colon);
        const xmlNs* ns = xmlSearchNs(child->doc, const_cast<xmlNode*>(child),
                                      prefix.empty() ? nullptr : BAD_CAST prefix.c_str());
        out.emplace_back(ns != nullptr && ns->href != nullptr ? reinterpret_cast<const char*>(ns->href) : "",
                         colon == std::string::npos ? *ref : ref->substr(colon + 1));
      }
      continue;
    }
    ReadTupleMembers(child, out);
  }
}

}  // namespace

Schema ReadSchema(const std::string& path) {
  Document doc = Parse(path);
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  Schema schema;
  schema.targetNamespace = Attr(root, "targetNamespace").value_or("");
  ReadRoleTypes(root, schema.roleTypes);
  for (const xmlNode* node = root->children; node != nullptr; node = node->next) {
    if (!Is(node, kXsdNs, "element")) continue;
    auto id = Attr(node, "id");
    if (!id) continue;
    SchemaElement element;
    element.id = *id;
    element.name = Attr(node, "name").value_or("");
    if (auto type = Attr(node, "type")) element.type = TypeName(node, *type);
    element.balance = Attr(node, "balance", kInstanceNs);
    element.period = Attr(node, "periodType", kInstanceNs);
    element.isAbstract = Attr(node, "abstract").value_or("") == "true";
    std::string group = Attr(node, "substitutionGroup").value_or("");
    element.isTuple = group == "tuple" || EndsWith(group, ":tuple");
    if (element.isTuple) ReadTupleMembers(node, element.tupleMembers);
    schema.elements.push_back(std::move(element));
  }
  return schema;
}

std::vector<std::string> ReadLinkbaseRefs(const std::string& path, const std::string& role) {
  Document doc = Parse(path);
  std::vector<std::string> hrefs;
  std::vector<const xmlNode*> pending{xmlDocGetRootElement(doc.get())};
  while (!pending.empty()) {
    const xmlNode* node = pending.back();
    pending.pop_back();
    if (Is(node, kLinkNs, "linkbaseRef")) {
      if (Attr(node, "role", kXlinkNs).value_or("") == role) hrefs.push_back(Attr(node, "href", kXlinkNs).value_or(""));
      continue;
    }
    // Children pushed last first, so that refs come out in file order.
    std::vector<const xmlNode*> children;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
      if (child->type == XML_ELEMENT_NODE) children.push_back(child);
    }
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return hrefs;
}

Linkbase ReadLinkbase(const std::string& path, const ElementIndex& elements) {
  Document doc = Parse(path);
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  Linkbase linkbase;
  for (const xmlNode* node = root->children; node != nullptr; node = node->next) {
    if (Is(node, kLinkNs, "roleRef")) {
      linkbase.roleRefs.push_back(Attr(node, "roleURI").value_or(""));
      continue;
    }
    if (node->type != XML_ELEMENT_NODE || Attr(node, "type", kXlinkNs).value_or("") != "extended") continue;
    ExtendedLink link;
    link.role = Attr(node, "role", kXlinkNs).value_or("");
    std::unordered_map<std::string, std::vector<std::string>> locators;
    std::unordered_map<std::string, std::vector<const Resource*>> resources;
    std::vector<const xmlNode*> arcs;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
      if (child->type != XML_ELEMENT_NODE) continue;
      std::string kind = Attr(child, "type", kXlinkNs).value_or("");
      std::string label = Attr(child, "label", kXlinkNs).value_or("");
      if (kind == "locator") {
        std::string href = Attr(child, "href", kXlinkNs).value_or("");
        std::string id = Fragment(href);
        if (elements.find(id) == elements.end()) Refuse(path, Line(child), "the locator names no element: " + href);
        locators[label].push_back(id);
      } else if (kind == "resource") {
        auto resource = std::make_unique<Resource>();
        resource->role = Attr(child, "role", kXlinkNs);
        resource->lang = Attr(child, "lang", kXmlNs);
        resource->text = Text(child);
        for (const xmlNode* part = child->children; part != nullptr; part = part->next) {
          if (part->type != XML_ELEMENT_NODE) continue;
          std::string name = reinterpret_cast<const char*>(part->name);
          bool seen = false;
          for (const auto& [have, value] : resource->parts) seen = seen || have == name;
          if (!seen) resource->parts.emplace_back(name, Text(part));
        }
        resources[label].push_back(resource.get());
        linkbase.resources.push_back(std::move(resource));
      } else if (kind == "arc") {
        arcs.push_back(child);
      }
    }
    // Arcs are resolved once the whole link is read: a label may be declared after its arc.
    for (const xmlNode* arcNode : arcs) {
      LinkArc arc;
      arc.line = Line(arcNode);
      arc.arcrole = Attr(arcNode, "arcrole", kXlinkNs).value_or("");
      if (auto order = Attr(arcNode, "order")) arc.order = core::Val(*order);
      arc.prohibited = Attr(arcNode, "use").value_or("") == "prohibited";
      if (auto priority = Attr(arcNode, "priority")) arc.priority = std::atoi(priority->c_str());
      arc.contextElement = Attr(arcNode, "contextElement", kDimensionNs);
      for (const char* end : {"from", "to"}) {
        std::string label = Attr(arcNode, end, kXlinkNs).value_or("");
        auto loc = locators.find(label);
        auto res = resources.find(label);
        if (loc == locators.end() && res == resources.end()) {
          Refuse(path, arc.line, std::string("the arc's \"") + end + "\" names an unknown label: " + label);
        }
        auto& ids = std::string(end) == "from" ? arc.fromIds : arc.toIds;
        if (loc != locators.end()) ids.insert(ids.end(), loc->second.begin(), loc->second.end());
        if (res != resources.end() && std::string(end) == "to") {
          arc.toResources.insert(arc.toResources.end(), res->second.begin(), res->second.end());
        }
      }
      link.arcs.push_back(std::move(arc));
    }
    linkbase.links.push_back(std::move(link));
  }
  return linkbase;
}

}  // namespace taxtree::import
