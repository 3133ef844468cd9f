// The four settings of the module loader, kept in the registration file's header.
#pragma once

#include <cstdint>

namespace quorvex {

struct LoaderSettings {
  int32_t UsePlugins = 1;  // Win32 plug-ins are loaded at all
  int32_t Ask = 0;         // the user is asked before a plug-in is loaded
  int32_t SettingsW = -1;  // stored width of the settings dialog in pixels, -1 = none
  int32_t SettingsH = -1;  // stored height, -1 = none

  bool operator==(const LoaderSettings&) const = default;
};

}  // namespace quorvex
