#include "platform/posix/modules_win32.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <span>
#include <utility>

#include "platform/posix/pe_host.h"
#include "platform/posix/pe_image.h"

namespace os2host {
namespace {

// A module file seen as bytes without reading it: the reader's look at the headers and tables
// reads their pages only, however large the file is.
class MappedFile {
 public:
  explicit MappedFile(const std::string& hostPath) {
    int descriptor = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return;
    struct stat info;
    if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)) {
      size_ = static_cast<size_t>(info.st_size);
      void* mapped =
          size_ != 0 ? mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, descriptor, 0) : nullptr;
      if (mapped != MAP_FAILED) {
        address_ = mapped;
        opened_ = true;
      }
    }
    close(descriptor);
  }
  ~MappedFile() {
    if (address_ != nullptr) munmap(address_, size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool opened() const { return opened_; }
  std::span<const uint8_t> bytes() const {
    return address_ != nullptr ? std::span(static_cast<const uint8_t*>(address_), size_)
                               : std::span<const uint8_t>();
  }

 private:
  void* address_ = nullptr;
  size_t size_ = 0;
  bool opened_ = false;
};

// Each machine's modules need a host process of that machine. This machine runs the 64-bit host
// only; on a machine that can run 32-bit code a 32-bit host would take the other case.
std::optional<const char*> WhyNoHostFor(PeMachine machine) {
  switch (machine) {
    case PeMachine::kX86_64:
      return std::nullopt;
    case PeMachine::kI386:
      return "is a 32-bit Win32 module: this machine cannot run 32-bit code";
  }
  return "is built for a machine this one cannot host";
}

}  // namespace

APIRET LoadWin32Module(const std::string& hostPath, const FileIdentity& identity, HMODULE* handle) {
  MappedFile file(hostPath);
  if (!file.opened()) return ERROR_ACCESS_DENIED;
  std::variant<PeImage, PeRefusal> read = PeImage::Read(file.bytes());
  if (std::holds_alternative<PeRefusal>(read)) return ERROR_BAD_EXE_FORMAT;
  auto image = std::make_shared<const PeImage>(std::move(std::get<PeImage>(read)));
  if (std::optional<const char*> reason = WhyNoHostFor(image->Machine())) {
    std::fprintf(stderr, "%s %s\n", hostPath.c_str(), *reason);
    return ERROR_INVALID_MODULETYPE;
  }

  ModuleRecord record;
  record.kind = ModuleKind::kWin32;
  record.hostPath = hostPath;
  record.identity = identity;
  record.references = 1;
  record.peImage = std::move(image);
  record.peHost = CreatePeHost(hostPath);
  *handle = Modules().Insert(std::move(record));
  return NO_ERROR;
}

APIRET Win32Procedure(const ModuleRecord& record, ULONG ordinal, PCSZ name, PFN* procedure) {
  const PeImage& image = *record.peImage;
  const PeExport* found = name != nullptr ? image.FindExport(std::string_view(name))
                          : ordinal != 0  ? image.FindExport(uint32_t(ordinal))
                                          : nullptr;
  // The host finds a module's functions by name; an export without one cannot be forwarded.
  if (found == nullptr || found->name.empty())
    return name != nullptr ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_ORDINAL;
  *procedure = PeHostForwarder(record.peHost, found->name);
  return NO_ERROR;
}

APIRET FreeWin32Module(const ModuleRecord& record) {
  Modules().Remove(record.handle);
  EndPeHost(*record.peHost);
  return NO_ERROR;
}

}  // namespace os2host
