/*
 * StreamOutput hands text to a C stream. ReportFile gathers text in pending_ and writes it with
 * DosWrite once 64 KiB have built up, on Flush, or when it is destroyed. A lost or short write
 * only sets failed_, which Failed reports afterwards.
 */
#include "lxinspect/text_output.h"

#include "platform/os2/doscalls.h"

namespace lxinspect {
namespace {

// A single Write may push pending_ past this size; the whole buffer then goes out in one DosWrite.
constexpr std::size_t kReportBlockSize = 64 * 1024;

}  // namespace

void StreamOutput::Write(std::string_view text) {
  // An empty view may have no data pointer at all, which fwrite must not be given.
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream_);
}

void StreamOutput::Flush() {
  std::fflush(stream_);
}

bool StreamOutput::Failed() const {
  return std::ferror(stream_) != 0;
}

std::unique_ptr<ReportFile> ReportFile::Create(const std::string& path) {
  HFILE handle = NULLHANDLE;
  ULONG action = 0;
  // An existing file is replaced, so it is emptied here. The handle is write-only, others may not
  // write the file, and child processes do not inherit the handle.
  const APIRET rc =
      DosOpen(path.c_str(), &handle, &action, 0, FILE_NORMAL,
              OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
              OPEN_FLAGS_NOINHERIT | OPEN_SHARE_DENYWRITE | OPEN_ACCESS_WRITEONLY, nullptr);
  if (rc != NO_ERROR) return nullptr;
  return std::unique_ptr<ReportFile>(new ReportFile(handle));
}

ReportFile::~ReportFile() {
  // Writes the last block, which may be shorter than 64 KiB, before the handle is closed.
  Flush();
  DosClose(handle_);
}

void ReportFile::Write(std::string_view text) {
  pending_.append(text);
  if (pending_.size() >= kReportBlockSize) Flush();
}

void ReportFile::Flush() {
  if (pending_.empty()) return;
  ULONG written = 0;
  if (DosWrite(handle_, pending_.data(), static_cast<ULONG>(pending_.size()), &written) !=
          NO_ERROR ||
      written != pending_.size()) {
    failed_ = true;
  }
  // The buffer is cleared even after a failed write, so that block is dropped and not retried.
  pending_.clear();
}

}  // namespace lxinspect
