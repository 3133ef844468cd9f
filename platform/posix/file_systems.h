// What the file services need to know of the file system a directory is on.
#pragma once

#include "platform/os2/os2def.h"

namespace os2files {

// Whether the file system of an open directory keeps its regular files whole, on disk or in
// memory, so that a read that stops short has met the end of the file. Generated files (proc,
// sys and the like) may deliver a piece at a time; a file system not known here counts as such.
// Exported for the tests of the layer.
OS2EXT bool KeepsFilesWhole(int directory);

}  // namespace os2files
