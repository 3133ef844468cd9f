// The prefix is made by Wine's own wineboot, quietly; Wine's debugger is switched off in it so
// that a faulting module never starts it.
#include "platform/posix/wine_prefix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/posix/child_process.h"

namespace os2host {
namespace {

// Making a prefix takes Wine some seconds; a stuck wineboot must not stop the caller for good.
constexpr std::chrono::seconds kPrefixLimit{180};
constexpr const char* kReadyMark = "/.quorvex-ready";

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

bool MakeDirectories(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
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

std::string MakePrefix(const std::string& wine, const std::string& prefix) {
  if (!RunWine(wine, prefix, {"wineboot.exe", "--init"}))
    return "wineboot could not make the Wine prefix " + prefix;
  // A fault nobody handles must end the host, never open Wine's debugger.
  RunWine(wine, prefix,
          {"reg.exe", "delete", R"(HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug)",
           "/v", "Debugger", "/f"});
  RunWine(wine, prefix,
          {"reg.exe", "add", R"(HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug)", "/v",
           "Auto", "/t", "REG_SZ", "/d", "0", "/f"});
  // The registry reaches its files when the Wine server ends; the prefix is ready after that.
  std::string server = wine.substr(0, wine.rfind('/') + 1) + "wineserver";
  if (Executable(server)) {
    ChildProcess waiting =
        ChildProcess::Start({server, "-w"}, EnvironmentWith(WineVariables(prefix)), -1, -1, true);
    waiting.WaitOrKill(kPrefixLimit);
  }
  int mark = open((prefix + kReadyMark).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (mark < 0) return "cannot write into the Wine prefix " + prefix;
  close(mark);
  std::fprintf(stderr, "Created the Wine prefix for Win32 plug-ins in %s\n", prefix.c_str());
  return "";
}

}  // namespace

std::vector<std::string> WineVariables(const std::string& prefix) {
  return {"WINEPREFIX=" + prefix, "WINEDEBUG=-all"};
}

WineSetup PrepareWine() {
  WineSetup setup;
  setup.wine = FindWine();
  if (setup.wine.empty()) {
    setup.error = "wine64 is not installed (run scripts/install-packages)";
    return setup;
  }
  std::string cache = CacheDirectory();
  if (cache.empty()) {
    setup.error = "neither XDG_CACHE_HOME nor HOME names a cache directory";
    return setup;
  }
  std::string directory = cache + "/quorvex";
  setup.prefix = directory + "/wine";
  struct stat info;
  if (stat((setup.prefix + kReadyMark).c_str(), &info) == 0) return setup;
  if (!MakeDirectories(directory)) {
    setup.error = "cannot make the directory " + directory;
    return setup;
  }
  FileLock lock(directory + "/wine.lock");
  if (!lock.held()) {
    setup.error = "cannot lock " + directory + "/wine.lock";
    return setup;
  }
  // Another process may have made it while this one waited for the lock.
  if (stat((setup.prefix + kReadyMark).c_str(), &info) != 0)
    setup.error = MakePrefix(setup.wine, setup.prefix);
  return setup;
}

std::string WineDrivePath(std::string hostPath) {
  for (char& character : hostPath) {
    if (character == '/') character = '\\';
  }
  return "Z:" + hostPath;
}

}  // namespace os2host
