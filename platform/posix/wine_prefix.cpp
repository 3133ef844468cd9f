// The prefix is made by Wine's own wineboot, quietly; Wine's debugger is switched off in it so
// that a faulting module never starts it.
#include "platform/posix/wine_prefix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

#include "platform/posix/child_process.h"

namespace os2host {
namespace {

// Making a prefix takes Wine some seconds; a stuck wineboot must not stop the caller for good.
constexpr std::chrono::seconds kPrefixLimit{180};
constexpr const char* kReadyMark = "/.quorvex-ready";
// A server shutting down ends within moments; one that serves other hosts is not waited for long.
constexpr std::chrono::seconds kServerEndLimit{3};

bool Executable(const std::string& path) {
  return access(path.c_str(), X_OK) == 0;
}

// wine64 along PATH, else where Debian's wine64 package puts it.
std::string FindWine() {
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr ? path : "";
  size_t start = 0;
  while (start <= directories.size()) {
    size_t end = directories.find(':', start);
    if (end == std::string::npos) end = directories.size();
    std::string candidate = directories.substr(start, end - start) + "/wine64";
    if (end > start && Executable(candidate)) return candidate;
    start = end + 1;
  }
  return Executable("/usr/lib/wine/wine64") ? "/usr/lib/wine/wine64" : "";
}

std::string CacheDirectory() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache != nullptr && cache[0] == '/') return cache;
  const char* home = std::getenv("HOME");
  return home != nullptr && home[0] != '\0' ? std::string(home) + "/.cache" : "";
}

// Empty when the directory is there; else why it cannot be made.
std::string MakeDirectories(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return part + ": " + std::strerror(errno);
    if (slash == std::string::npos) break;
  }
  // An existing file of that name is no directory, and a directory may be closed to us.
  if (access(path.c_str(), W_OK | X_OK) != 0) return path + ": " + std::strerror(errno);
  return "";
}

bool RunWine(const std::string& wine, const std::string& prefix,
             const std::vector<std::string>& arguments) {
  std::vector<std::string> command{wine};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<std::string> variables = WineVariables(prefix);
  // No Mono or Gecko download is offered while the prefix is made.
  variables.push_back("WINEDLLOVERRIDES=mscoree=;mshtml=");
  ChildProcess child = ChildProcess::Start(command, EnvironmentWith(variables), -1, -1, true);
  return child.running() && child.WaitOrKill(kPrefixLimit) == 0;
}

// Holds an exclusive lock on a file for as long as it lives.
class FileLock {
 public:
  explicit FileLock(const std::string& path)
      : descriptor_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (descriptor_ >= 0) flock(descriptor_, LOCK_EX);
  }
  ~FileLock() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return descriptor_ >= 0; }

 private:
  int descriptor_;
};

