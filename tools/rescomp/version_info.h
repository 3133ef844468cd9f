// VERSIONINFO: a Win32 version resource (VS_VERSIONINFO) written as a script statement and
// compiled to the exact bytes a Win32 module carries, so that a module can keep its description
// as RCDATA.
//
//   VERSIONINFO id
//   FILEVERSION 1,0,2,0            PRODUCTVERSION 1,0,2,0
//   FILEFLAGSMASK n  FILEFLAGS n  FILEOS n  FILETYPE n  FILESUBTYPE n
//   BEGIN
//     BLOCK "StringFileInfo" BEGIN BLOCK "040904E4" BEGIN VALUE "Key", "text" ... END END
//     BLOCK "VarFileInfo" BEGIN VALUE "Translation", 0x0409, 0x04E4 END
//   END
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/rescomp/token_source.h"

namespace rescomp {

// Reads the statement after "VERSIONINFO id" up to its last END and gives the resource bytes.
std::optional<std::vector<uint8_t>> ReadVersionInfo(const TokenSource& tokens);

}  // namespace rescomp
