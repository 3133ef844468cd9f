/*
 * Builds the library state around its own module handle. The handle's path is resolved once, and
 * the log and the registration store are built from it. Detach clears the hosted modules before
 * closing the log, and the destructor repeats this.
 */
#include "bridge/library.h"

#include "platform/os2/doscalls.h"

namespace quorvex {
namespace {

std::string ModuleName(HMODULE module) {
  char path[CCHMAXPATH];
  // If the path cannot be read, the path is empty.
  if (DosQueryModuleName(module, sizeof path, path) != NO_ERROR) return "";
  return path;
}

}  // namespace

Library::Library(HMODULE ownModule, SettingsFactory* factory, const EntryTables& tables)
    : module(ownModule),
      modulePath(ModuleName(ownModule)),
      log(configuration, modulePath),
      registration(configuration, modulePath),
      trace(configuration, log),
      settingsFactory(factory),
      entries(tables) {}

void Library::Detach() {
  modules.Clear();
  log.CloseLog();
}

Library::~Library() {
  Detach();
}

void Library::LogLine(const std::string& text) {
  if (configuration.UseLogFile) log.WriteLine(text);
}

}  // namespace quorvex
