#pragma once
// A list context without a display and the shared tag state over it.

#include "listwin/ListTestSupport.h"
#include "tagging/TagState.h"

namespace tagging::testing {

struct TagFixture {
  listwin::testing::ListFixture list;
  TagState tags{list.ctx};
};

// "¬" as the files hold it.
inline const std::string kNot = "\xAC";

}  // namespace tagging::testing
