/*
 * Guards the registration file around a run of the settings dialog. Before the dialog opens, a
 * file another program changed is read again, and an unreadable one is logged and shown. After Ok,
 * the file is written unless it is unreadable, or unless another program changed it and the user
 * declines. Messages name the file by its last path component.
 */
#include "settings_ui/registration_guard.h"

#include <string>

#include "platform/os2/pmwin.h"
#include "registry/message.h"

namespace quorvex {
namespace {

constexpr std::string_view kWriteFailed = "Can't write QUORVEX.REG!";

// Keeps what follows the last backslash or slash, or the whole path when there is neither; for
// example, a\b/c.reg gives c.reg.
std::string FileNameOf(const std::string& path) {
  size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

bool UserAllowsReplacing(const std::string& name) {
  std::string question = name + " was changed by another program. Replace it?";
  return WinMessageBox(HWND_DESKTOP, NULLHANDLE, question.c_str(),
                       std::string(kMessageTitle).c_str(), 0,
                       MB_YESNO | MB_QUERY | MB_SYSTEMMODAL | MB_MOVEABLE) == MBID_YES;
}

}  // namespace

void PrepareRegistrationForDialog(const SettingsContext& context) {
  RegistrationStore& registration = context.registration;
  registration.ReloadIfChanged();
  std::optional<std::string> path = registration.RegistrationPath();
  // Nothing is shown when there is no path or when the file is not unreadable.
  if (!path || registration.Status().state != RegistrationFileState::kUnreadable) return;
  std::string text = FileNameOf(*path) + " " + registration.Status().reason +
                     "! It is kept as it is: changes made here are not saved.";
  context.log.WriteLine(text);
  ShowMessage(kMessageTitle, text);
}

void SaveAcceptedRegistration(const SettingsContext& context) {
  RegistrationStore& registration = context.registration;
  std::optional<std::string> path = registration.RegistrationPath();
  if (!path) return;
  std::string name = FileNameOf(*path);
  if (registration.Status().state == RegistrationFileState::kUnreadable) {
    context.log.WriteLine(name + " " + registration.Status().reason + ": not replaced");
    return;
  }
  // When the user declines, the other program's file is read, so the live state matches what stays
  // on disk.
  if (registration.ChangedSinceRead() && !UserAllowsReplacing(name)) {
    registration.ReloadIfChanged();
    context.log.WriteLine(name + " was changed by another program: kept");
    return;
  }
  // The changes are live now; that they will not survive the session must not go unsaid.
  if (!registration.SaveRegistration()) {
    context.log.WriteLine(kWriteFailed);
    ShowMessage(kMessageTitle, kWriteFailed);
  }
}

}  // namespace quorvex
