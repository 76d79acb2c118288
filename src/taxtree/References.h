#pragma once
// The authoritative references the taxonomy attaches to an element: the act, standard
// or regulation with its name, number, section, paragraph and year. Two forms: the
// lines of the first reference, for hosts, and the reference pairs of the FRS 102
// control's attribute panel.

#include <string>
#include <vector>

#include "taxtree/TreeControlState.h"

namespace taxtree {

class TaxonomyData;

// `ReferenceLines`: element 0 "Type|" and the type text (or empty), then one
// "Part|value" line per part, then one empty element. No reference found gives no
// elements at all; a name of no known taxonomy part gives one empty element. Every
// value reaches the database as a bound parameter; "first" is the lowest `ID`. A
// database error is thrown.
std::vector<std::string> ReferenceLines(TaxonomyData& data, const std::string& sTag);

// The type name the panel shows for a reference kind (`[Field9]`), by the first of its
// words found in the lower-cased kind; an empty text for none.
std::string ReferenceTypeName(const std::string& kind);

// The references area of the FRS 102 panel: the element's reference rows, in `ID`
// order, each as a label text of part names and a value text of values, line by line
// (CR LF between lines). The first row goes to the first pair, each later one to the
// second. A row whose name has no way of showing is passed over. Only ever shows labels;
// returns one empty element for a name of no known part, none otherwise. A database
// error is thrown, leaving what was shown.
std::vector<std::string> GetReferenceInfo(TaxonomyData& data, TreeControlState& state, const std::string& sTag);

}  // namespace taxtree
