#include "platform/posix/modules_win32.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/posix/pe_host.h"
#include "platform/posix/pe_image.h"

namespace os2host {
namespace {

std::optional<std::vector<uint8_t>> FileBytes(const std::string& hostPath) {
  std::ifstream file(hostPath, std::ios::binary);
  if (!file) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
  if (file.bad()) return std::nullopt;
  return bytes;
}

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
  std::optional<std::vector<uint8_t>> bytes = FileBytes(hostPath);
  if (!bytes) return ERROR_ACCESS_DENIED;
  std::variant<PeImage, PeRefusal> read = PeImage::Read(*bytes);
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
