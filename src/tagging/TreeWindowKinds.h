#pragma once
// What the Tag detail window and the four tree windows know of each other: which tree
// window to show, and the way back from a tree window's Save or Close.

namespace tagging {

enum class TreeWindowKind { UkGaap, DetailedPL, Frs102, Frs102Dpl };

// The Tag detail window's side: a tree window's Save (after filling NewTagParts and
// setting LastKey to 13) and its Close call `TagFrmRtn`.
class TagReturn {
 public:
  virtual ~TagReturn() = default;
  virtual void TagFrmRtn() = 0;
};

// The tree windows' side: loads the window of `kind` when needed and brings it to the
// front. Throws AppError when its control cannot be created.
class TreeWindowOpener {
 public:
  virtual ~TreeWindowOpener() = default;
  virtual void Show(TreeWindowKind kind) = 0;
};

}  // namespace tagging
