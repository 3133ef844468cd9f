// Recognising the kinds of module file the loader accepts.
#pragma once

#include <string>

namespace os2host {

enum class ModuleFormat {
  kSharedObject,  // an ELF file, for the host loader
  kLxModule,      // an OS/2 LX module, bare or behind an "MZ" stub
  kPeModule,      // a Win32 PE file behind its "MZ" stub
  kUnknown,
  kUnreadable,
};

ModuleFormat ModuleFormatOf(const std::string& hostPath);

}  // namespace os2host
