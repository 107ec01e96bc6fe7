#pragma once
// The hidden names of whole-file writes' temporary files, and the removal of those left behind
// by a writer that is gone (a killed save). A name says whose it is:
//     .<name>.saving-<pid>-<start>-<machine><boot>-<namespace>-XXXXXX
// with the writer's process id and start time (clock ticks since boot), the first 8 hex digits
// of the machine id and of the boot id, the inode number of the writer's process-id namespace
// (0 when unknown), and six random letters. Older names have no namespace part. The target's
// name is cut (on a character boundary) so that the whole name fits the folder's longest name.
#include <cstddef>
#include <string>

inline constexpr size_t kTemporaryRandomLetters = 6;

// The temporary name for `target` (in the target's folder) without its random letters. Without
// a writer identity (no /proc, or a /proc of another process-id namespace) the name is
// ".<name>.saving-", and no one ever removes it.
std::string temporaryFileStem(const std::string& target);

// Removes the temporary files of `target` whose writer is gone.
void removeAbandonedTemporaryFiles(const std::string& target);

// Removes every temporary file in `folder` whose writer is gone.
void removeAbandonedTemporaryFilesIn(const std::string& folder);
