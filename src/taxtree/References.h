#pragma once
// The authoritative references the taxonomy attaches to an element: the act, standard
// or regulation with its name, number, section, paragraph and year.

#include <string>
#include <vector>

namespace taxtree {

class TaxonomyData;

// `ReferenceLines`: element 0 "Type|" and the type text (or empty), then one
// "Part|value" line per part, then one empty element. No reference found gives no
// elements at all; a name of no known taxonomy part gives one empty element. Every
// value reaches the database as a bound parameter. A database error is thrown.
std::vector<std::string> ReferenceLines(TaxonomyData& data, const std::string& sTag);

}  // namespace taxtree
