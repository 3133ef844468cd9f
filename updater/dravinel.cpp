#include "updater/dravinel.h"

#include <memory>
#include <optional>

#include "platform/os2/handles.h"
#include "registry/configuration.h"
#include "registry/os2_path.h"
#include "registry/plugin_list.h"
#include "registry/plugin_scanner.h"
#include "registry/probe_worker.h"
#include "registry/registration_file.h"

namespace quorvex {
namespace {

constexpr std::string_view kLibraryName = "QUORVEX.DLL";
constexpr std::string_view kConfigurationName = "QUORVEX.CFG";
constexpr std::string_view kRegistrationName = "QUORVEX.REG";
// Dravinel reports the "Unknown info: " lines of the description reader.
constexpr bool kVerbose = true;

bool CanBeRead(const std::string& path) {
  FileHandle file;
  return file.Open(path.c_str(), OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                   OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE) == NO_ERROR;
}

// The full OS/2 name of a path: a relative one taken from the working directory, a host one
// under a mapped drive written with its drive letter, as Quorvex names its own files. The path
// as it was when it has no full name.
std::string FullPath(const std::string& path) {
  char full[CCHMAXPATH] = "";
  if (path.empty() ||
      DosQueryPathInfo(path.c_str(), FIL_QUERYFULLNAME, full, sizeof full) != NO_ERROR)
    return path;
  return full;
}

// A fresh registration with default loader settings and every record enabled.
void UpdateRegistration(std::string_view directory, const PluginList& list, ScanReport& output) {
  output.WriteLine("Updating QUORVEX.REG");
  bool written = WriteRegistration(JoinPath(directory, kRegistrationName), list);
  output.WriteLine(written ? "Done." : "Write error!");
}

void UpdateFromLoad(const std::string& directory, const std::string& load, uint32_t probeTimeout,
                    ScanReport& output) {
  output.WriteLine("Load=" + load);
  std::unique_ptr<PluginRecord> record = ProbeWorker(probeTimeout).Probe(load, output, kVerbose);
  output.WriteLine("");
  if (!record) {
    output.WriteLine("No plug-in found!");
    return;
  }
  PluginList list;
  list.push_back(std::move(record));
  UpdateRegistration(directory, list, output);
}

void UpdateFromDir(const std::string& dir, uint32_t probeTimeout, ScanReport& output) {
  PluginList list;
  output.WriteLine("Scaning " + dir);
  if (!ScanPluginDirectory(dir, kPluginFileMask, list, output, kVerbose, probeTimeout)) {
    output.WriteLine("Directory not found!");
    return;
  }
  output.WriteLine("");
  if (list.empty()) {
    output.WriteLine("No plug-in found!");
    return;
  }
  output.WriteLine(std::to_string(list.size()) + " plug-ins found");
  UpdateRegistration(dir, list, output);
}

}  // namespace

void RunDravinel(std::span<const std::string> arguments, std::string_view programPath,
                 ScanReport& output) {
  output.WriteLine("Update Win32 Plug-in Loader");
  output.WriteLine("Dravinel rebuilds QUORVEX.REG from the plug-ins it finds");
  output.WriteLine("");
  if (arguments.size() > 1) {
    output.WriteLine("Usage: Dravinel NetscapePlugInDir");
    output.WriteLine("");
    return;
  }
  std::string directory =
      arguments.empty() ? DirectoryOf(programPath).value_or("") : arguments.front();
  output.WriteLine("Quorvex directory=" + directory);
  // The module paths stored must work from any working directory, Quorvex's among them.
  directory = FullPath(directory);
  if (!CanBeRead(JoinPath(directory, kLibraryName))) {
    output.WriteLine("QUORVEX.DLL not found!");
    return;
  }
  Configuration configuration;
  if (!ReadConfiguration(configuration, JoinPath(directory, kConfigurationName), directory)) {
    output.WriteLine("QUORVEX.CFG not found!");
    output.WriteLine("please create this file");
    return;
  }
  if (configuration.Load) {
    UpdateFromLoad(directory, FullPath(*configuration.Load), configuration.ProbeTimeout, output);
  } else if (configuration.Dir) {
    UpdateFromDir(FullPath(*configuration.Dir), configuration.ProbeTimeout, output);
  } else {
    output.WriteLine("No plug-in specified in QUORVEX.CFG!");
  }
}

}  // namespace quorvex
