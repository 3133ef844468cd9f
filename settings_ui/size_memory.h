// The remembered size of the settings dialog: the configured size first, else the one stored
// in the registration file.
#pragma once

#include <cstdint>

#include "registry/configuration.h"
#include "registry/loader_settings.h"

namespace quorvex {

struct SizeMemory {
  int32_t Valid = 0;     // the size is applied when the dialog opens
  int32_t Remember = 0;  // the size is stored when the dialog is confirmed
  int32_t Width = 0;
  int32_t Height = 0;
};

SizeMemory MakeSizeMemory(const Configuration& configuration, const LoaderSettings& settings);

}  // namespace quorvex
