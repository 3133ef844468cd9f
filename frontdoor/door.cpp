/*
 * Keeps one process-wide Door and loads the plug-in library into it at most once. OpenDoor caches
 * either the loaded library or the reason it could not be had, so later calls answer at once
 * without trying again. ReportOnce keeps standard error to one copy of each message.
 */
#include "frontdoor/door.h"

#include <cstdio>
#include <set>

#include "frontdoor/mime_description.h"

namespace frontdoor {

Door& TheDoor() {
  // Never destroyed: the engine may call in while the process ends.
  static Door* door = new Door;
  return *door;
}

bool OpenDoor() {
  Door& door = TheDoor();
  if (door.library) return true;
  // A recorded reason means an earlier attempt failed; it is not retried.
  if (!door.why.empty()) return false;
  std::unique_ptr<QuorvexLibrary> library = QuorvexLibrary::Load(&door.why);
  if (!library) {
    ReportOnce(door.why + "; Quorvex stays out of this browser");
    return false;
  }
  NPPluginData data{};
  if (NPError error = library->GetPluginData(data); error != NPERR_NO_ERROR) {
    door.why = "QUORVEX.DLL in " + library->Folder() + " answers no plug-in data (error " +
               std::to_string(error) + ")";
    ReportOnce(door.why + "; Quorvex stays out of this browser");
    return false;
  }
  // The description is stored before the library is moved in, so a non-null library, the test at
  // the top, always comes with its description.
  door.mimeDescription = MimeDescription(data);
  door.library = std::move(library);
  return true;
}

void ReportOnce(const std::string& line) {
  // Never freed, like the Door. insert reports false for a line already printed, which then
  // returns silently.
  static std::set<std::string>* said = new std::set<std::string>;
  if (!said->insert(line).second) return;
  std::fprintf(stderr, "libnpquorvex: %s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace frontdoor
