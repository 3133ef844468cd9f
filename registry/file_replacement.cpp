#include "registry/file_replacement.h"

#include <string_view>
#include <vector>

#include "platform/os2/os2ext.h"
#include "registry/os2_path.h"

namespace quorvex {
namespace {

constexpr unsigned long kTurnStep = 20;
constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// path without the extension of its file name.
std::string Stem(std::string_view path) {
  size_t nameStart = path.find_last_of("\\/:");
  nameStart = nameStart == std::string_view::npos ? 0 : nameStart + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot < nameStart) dot = path.size();
  return std::string(path.substr(0, dot));
}

// Temporary files are named like the target with the extension "$" and two digits or letters;
// "$$$" is what writers of older versions used.
std::string TemporaryPattern(const std::string& target) {
  return Stem(target) + ".$??";
}

std::string TemporaryPath(const std::string& target, size_t index) {
  std::string path = Stem(target) + ".$";
  path += kDigits[index / kDigits.size()];
  path += kDigits[index % kDigits.size()];
  return path;
}

// The names of the files that match pattern.
std::vector<std::string> MatchingNames(const std::string& pattern) {
  std::vector<std::string> names;
  HDIR search = HDIR_CREATE;
  FILEFINDBUF3 found{};
  ULONG count = 1;
  APIRET result = DosFindFirst(pattern.c_str(), &search, FILE_NORMAL, &found, sizeof found, &count,
                               FIL_NAMESONLY);
  if (result != NO_ERROR) return names;
  while (result == NO_ERROR && count == 1) {
    names.emplace_back(found.achName, found.cchName);
    count = 1;
    result = DosFindNext(search, &found, sizeof found, &count);
  }
  DosFindClose(search);
  return names;
}

// True when the file at path is a temporary file no live writer holds: nobody has it open, and
// it is empty or begins with the format's mark, so a user's own file is never taken.
bool IsDeadWritersFile(const std::string& path, std::string_view mark) {
  FileHandle file;
  if (file.Open(path.c_str(), OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYREADWRITE) != NO_ERROR)
    return false;
  std::string start(mark.size(), '\0');
  ULONG got = 0;
  if (DosRead(file.Get(), start.data(), ULONG(start.size()), &got) != NO_ERROR) return false;
  return got == 0 || (got == mark.size() && start == mark);
}

}  // namespace

APIRET OpenWaitingForTurn(FileHandle& file, const std::string& path, unsigned long openFlags,
                          unsigned long openMode) {
  APIRET result = file.Open(path.c_str(), openFlags, openMode);
  for (unsigned long waited = 0; result == ERROR_SHARING_VIOLATION && waited < kFileTurnWait;
       waited += kTurnStep) {
    DosSleep(kTurnStep);
    result = file.Open(path.c_str(), openFlags, openMode);
  }
  return result;
}

std::optional<FileReplacement> FileReplacement::Begin(const std::string& path,
                                                      std::string_view mark) {
  FileReplacement replacement;
  replacement.mark_ = mark;
  replacement.target_ = Os2LinkTarget(path);
  // Held as a reader of the registration file holds it, so writers and readers take turns. A
  // file that is not there yet has nothing to hold: the move below is the whole replacement.
  APIRET held = OpenWaitingForTurn(replacement.held_, replacement.target_,
                                   OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                                   OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYWRITE);
  if (held != NO_ERROR && held != ERROR_FILE_NOT_FOUND && held != ERROR_OPEN_FAILED &&
      held != ERROR_PATH_NOT_FOUND)
    return std::nullopt;
  // A name no file has yet: a dead writer's file waits for the clean-up, a user's file stays.
  for (size_t index = 0; index < kDigits.size() * kDigits.size(); ++index) {
    std::string candidate = TemporaryPath(replacement.target_, index);
    APIRET result = replacement.temporary_.Open(
        candidate.c_str(), OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS,
        OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE);
    if (result == NO_ERROR) {
      replacement.temporaryPath_ = candidate;
      return replacement;
    }
    if (result != ERROR_OPEN_FAILED) return std::nullopt;
  }
  return std::nullopt;
}

FileReplacement::~FileReplacement() {
  if (done_ || temporaryPath_.empty()) return;
  temporary_.Close();
  DosDelete(temporaryPath_.c_str());
}

bool FileReplacement::Commit() {
  done_ = true;
  // On the disk before it replaces the old file, so that a crash cannot leave a torn one.
  bool complete = DosResetBuffer(temporary_.Get()) == NO_ERROR;
  complete = temporary_.Close() == NO_ERROR && complete;
  // Let go only now: OS/2 moves nothing over a file that is open. A writer that slips in here
  // replaces this file after it, whole, as if it had come later.
  held_.Close();
  if (!complete || DosMove(temporaryPath_.c_str(), target_.c_str()) != NO_ERROR) {
    DosDelete(temporaryPath_.c_str());
    return false;
  }
  RemoveDeadWritersFiles();
  return true;
}

void FileReplacement::RemoveDeadWritersFiles() const {
  std::optional<std::string> directory = DirectoryOf(target_);
  for (const std::string& name : MatchingNames(TemporaryPattern(target_))) {
    std::string path = directory ? JoinPath(*directory, name) : name;
    // The target itself may be named like a temporary file.
    if (EqualIgnoringCase(path, target_)) continue;
    if (IsDeadWritersFile(path, mark_)) DosDelete(path.c_str());
  }
}

}  // namespace quorvex
