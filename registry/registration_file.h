// QUORVEX.REG: an 83-byte header that holds the loader settings, then the plug-in records in
// priority order.
#pragma once

#include <string>

#include "loader_settings.h"
#include "plugin_list.h"

namespace quorvex {

// Writes the list and the settings to path. The file is written beside path under a temporary
// name and moved over path only when it is complete, so that a failed write (full disk, I/O
// error) keeps the previous file; false then, and the temporary file is gone.
bool WriteRegistration(const std::string& path, const PluginList& list,
                       const LoaderSettings& settings = {});

// Appends the records stored at path to list and copies the stored settings into settings when
// given. A file that cannot be opened for reading and writing, a short header, a header size
// other than 83 or a newer format version is refused before list or settings are touched. A
// record that cannot be read whole fails the read; the records before it are in list.
bool ReadRegistration(const std::string& path, PluginList& list, LoaderSettings* settings);

}  // namespace quorvex
