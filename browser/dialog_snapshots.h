// Pictures of Quorvex's settings dialog, page by page, and of the two windows it opens: the
// MIME type editor and the scan window. They are opened the way a user opens them, through the
// settings window's context menu, and closed again with "Cancel", so nothing is changed.
#pragma once

#include <string>

#include "platform/os2/os2.h"

namespace minibrowser {

// Writes PREFIX-settings-TAB.png for each page, PREFIX-editor.png and PREFIX-scan.png where
// those windows can be opened; prints one line per file with the instance number.
void WriteDialogSnapshots(HWND settingsWindow, const std::string& prefix, int number);

}  // namespace minibrowser
