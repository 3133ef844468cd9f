#include "registration_store.h"

#include "os2_path.h"
#include "registration_file.h"

namespace quorvex {

RegistrationStore::RegistrationStore(const Configuration& configuration, std::string modulePath)
    : configuration_(configuration), modulePath_(std::move(modulePath)) {}

std::optional<std::string> RegistrationStore::RegistrationPath() const {
  if (configuration_.Load) {
    // The extension of the file name, not a "." in a directory name.
    size_t dot = modulePath_.rfind('.');
    size_t separator = modulePath_.find_last_of("\\/");
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
      return std::nullopt;
    return modulePath_.substr(0, dot + 1) + "REG";
  }
  if (configuration_.Dir) return JoinPath(*configuration_.Dir, "QUORVEX.REG");
  return std::nullopt;
}

bool RegistrationStore::LoadRegistration(bool split) {
  if ((configuration_.Load || configuration_.Dir) && !plugins_ && !loadFailed_) {
    std::optional<std::string> path = RegistrationPath();
    if (!path) return false;
    PluginList list;
    if (!ReadRegistration(*path, list, &settings_)) {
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
  if (!plugins_ || !path) return false;
  return WriteRegistration(*path, *plugins_, settings_);
}

PluginRecord* RegistrationStore::FindPluginForMIMEType(std::string_view type) {
  if (!plugins_) return nullptr;
  for (const std::unique_ptr<PluginRecord>& record : *plugins_) {
    if (record->Enabled() == 0 || !record->MIMETypeList()) continue;
    for (const std::string& entry : *record->MIMETypeList()) {
      if (EqualIgnoringCase(entry, type)) return record.get();
    }
  }
  return nullptr;
}

}  // namespace quorvex
