// Pictures of a page's plug-in windows as PNG files, optionally one per animation frame.
#pragma once

#include <string>

#include "browser/page_session.h"

namespace minibrowser {

struct SnapshotRequest {
  std::string directory;  // empty: no pictures
  int frames = 0;         // further pictures, the clock advancing kFramePeriod before each
  bool dialogs = false;   // pictures of the settings dialog opened from the first settings window
};

// The period the clock advances between two frame pictures, in milliseconds.
constexpr unsigned kFramePeriod = 200;

// Writes DIRECTORY/PAGE-N.png for the window of instance N of the page, and with frames
// DIRECTORY/PAGE-N-frameK.png for K = 1 to frames; with dialogs the settings dialog's pictures
// of the first "plugin/win32" instance N (DIRECTORY/PAGE-N-settings-TAB.png and so on); prints
// one line per file.
void WriteSnapshots(const PageSession& session, const std::string& pageName,
                    const SnapshotRequest& request);

}  // namespace minibrowser
