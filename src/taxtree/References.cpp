#include "taxtree/References.h"

#include "taxtree/TaxonomyData.h"

namespace taxtree {

std::vector<std::string> ReferenceLines(TaxonomyData&, const std::string&) { return {}; }

}  // namespace taxtree
