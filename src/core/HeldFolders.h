#pragma once
// Folders held open while the program works in them. A client folder may sit in a data
// path that other users may write, and any of them may rename it and put a link to
// another folder under its name between the moment the program judged the folder and
// the moment it writes there. So a folder is judged once (OpenFolderChecked) and held
// open as it was judged; until the hold ends, every path inside it that the file calls
// of core are given (reads, temporaries, renames, removals, work files, folder flushes)
// is reached through the folder so held, whatever stands under its name meanwhile.
// Messages still name the file by its path.
//
// The holds are the process's own, as its open descriptors are: whoever names a file of
// a held folder reaches the folder that was judged.

#include <string>

namespace core {

class FolderHold {
 public:
  // Holds nothing.
  FolderHold() = default;
  // Judges the folder as OpenFolderChecked does (a link another user put in its place
  // is refused with AppError 70 naming it) and holds it. `folder` may end in "/". A
  // folder that is not there is not held and nothing is refused: IsHeld() then says the
  // hold found nothing, and the caller decides from that alone (a folder of its own to
  // make, or a refusal), never from a second look at the name, where another user may
  // have put anything since. Any other failure to open it throws AppError naming it. A
  // folder inside one already held is itself reached through that one; its messages
  // still name it (and the folder holding it) by `folder`, never by the path it is
  // reached by. A folder already held is held again as that hold holds it (the same
  // folder, not judged again by its name).
  explicit FolderHold(const std::string& folder);
  ~FolderHold() { Release(); }
  FolderHold(FolderHold&& other) noexcept : id_(other.id_) { other.id_ = 0; }
  FolderHold& operator=(FolderHold&& other) noexcept;
  FolderHold(const FolderHold&) = delete;
  FolderHold& operator=(const FolderHold&) = delete;

  // Ends the hold (nothing when nothing is held).
  void Release();
  // Whether a folder is held: false when the hold found nothing under the name, and
  // once it has ended.
  bool IsHeld() const { return id_ != 0; }

 private:
  int id_ = 0;
};

// The path by which the program reaches `path`: through the innermost held folder it
// lies in, otherwise `path` itself. A held folder's own path with its final "/" reaches
// the folder held; without it, the name in the folder above.
std::string ReachPath(const std::string& path);

}  // namespace core
