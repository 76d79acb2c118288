#pragma once
// Replacing several files of one folder as one step, so that a crash at any moment
// leaves the folder with either every old file or every new one, never a mix.
//
// Every new file is first written in full beside its old one and flushed to disk.
// Then a small journal naming the renames still to do is written (itself atomically)
// and flushed: from that moment the save counts as made. The renames follow in a
// row, the folder is flushed and the journal removed. Whoever next takes the folder
// runs FinishInterruptedSave: a journal left behind has its remaining renames (and
// removals) done; new files without a journal are removed, and the old files stand.

#include <string>
#include <vector>

#include "core/FileOps.h"

namespace core {

// The journal's name in the folder.
inline constexpr char kSaveJournalFile[] = "SAVE.JNL";

class JournalledSave {
 public:
  // `folder` ends in "/". The operations object must outlive this one.
  JournalledSave(std::string folder, FileOps& ops);
  JournalledSave(const JournalledSave&) = delete;
  JournalledSave& operator=(const JournalledSave&) = delete;
  // New files of a save that did not reach its journal are removed.
  ~JournalledSave();

  // Writes the new content of the folder's file `name` beside it. Throws AppError
  // (70 naming the file when its owner has made it read-only, or when it is another
  // user's in a folder where only a file's owner may remove it) before anything of
  // this file is written.
  void Add(const std::string& name, const std::string& bytes);

  // Removes the folder's file `name` together with the renames (a file that is not
  // there is no error). Throws AppError 70 naming the file when its owner has made it
  // read-only, before anything is changed.
  void Remove(const std::string& name);

  // Gives the folder's file `from` the name `to` together with the renames, as a
  // rename would: the file's new name is made beside as a second name of the same file
  // (or, on a file system without such names, as a flushed copy with its permissions),
  // and `from` is removed with the renames. `to` must not name another file. Throws
  // AppError (70 naming the file when its owner has made it read-only) before anything
  // of this file is made.
  void Move(const std::string& from, const std::string& to);

  // Makes the save: the journal, the renames, the folder flushed, the journal gone.
  // Throws AppError when it cannot. Before the journal is on disk a failure leaves
  // every old file as it was; after it the renames that failed stay in the journal
  // for FinishInterruptedSave, so the folder never stays half old and half new.
  void Commit();

  // Whether the journal has reached the disk: from then on the save counts as made,
  // even when Commit has thrown, and FinishInterruptedSave completes it.
  bool Made() const { return journalWritten_; }

 private:
  struct Entry {
    std::string temp, name;  // names within the folder; no temp: `name` is removed
  };
  void RemoveTemporaries();

  std::string folder_;
  FileOps& ops_;
  std::vector<Entry> entries_;
  bool journalWritten_ = false;
};

enum class SaveRecovery {
  Nothing,    // no save had been cut short
  Completed,  // a save that had reached its journal was finished
  Kept,       // new files of a save cut short earlier were removed; the old files stand
};

// Finishes or undoes a save of the folder that was cut short (see above), and
// removes every new file that a cut-short save left behind. Every save, year-end and
// opening takes this step first, so it also refuses (AppError 70, before anything is
// read or changed) a folder that is a link another user made (core/Paths.h,
// RefuseFolderLinkOfAnotherUser): what follows would write through it. Throws AppError
// when a rename or removal of a journal cannot be done: the folder would otherwise be
// left mixed. When `names` is given it receives the names of the files the cut-short save
// was replacing or removing (those of its journal, or of the new files removed), so
// that the caller can tell which kind of save it was.
SaveRecovery FinishInterruptedSave(const std::string& folder, FileOps& ops,
                                   std::vector<std::string>* names = nullptr);
SaveRecovery FinishInterruptedSave(const std::string& folder, std::vector<std::string>* names = nullptr);

}  // namespace core
