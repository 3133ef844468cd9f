// The plug-in library's registration: the plug-in list loaded from QUORVEX.REG, the loader
// settings stored with it, and the memory of a load that failed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "registry/configuration.h"
#include "registry/file_fingerprint.h"
#include "registry/loader_settings.h"
#include "registry/plugin_list.h"

namespace quorvex {

// What became of the last look at the registration file.
enum class RegistrationFileState {
  kNotRead,     // not looked at yet, or there is no file to look at
  kRead,        // read (or written) whole
  kAbsent,      // there was no file
  kUnreadable,  // there was a file that could not be read: it is never written over
};

struct RegistrationStatus {
  RegistrationFileState state = RegistrationFileState::kNotRead;
  // Why an unreadable file could not be read, to follow its name: "is damaged".
  std::string reason;
};

class RegistrationStore {
 public:
  // modulePath is the library's own full path; the configuration is read again and again by
  // its owner, and the store always follows its current LOAD and DIR.
  RegistrationStore(const Configuration& configuration, std::string modulePath);

  // Loads the list when LOAD or DIR is set and it is not loaded yet; a failed load is
  // remembered and not tried again. With split, every record's MIME type list is prepared
  // (records whose list has entries are left as they are), also on a list loaded earlier.
  // True when the list is present afterwards.
  bool LoadRegistration(bool split);
  // Writes the list and the settings to the registration file; false when there is no list or
  // no file to write, the file could not be read (it is kept for the user to mend), or the
  // write fails.
  bool SaveRegistration();
  // Reads the file again when it differs from what was last read or written here (another
  // program wrote it), or was never looked at; a failed load is forgotten for that. True when
  // it was read again, whatever came of it.
  bool ReloadIfChanged();
  // True when the file on disk differs from what was last read or written here.
  bool ChangedSinceRead() const;
  const RegistrationStatus& Status() const { return status_; }
  // The first enabled record whose MIME type list holds type (letter case ignored); none when
  // there is none or no list.
  PluginRecord* FindPluginForMIMEType(std::string_view type);

  // The list; none until loaded.
  PluginList* Plugins() { return plugins_ ? &*plugins_ : nullptr; }
  // Puts a list in place of the current one (the settings dialog's accepted copy).
  void ReplacePlugins(PluginList plugins) { plugins_ = std::move(plugins); }
  LoaderSettings& Settings() { return settings_; }

  // Where the registration file lives: beside the library as NAME.REG when LOAD is set, else
  // QUORVEX.REG in DIR; none when neither is set or the library's file name has no extension.
  std::optional<std::string> RegistrationPath() const;

 private:
  const Configuration& configuration_;
  std::string modulePath_;
  std::optional<PluginList> plugins_;
  LoaderSettings settings_;
  bool loadFailed_ = false;
  RegistrationStatus status_;
  // The file as it was when last read or written here.
  FileFingerprint fingerprint_;
};

}  // namespace quorvex
