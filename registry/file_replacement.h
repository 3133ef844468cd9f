// Replacing a file whole, safe against a second writer: each writer holds the old file with a
// share mode that keeps other writers and readers waiting, writes a temporary file of its own
// name in the same directory, and moves only a complete, flushed temporary file over the old one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/os2/handles.h"

namespace quorvex {

class FileReplacement {
 public:
  // Waits a moment for another writer or reader of path to finish, then creates the temporary
  // file. A path that is a symbolic link is replaced at its target, so the link stays. None when
  // the other one does not finish in time, the old file may not be replaced (read-only, a
  // directory) or no temporary file can be made. Every file of the format begins with mark (a
  // constant that outlives the replacement): a temporary file that is empty or begins so is
  // known as a dead writer's.
  static std::optional<FileReplacement> Begin(const std::string& path, std::string_view mark);

  FileReplacement(FileReplacement&& other) noexcept
      : target_(std::move(other.target_)),
        temporaryPath_(std::move(other.temporaryPath_)),
        mark_(other.mark_),
        held_(std::move(other.held_)),
        temporary_(std::move(other.temporary_)),
        done_(std::exchange(other.done_, true)) {}
  FileReplacement& operator=(FileReplacement&&) = delete;
  // Unless committed, the temporary file goes and the old file stays.
  ~FileReplacement();

  // The temporary file, open for writing.
  HFILE File() const { return temporary_.Get(); }

  // Puts what was written to disk, moves it over the old file and removes the temporary files
  // that writers which died left beside it. False when any step fails; the old file stays.
  bool Commit();

 private:
  FileReplacement() = default;
  void RemoveDeadWritersFiles() const;

  std::string target_;
  std::string temporaryPath_;
  std::string_view mark_;
  FileHandle held_;
  FileHandle temporary_;
  bool done_ = false;
};

// How long a writer waits for another writer of the same file, and a reader for a writer that
// holds the file, in milliseconds.
inline constexpr unsigned long kFileTurnWait = 3000;

// Opens with FileHandle::Open, trying again for up to kFileTurnWait while another handle's
// share mode stands in the way.
APIRET OpenWaitingForTurn(FileHandle& file, const std::string& path, unsigned long openFlags,
                          unsigned long openMode);

}  // namespace quorvex
