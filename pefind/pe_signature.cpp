/*
 * Decides whether a file is a PE image by finding the PE signature at its start or behind a DOS
 * stub; IsPeFile gives false when the file won't open.
 */
#include "pefind/pe_signature.h"

#include "lxinspect/stub_header.h"

namespace pefind {
namespace {

constexpr lxinspect::HeaderSignature kPeSignature =
    lxinspect::SignatureOf(module_layout::kPeSignature);

}  // namespace

bool HasPeSignature(lxinspect::ModuleFile& file) {
  return lxinspect::FindHeaderBehindStub(file, kPeSignature) >= 0;
}

bool IsPeFile(const std::string& path) {
  std::optional<lxinspect::ModuleFile> file = lxinspect::ModuleFile::Open(path);
  return file && HasPeSignature(*file);
}

}  // namespace pefind
