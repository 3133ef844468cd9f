/*
 * Holds the plug-in list and loader settings read from the registration file, whether that read
 * failed, and a fingerprint of the file as last read or written. RegistrationPath works the file
 * out from the configuration on every call, so a change to LOAD or DIR applies at once.
 * LoadRegistration reads only while no list is held and no earlier attempt failed.
 * SaveRegistration writes back unless the last read found the file unreadable. ReloadIfChanged
 * compares fingerprints through ChangedSinceRead, then clears the list, the failure flag and the
 * status so that LoadRegistration reads again.
 */
#include "registry/registration_store.h"

#include "registry/os2_path.h"
#include "registry/registration_file.h"

namespace quorvex {

RegistrationStore::RegistrationStore(const Configuration& configuration, std::string modulePath)
    : configuration_(configuration), modulePath_(std::move(modulePath)) {}

std::optional<std::string> RegistrationStore::RegistrationPath() const {
  if (configuration_.Load) {
    // The extension of the file name, not a "." in a directory name.
    size_t dot = modulePath_.rfind('.');
    size_t separator = modulePath_.find_last_of("\\/");
    // The dot must come after the last separator: "C:\X\NPQ.DLL" has its dot at 8, after the
    // separator at 4, and gives "C:\X\NPQ.REG"; in "C:\A.B\PLUGIN" the dot at 4 comes before the
    // separator at 6, so there is no path.
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
      return std::nullopt;
    return modulePath_.substr(0, dot + 1) + "REG";
  }
  // Reached only without LOAD, so LOAD wins when both are set.
  if (configuration_.Dir) return JoinPath(*configuration_.Dir, "QUORVEX.REG");
  return std::nullopt;
}

namespace {

// All three refusal kinds become kUnreadable, the state that later stops SaveRegistration from
// writing over the file.
RegistrationStatus StatusOf(RegistrationReadResult result) {
  switch (result) {
    case RegistrationReadResult::kRead:
      return {RegistrationFileState::kRead, ""};
    case RegistrationReadResult::kAbsent:
      return {RegistrationFileState::kAbsent, "is missing"};
    case RegistrationReadResult::kCannotOpen:
      return {RegistrationFileState::kUnreadable, "cannot be opened"};
    case RegistrationReadResult::kDamaged:
      return {RegistrationFileState::kUnreadable, "is damaged"};
    case RegistrationReadResult::kNewer:
      return {RegistrationFileState::kUnreadable, "was written by a newer version"};
  }
  // Reached only for a value that is none of the enumerators.
  return {RegistrationFileState::kUnreadable, "is damaged"};
}

}  // namespace

bool RegistrationStore::LoadRegistration(bool split) {
  // With neither LOAD nor DIR set, or once a list is held, nothing is read, and the result only
  // tells whether a list is held.
  if ((configuration_.Load || configuration_.Dir) && !plugins_ && !loadFailed_) {
    std::optional<std::string> path = RegistrationPath();
    if (!path) return false;
    // Taken before the read, so that a change made during it shows as a change later.
    fingerprint_ = FingerprintOf(*path);
    // Records go into a local list first, so a read that fails partway never puts its partial
    // records in plugins_.
    PluginList list;
    status_ = StatusOf(ReadRegistrationFile(*path, list, &settings_));
    if (status_.state != RegistrationFileState::kRead) {
      // An absent file also counts as failed, so it is not looked for again until ReloadIfChanged.
      loadFailed_ = true;
      return false;
    }
    plugins_ = std::move(list);
  }
  if (split && plugins_) {
    for (const std::unique_ptr<PluginRecord>& record : *plugins_) record->SplitMIMETypes(false);
  }
  return plugins_.has_value();
}

bool RegistrationStore::SaveRegistration() {
  std::optional<std::string> path = RegistrationPath();
  // An absent file, or one not yet looked at, may be written; only an unreadable one is kept.
  if (!plugins_ || !path || status_.state == RegistrationFileState::kUnreadable) return false;
  if (!WriteRegistration(*path, *plugins_, settings_)) return false;
  // Taken after this store's own write, so that write is not later reported as another program's
  // change.
  fingerprint_ = FingerprintOf(*path);
  status_ = {RegistrationFileState::kRead, ""};
  return true;
}

bool RegistrationStore::ChangedSinceRead() const {
  std::optional<std::string> path = RegistrationPath();
  // Never looked at (kNotRead) counts as unchanged.
  return path && status_.state != RegistrationFileState::kNotRead &&
         !(FingerprintOf(*path) == fingerprint_);
}

bool RegistrationStore::ReloadIfChanged() {
  if (!RegistrationPath()) return false;
  // Goes on when the file was never looked at, or when it changed.
  if (status_.state != RegistrationFileState::kNotRead && !ChangedSinceRead()) return false;
  plugins_.reset();
  loadFailed_ = false;
  status_ = {};
  // The result is not used; status_ tells what came of the read.
  LoadRegistration(true);
  return true;
}

PluginRecord* RegistrationStore::FindPluginForMIMEType(std::string_view type) {
  if (!plugins_) return nullptr;
  for (const std::unique_ptr<PluginRecord>& record : *plugins_) {
    // Records with Enabled() of 0, or without a MIME type list, are skipped; the first match in
    // list order wins.
    if (record->Enabled() == 0 || !record->MIMETypeList()) continue;
    for (const std::string& entry : *record->MIMETypeList()) {
      if (EqualIgnoringCase(entry, type)) return record.get();
    }
  }
  return nullptr;
}

}  // namespace quorvex
