/*
 * Keeps a set of version strings, each a file's identity with its size and last-write time, for
 * module files that faulted. Remember adds a path's current version and Contains checks whether
 * the path's current version is in the set, so a file rewritten since it faulted no longer
 * matches.
 */
#include "bridge/faulted_modules.h"

#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"

namespace quorvex {
namespace {

// The file's identity with its size and time of last write; empty when it cannot be reached.
std::string FileVersion(const std::string& path) {
  std::string identity = Os2FileIdentity(path);
  FILESTATUS3 status{};
  if (identity.empty() ||
      DosQueryPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status) != NO_ERROR)
    return "";
  const FDATE& date = status.fdateLastWrite;
  const FTIME& time = status.ftimeLastWrite;
  return identity + " " + std::to_string(status.cbFile) + " " + std::to_string(date.year) + "-" +
         std::to_string(date.month) + "-" + std::to_string(date.day) + " " +
         std::to_string(time.hours) + ":" + std::to_string(time.minutes) + ":" +
         std::to_string(time.twosecs);
}

}  // namespace

void FaultedModules::Remember(const std::string& path) {
  // A file whose version cannot be read is not remembered, and Contains answers false for it.
  if (std::string version = FileVersion(path); !version.empty()) versions_.insert(version);
}

bool FaultedModules::Contains(const std::string& path) const {
  std::string version = FileVersion(path);
  return !version.empty() && versions_.contains(version);
}

}  // namespace quorvex
