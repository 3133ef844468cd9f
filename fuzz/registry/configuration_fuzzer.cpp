// Configuration files are written by users: any bytes must be read without harm.
#include <cstddef>
#include <cstdint>
#include <span>

#include "registry/configuration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quorvex::Configuration configuration;
  std::span<const char> text(reinterpret_cast<const char*>(data), size);
  quorvex::ApplyConfigurationText(configuration, text, "C:\\NS\\PLUGINS");
  // Neither path passes the system's limit.
  if (configuration.Dir && configuration.Dir->size() >= 260) __builtin_trap();
  if (configuration.Load && configuration.Load->size() >= 260) __builtin_trap();
  return 0;
}
