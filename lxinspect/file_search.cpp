/*
 * Runs directory searches through the OS/2 find calls and hands each found name to a callback. The
 * search handle is wrapped in FileSearch as soon as DosFindFirst has opened it, so it is closed
 * whether the loop ends normally or visit throws.
 */
#include "lxinspect/file_search.h"

#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"

namespace lxinspect {
namespace {

// Owns an open search handle and closes it with DosFindClose on destruction; copying is deleted so
// the handle is closed only once.
class FileSearch {
 public:
  explicit FileSearch(HDIR handle) : handle_(handle) {}
  FileSearch(const FileSearch&) = delete;
  FileSearch& operator=(const FileSearch&) = delete;
  ~FileSearch() { DosFindClose(handle_); }

  HDIR Handle() const { return handle_; }

 private:
  HDIR handle_;
};

std::string_view NameOf(const FILEFINDBUF3& found) {
  return std::string_view(found.achName, found.cchName);
}

}  // namespace

bool IsPattern(std::string_view name) {
  return name.find_first_of("?*") != std::string_view::npos;
}

std::size_t NamePosition(std::string_view pattern) {
  std::size_t separator = pattern.find_last_of("\\/");
  if (separator == std::string_view::npos) separator = pattern.find_last_of(':');
  return separator == std::string_view::npos ? 0 : separator + 1;
}

void ForEachMatch(const std::string& pattern, ULONG attributes,
                  const std::function<void(std::string_view name)>& visit) {
  HDIR handle = HDIR_CREATE;
  FILEFINDBUF3 found{};
  ULONG count = 1;
  // Only the names are wanted.
  if (DosFindFirst(pattern.c_str(), &handle, attributes, &found, sizeof found, &count,
                   FIL_NAMESONLY) != NO_ERROR) {
    return;
  }
  const FileSearch search(handle);
  do {
    visit(NameOf(found));
    // Reset before each DosFindNext, which asks for one entry; the loop stops at the first failure
    // or when no entry comes back.
    count = 1;
  } while (DosFindNext(search.Handle(), &found, sizeof found, &count) == NO_ERROR && count == 1);
}

}  // namespace lxinspect
