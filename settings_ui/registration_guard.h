// What the settings dialog does with the registration file around its run: it reads a file that
// another program wrote since, tells when the file cannot be read, and after "~Ok" writes only
// over a file it may write over.
#pragma once

#include "settings_ui/settings_context.h"

namespace quorvex {

// Before the dialog opens: reads the file again if another program changed it, and shows and
// logs why a file that is there could not be read.
void PrepareRegistrationForDialog(const SettingsContext& context);

// After "~Ok" put the dialog's list and settings in place: writes them, except over a file that
// could not be read, and over a file another program changed since only when the user says so
// (otherwise that program's file is read and kept). A write that fails is logged and shown.
void SaveAcceptedRegistration(const SettingsContext& context);

}  // namespace quorvex
