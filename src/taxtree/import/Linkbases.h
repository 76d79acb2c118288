#pragma once
// Reading of the release's XML files into plain values: the elements and role types of
// the schemas, and the extended links of the linkbases with their locators resolved to
// element ids. Every failure throws core::AppError naming the file and the line.

#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <unordered_map>
#include <vector>

namespace taxtree::import {

struct SchemaElement {
  std::string id;
  std::string name;                    // the local name the instance writes
  std::optional<std::string> type;     // a QName with the usual prefix, or one of the five kinds
  std::optional<std::string> balance;
  std::optional<std::string> period;
  bool isAbstract = false;
  bool isTuple = false;
  // A tuple's members in the order of its content model, each as the namespace and
  // the local name its reference names.
  std::vector<std::pair<std::string, std::string>> tupleMembers;
};

struct RoleType {
  std::string uri;
  std::optional<std::string> definition;
};

struct Schema {
  std::string targetNamespace;
  std::vector<SchemaElement> elements;  // in file order
  std::vector<RoleType> roleTypes;      // in file order
};

// Reads one schema file.
Schema ReadSchema(const std::string& path);

// The element ids of all schemas read, for resolving locators.
using ElementIndex = std::unordered_map<std::string, SchemaElement>;

// A resource of a link (a label or a reference), with the parts of interest.
struct Resource {
  std::optional<std::string> role;
  std::optional<std::string> lang;
  std::optional<std::string> text;  // a label's text
  // A reference's parts by local name ("Name", "Section" ...), the first of each.
  std::vector<std::pair<std::string, std::string>> parts;
};

struct LinkArc {
  long line = 0;
  std::string arcrole;
  double order = 1.0;
  bool prohibited = false;
  int priority = 0;
  std::optional<std::string> contextElement;  // xbrldt:contextElement
  std::vector<std::string> fromIds;           // element ids of the "from" locators
  std::vector<std::string> toIds;             // element ids of the "to" locators
  std::vector<const Resource*> toResources;   // resources the arc points to
};

struct ExtendedLink {
  std::string role;
  std::vector<LinkArc> arcs;  // in file order
};

struct Linkbase {
  std::vector<std::string> roleRefs;  // roleURI of each roleRef, in file order
  std::vector<ExtendedLink> links;    // in file order
  std::vector<std::unique_ptr<Resource>> resources;  // owned here, pointed to by arcs
};

// Reads one linkbase file; locators resolve through the fragment of their href.
Linkbase ReadLinkbase(const std::string& path, const ElementIndex& elements);

// The hrefs of an entry point schema's linkbaseRefs of the given role.
std::vector<std::string> ReadLinkbaseRefs(const std::string& path, const std::string& role);

}  // namespace taxtree::import
