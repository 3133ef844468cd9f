#include "lxinspect/stub_header.h"

namespace lxinspect {
namespace {

using module_layout::DosStub;

constexpr HeaderSignature kStubSignature = SignatureOf(DosStub::kMagic);

HeaderSignature ReadSignature(ModuleFile& file) {
  HeaderSignature signature{};
  file.Read(signature);
  return signature;
}

}  // namespace

std::int32_t FindHeaderBehindStub(ModuleFile& file, const HeaderSignature& signature) {
  file.Seek(0);
  const HeaderSignature first = ReadSignature(file);
  if (first == signature) return 0;
  if (first != kStubSignature) return -1;
  file.Seek(DosStub::kNewHeader.offset);
  // A pointer beyond 2 GiB turns negative and cannot be reached: there is no such header.
  const auto offset = static_cast<std::int32_t>(file.ReadValue<std::uint32_t>());
  file.Seek(offset);
  return ReadSignature(file) == signature ? offset : -1;
}

}  // namespace lxinspect
