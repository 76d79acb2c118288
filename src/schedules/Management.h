#pragma once
// The state of a management-accounts session: which schedule files went into the two
// session columns of the trial balance. Filled by a start, dropped by an end.

#include <array>
#include <string>
#include <vector>

namespace schedules {

struct MgmtState {
  int MgmtType = 0;
  // Rows of MgmtSourceFiles in use; above 0 while a session is active.
  int MgmtSession = 0;
  // Per session column (2, 3): the files used so far.
  std::array<int, 4> MgmtFilesUsed{};
  // Rows 1 .. MgmtSession (row 0 unused) of four texts: column 2's file name (with
  // " -" when taken reversed) and description, then column 3's.
  std::vector<std::array<std::string, 4>> MgmtSourceFiles;
  // -1 when the session's columns were formed before the data last changed (the side
  // windows were unloaded while it ran): the Trial balances screen forms them again
  // before it shows one. 0 otherwise; a start and an end clear it.
  int MgmtRebuild = 0;

  // Records file `name` with `description` as the next of session column k (2 or 3).
  void AddSourceFile(int k, const std::string& name, const std::string& description);
  void Clear();
};

// The data the formed figures rest on has changed: a running session is formed again
// when the Trial balances screen next shows one of its columns (MgmtRebuild -1).
inline void MarkMgmtRebuild(MgmtState& m) {
  if (m.MgmtSession != 0) m.MgmtRebuild = -1;
}

}  // namespace schedules
