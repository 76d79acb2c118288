#pragma once
// The importer's databases are written as working copies beside their final names and
// renamed over them once the whole import has succeeded. A run killed while it wrote
// one leaves the copy and SQLite's journal (or log and shared-memory file) beside it;
// the next run starts the copy afresh, and takes none of those in.

#include <string>

namespace taxtree::import {

// Removes the working copy `path` and what SQLite keeps beside it ("-journal", "-wal",
// "-shm"), each only when it is this user's own plain file, never following a link.
// The caller holds the folder (core::FolderHold), so each name is reached in the folder
// it judged. Throws AppError 70 naming anything else that stands under one of those
// names (a link, another user's file, no file), which is left as it is; and the error
// of a removal that fails.
void StartWorkingCopyAfresh(const std::string& path);

// Copies the database `from` into the new working copy `path` (cleared first by
// StartWorkingCopyAfresh), made exclusively, with the permissions of `from`, and
// flushed; false, making nothing, when there is no `from`. `from` is read without
// waiting and only when it is a file. Throws AppError naming the file that cannot be
// read or written; a copy begun is removed.
bool CopyIntoWorkingCopy(const std::string& from, const std::string& path);

}  // namespace taxtree::import
