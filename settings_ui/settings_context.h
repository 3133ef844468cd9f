// What the settings windows work with of the library: the live registration, the
// configuration (plug-in sources, dialog size), the log and the library's own path.
#pragma once

#include <string>

#include "registry/configuration.h"
#include "registry/log_file.h"
#include "registry/registration_store.h"

namespace quorvex {

struct SettingsContext {
  RegistrationStore& registration;
  Configuration& configuration;
  LogFile& log;
  std::string modulePath;

  // A LOAD file or a plug-in directory is configured.
  bool HasPluginSource() const { return configuration.Load || configuration.Dir; }
};

}  // namespace quorvex
