// A Quorvex directory with its log, and the library state the settings windows work on, for
// tests that build settings windows without loading QUORVEX.DLL.
#pragma once

#include <string>

#include "registry/configuration.h"
#include "registry/log_file.h"
#include "registry/registration_store.h"
#include "settings_ui/settings_context.h"
#include "tests/support/temp_dir.h"

namespace settings_ui_test {

class LibraryContext {
 public:
  LibraryContext() : log(configuration, ModulePath()), registration(configuration, ModulePath()) {
    log.OpenLog();
  }
  ~LibraryContext() { log.CloseLog(); }

  std::string ModulePath() const { return home.File("QUORVEX.DLL"); }
  std::string Log() const { return home.Read("QUORVEX.LOG"); }
  quorvex::SettingsContext Context() { return {registration, configuration, log, ModulePath()}; }

  testing_support::TempDir home;
  quorvex::Configuration configuration;
  quorvex::LogFile log;
  quorvex::RegistrationStore registration;
};

}  // namespace settings_ui_test