// Waits for the prefix's Wine server to end, at most for the time given.
void AwaitServerEnd(const std::string& wine, const std::string& prefix,
                    std::chrono::milliseconds limit) {
  std::string server = wine.substr(0, wine.rfind('/') + 1) + "wineserver";
  if (!Executable(server)) return;
  ChildProcess waiting =
      ChildProcess::Start({server, "-w"}, EnvironmentWith(WineVariables(prefix)), -1, -1, true);
  waiting.WaitOrKill(limit);
}

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// What is wrong with a prefix marked ready, found cheaply; empty when nothing is. Wine cannot
// start without its registry, drive Z: is how a host reaches its module, system32 holds Wine's
// own DLLs, and a debugger left switched on (by a Wine that made or updated the prefix itself)
// would open on a module's fault.
std::string PrefixDamage(const std::string& prefix) {
  for (const char* hive : {"/system.reg", "/user.reg", "/userdef.reg"}) {
    std::string text = FileText(prefix + hive);
    if (text.rfind("WINE REGISTRY Version", 0) != 0) return std::string(hive + 1) + " is damaged";
  }
  char target[2];
  if (readlink((prefix + "/dosdevices/z:").c_str(), target, sizeof target) != 1 || target[0] != '/')
    return "drive Z: is missing";
  struct stat info;
  if (stat((prefix + "/drive_c/windows/system32").c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return "system32 is missing";
  std::string system = FileText(prefix + "/system.reg");
  size_t aeDebug = system.find("\\\\AeDebug]");
  if (aeDebug == std::string::npos) return "its debugger settings are missing";
  size_t sectionEnd = system.find("\n\n", aeDebug);
  if (system.substr(aeDebug, sectionEnd - aeDebug).find("\"Debugger\"") != std::string::npos)
    return "its debugger is switched on";
  return "";
}

std::string MakePrefix(const std::string& wine, const std::string& prefix) {
  std::fprintf(stderr,
               "Making the Wine prefix for Win32 plug-ins in %s (this takes some seconds)\n",
               prefix.c_str());
  auto started = std::chrono::steady_clock::now();
  if (!RunWine(wine, prefix, {"wineboot.exe", "--init"}))
    return "cannot make the Wine prefix in " + prefix + ": wineboot failed";
  // A fault nobody handles must end the host, never open Wine's debugger.
  RunWine(wine, prefix,
          {"reg.exe", "delete", R"(HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug)",
           "/v", "Debugger", "/f"});
  RunWine(wine, prefix,
          {"reg.exe", "add", R"(HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug)", "/v",
           "Auto", "/t", "REG_SZ", "/d", "0", "/f"});
  // The registry reaches its files when the Wine server ends; the prefix is ready after that.
  AwaitServerEnd(wine, prefix, kPrefixLimit);
  int mark = open((prefix + kReadyMark).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (mark < 0) return "cannot make the Wine prefix in " + prefix + ": " + std::strerror(errno);
  close(mark);
  auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
  std::fprintf(stderr, "Created the Wine prefix for Win32 plug-ins in %s (%lld s)\n",
               prefix.c_str(), static_cast<long long>(seconds.count()));
  return "";
}

// Moves a damaged prefix out of the way and removes it, so that it is made afresh.
std::string RemovePrefix(const std::string& prefix) {
  std::string aside = prefix + ".damaged";
  std::error_code error;
  std::filesystem::remove_all(aside, error);
  if (rename(prefix.c_str(), aside.c_str()) != 0)
    return "cannot make the Wine prefix in " + prefix + " again: " + std::strerror(errno);
  std::filesystem::remove_all(aside, error);
  return "";
}

// The prefixes this process has found sound; each is checked at its first use only.
std::mutex g_checkedMutex;
std::set<std::string> g_checked;

}  // namespace

std::vector<std::string> WineVariables(const std::string& prefix) {
  return {"WINEPREFIX=" + prefix, "WINEDEBUG=-all"};
}

WineSetup PrepareWine() {
  WineSetup setup;
  setup.wine = FindWine();
  if (setup.wine.empty()) {
    setup.error = "Wine is not installed (no wine64 found; run scripts/install-packages)";
    return setup;
  }
  std::string cache = CacheDirectory();
  if (cache.empty()) {
    setup.error =
        "cannot make the Wine prefix: neither XDG_CACHE_HOME nor HOME names a cache directory";
    return setup;
  }
  std::string directory = cache + "/quorvex";
  setup.prefix = directory + "/wine";
  std::lock_guard<std::mutex> checking(g_checkedMutex);
  if (g_checked.contains(setup.prefix)) return setup;
  if (std::string why = MakeDirectories(directory); !why.empty()) {
    setup.error = "cannot make the Wine prefix in " + setup.prefix + ": " + why;
    return setup;
  }
  FileLock lock(directory + "/wine.lock");
  if (!lock.held()) {
    setup.error = "cannot make the Wine prefix in " + setup.prefix + ": cannot lock " + directory +
                  "/wine.lock";
    return setup;
  }
  // Another process may have made or mended it while this one waited for the lock.
  struct stat info;
  if (stat((setup.prefix + kReadyMark).c_str(), &info) == 0) {
    std::string damage = PrefixDamage(setup.prefix);
    if (damage.empty()) {
      g_checked.insert(setup.prefix);
      return setup;
    }
    std::fprintf(stderr, "The Wine prefix in %s does not work (%s); making it again\n",
                 setup.prefix.c_str(), damage.c_str());
    setup.error = RemovePrefix(setup.prefix);
  }
  if (setup.error.empty()) setup.error = MakePrefix(setup.wine, setup.prefix);
  if (setup.error.empty()) g_checked.insert(setup.prefix);
  return setup;
}

void AwaitWineServerEnd(const WineSetup& setup) {
  AwaitServerEnd(setup.wine, setup.prefix, kServerEndLimit);
}

std::string WineDrivePath(std::string hostPath) {
  for (char& character : hostPath) {
    if (character == '/') character = '\\';
  }
  return "Z:" + hostPath;
}

}  // namespace os2host
