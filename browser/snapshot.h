// Pictures of a page's plug-in windows as PNG files, optionally one per animation frame.
#pragma once

#include <string>

#include "page_session.h"

namespace minibrowser {

struct SnapshotRequest {
  std::string directory;  // empty: no pictures
  int frames = 0;         // further pictures, the clock advancing kFramePeriod before each
};

// The period the clock advances between two frame pictures, in milliseconds.
constexpr unsigned kFramePeriod = 200;

// Writes DIRECTORY/PAGE-N.png for the window of instance N of the page, and with frames
// DIRECTORY/PAGE-N-frameK.png for K = 1 to frames; prints one line per file.
void WriteSnapshots(const PageSession& session, const std::string& pageName,
                    const SnapshotRequest& request);

}  // namespace minibrowser
