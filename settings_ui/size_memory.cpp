/*
 * Fills the dialog's size memory: Remember is always set, and the configured size, or else the
 * registration's, is applied when neither its width nor its height is -1.
 */
#include "settings_ui/size_memory.h"

namespace quorvex {

SizeMemory MakeSizeMemory(const Configuration& configuration, const LoaderSettings& settings) {
  SizeMemory size;
  size.Remember = 1;
  if (configuration.SettingsW != -1 && configuration.SettingsH != -1) {
    size = {1, 1, configuration.SettingsW, configuration.SettingsH};
  } else if (settings.SettingsW != -1 && settings.SettingsH != -1) {
    size = {1, 1, settings.SettingsW, settings.SettingsH};
  }
  return size;
}

}  // namespace quorvex
