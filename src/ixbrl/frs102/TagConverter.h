#pragma once
// The second pass hands every line that holds an anchor to a tag converter, which
// writes each anchor of the line as a fact. AnchorTextConverter stands in until facts
// are written: it leaves each anchor's shown text in its place.

#include <string>

namespace ixbrl::frs102 {

class TagConverter {
 public:
  virtual ~TagConverter() = default;
  // Converts every anchor of `line` in place, until no "<a href=" is left.
  virtual void ConvertLine(std::string& line) = 0;
};

class AnchorTextConverter : public TagConverter {
 public:
  void ConvertLine(std::string& line) override;
};

}  // namespace ixbrl::frs102
