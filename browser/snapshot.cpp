/*
 * Writes PNG pictures of each plug-in window of a page session into the requested directory. Each
 * instance first gets one rendered picture. Then, for each requested frame, each instance gets a
 * captured picture after the clock has advanced kFramePeriod. Last, the settings dialog pictures
 * are taken of the first instance whose type is plugin/win32. All file names share a prefix built
 * from the directory and the page's base name, and each written or failed file is reported on
 * standard output with its instance number.
 */
#include "browser/snapshot.h"

#include <cstdio>

#include "browser/dialog_snapshots.h"
#include "browser/text_compare.h"
#include "platform/os2/pmext.h"

namespace minibrowser {
namespace {

void Write(const Os2Image& image, const std::string& path, int number) {
  if (Os2WritePng(image, path)) {
    std::printf("[%d] Snapshot %s\n", number, path.c_str());
  } else {
    std::printf("[%d] Cannot write snapshot %s\n", number, path.c_str());
  }
}

// Strips the folders and the last extension: "C:\pages/demo.html" gives "demo". A name whose only
// dot is its first character, such as ".page", stays whole.
std::string BaseName(const std::string& path) {
  size_t separator = path.find_last_of("\\/");
  std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

void WriteSnapshots(const PageSession& session, const std::string& pageName,
                    const SnapshotRequest& request) {
  if (request.directory.empty()) return;
  std::string prefix = request.directory + "/" + BaseName(pageName) + "-";
  // Pending window messages are dispatched before any window is rendered.
  Os2DispatchPending();
  for (const auto& instance : session.Instances()) {
    Write(Os2RenderWindow(instance->window), prefix + std::to_string(instance->number) + ".png",
          instance->number);
  }
  // Frames are counted from 1, so with frames 0 no frame pictures are taken; frame K is captured
  // after the clock has advanced K times kFramePeriod.
  for (int frame = 1; frame <= request.frames; ++frame) {
    Os2AdvanceClock(kFramePeriod);
    for (const auto& instance : session.Instances()) {
      Write(Os2CaptureWindow(instance->window),
            prefix + std::to_string(instance->number) + "-frame" + std::to_string(frame) + ".png",
            instance->number);
    }
  }
  if (!request.dialogs) return;
  for (const auto& instance : session.Instances()) {
    if (!SameIgnoringCase(instance->type, "plugin/win32")) continue;
    WriteDialogSnapshots(instance->window, prefix + std::to_string(instance->number),
                         instance->number);
    // Only the first plugin/win32 instance gets dialog pictures; the return ends the search there.
    return;
  }
}

}  // namespace minibrowser
