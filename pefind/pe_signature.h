// The test that tells a Win32 PE file: "PE" at the start of the file, or behind a DOS stub
// whose pointer leads to "PE" (bytes/module_stub.h). Only those two letters are compared.
#pragma once

#include <string>

#include "lxinspect/module_file.h"

namespace pefind {

bool HasPeSignature(lxinspect::ModuleFile& file);

// False, without a word, for a file that cannot be opened (a directory, a missing file) and for
// one too short for the reads.
bool IsPeFile(const std::string& path);

}  // namespace pefind
