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
  // Set while a session runs and the side windows are unloaded; cleared by a start.
  bool MgmtSessionStale = false;

  // Records file `name` with `description` as the next of session column k (2 or 3).
  void AddSourceFile(int k, const std::string& name, const std::string& description);
  void Clear();
};

}  // namespace schedules
