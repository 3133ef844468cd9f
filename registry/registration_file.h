// QUORVEX.REG: an 83-byte header that holds the loader settings, then the plug-in records in
// priority order.
#pragma once

#include <string>

#include "registry/loader_settings.h"
#include "registry/plugin_list.h"

namespace quorvex {

// Writes the list and the settings to path. The file is replaced whole (see FileReplacement):
// a failed write (full disk, I/O error, another writer that does not finish in time) keeps the
// previous file and returns false.
bool WriteRegistration(const std::string& path, const PluginList& list,
                       const LoaderSettings& settings = {});

enum class RegistrationReadResult {
  kRead,
  kAbsent,      // no file of that name
  kCannotOpen,  // there, but not to be opened for reading and writing
  kDamaged,     // cut short, or a header of another size
  kNewer,       // written in a newer format
};

// Appends the records stored at path to list and copies the stored settings into settings when
// given. A file that cannot be opened for reading and writing, a short header, a header size
// other than 83 or a newer format version is refused before list or settings are touched. A
// record that cannot be read whole fails the read; the records before it are in list.
RegistrationReadResult ReadRegistrationFile(const std::string& path, PluginList& list,
                                            LoaderSettings* settings);
// The same, true when it was read.
bool ReadRegistration(const std::string& path, PluginList& list, LoaderSettings* settings);

}  // namespace quorvex
