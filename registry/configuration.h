// QUORVEX.CFG: the options of the whole system, as key=value lines.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvex {

struct Configuration {
  bool UseLogFile = true;           // USELOGFILE; switched off when the log cannot be created
  bool DetailedLog = true;          // DETAILEDLOG
  bool AppendLog = false;           // APPENDLOG
  bool ShowCalls = false;           // SHOWCALLS
  bool ShowResults = true;          // SHOWRESULTS
  bool ShowErrors = true;           // SHOWERRORS
  bool ShowPluginId = true;         // SHOWPLUGINID
  bool DllCache = false;            // DLLCACHE
  bool LoadSameName = false;        // LOADSAMENAME
  bool LoadSettingsOnError = true;  // LOADSETTINGSONERROR
  int32_t SettingsW = -1;           // SETTINGSW, -1 = not set
  int32_t SettingsH = -1;           // SETTINGSH, -1 = not set
  // PROBETIMEOUT: seconds a probed module, or a Win32 module hosted through Wine, has to answer
  // before it is given up.
  uint32_t ProbeTimeout = 10;
  // HOSTMEMORY: megabytes of data memory the Wine host of a Win32 module may hold; 0 for no
  // limit, else at least 64 (Wine's own needs).
  uint32_t HostMemory = 1024;
  std::optional<std::string> Load;  // LOAD, a full path
  std::optional<std::string> Dir;   // DIR, a full path without trailing separator
};

// Reads cfgPath (or the own module's name with extension CFG when none) into configuration;
// options the file does not name keep their values. False when the file cannot be named,
// opened or read. Relative LOAD and DIR values are resolved against baseDir (or the own
// module's directory when none).
bool ReadConfiguration(Configuration& configuration, std::optional<std::string_view> cfgPath,
                       std::optional<std::string_view> baseDir);

// Applies the lines of a configuration file's bytes.
void ApplyConfigurationText(Configuration& configuration, std::span<const char> text,
                            std::optional<std::string_view> baseDir);

// The configuration file's name: cfgPath as given, else the own module's path with its
// extension "DLL" replaced by "CFG"; empty when that cannot be done.
std::string ConfigFileName(std::optional<std::string_view> cfgPath);

// "TRUE", "ON", "1", "YES" and "FALSE", "OFF", "0", "NO" in any letter case; none otherwise.
std::optional<bool> ParseTruthValue(std::string_view word);

// A LOAD or DIR value made into a full path; none when it cannot be.
std::optional<std::string> ResolveOptionPath(std::string_view value,
                                             std::optional<std::string_view> baseDir);

}  // namespace quorvex
