// minibrowser: a small browser that hosts OS/2 plug-in libraries and opens pages.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "browser/page.h"
#include "browser/page_session.h"
#include "browser/plugin_host.h"
#include "browser/plugin_library.h"
#include "browser/script_runner.h"
#include "browser/snapshot.h"
#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"
#include "platform/os2/path_problem.h"

namespace minibrowser {
namespace {

// Printed for --help; the same rules are enforced by ReadCommandLine.
constexpr const char* kUsage =
    "usage: minibrowser [--plugins DIR] [--snapshot DIR [--frames N] [--dialogs]]\n"
    "                   [--script FILE] PAGE.html...\n"
    "       minibrowser [--plugins DIR] --list\n"
    "       minibrowser --help | --version\n"
    "Loads every plug-in library in DIR (default: plugins/ beside this program), opens each\n"
    "page in turn and prints one line per event; --list prints the MIME types each library\n"
    "serves instead. --snapshot writes a PNG picture of every plug-in window of a page into\n"
    "DIR before the page closes, and with --frames N one more picture of each after each of N\n"
    "steps of 200 ms of the clock; with --dialogs also of each page of the settings dialog, the\n"
    "MIME type editor and the scan window, opened from the page's first settings window.\n"
    "--script FILE plays the commands of FILE on the windows of the one page once it is open\n"
    "(open N [button|menu|about], page, select, press, type, answer, snapshot, check); a\n"
    "command that fails ends the script with its line number and exit status 1.\n";

std::string DefaultPluginDirectory() {
  HMODULE module = NULLHANDLE;
  ULONG object = 0, offset = 0;
  char path[CCHMAXPATH] = "";
  // Finds the module that holds this function's own code, then asks for that module's full file
  // name.
  if (DosQueryModFromEIP(&module, &object, sizeof path, path, &offset,
                         reinterpret_cast<uintptr_t>(&DefaultPluginDirectory)) != NO_ERROR ||
      DosQueryModuleName(module, sizeof path, path) != NO_ERROR)
    return "plugins";
  // Example: "C:\APPS\MB.EXE" gives "C:\APPS\plugins". A failed query, or a name with no
  // separator, falls back to the relative "plugins".
  std::string own = path;
  size_t last = own.find_last_of("\\/");
  return last == std::string::npos ? "plugins" : own.substr(0, last + 1) + "plugins";
}

// Why path cannot be used; a file that is there and still unreadable is said as such.
std::string ProblemOf(const std::string& path, Os2PathUse use) {
  std::string problem = Os2PathProblem(path, use);
  // An empty answer means the path itself looks usable, so the failure must have been in reading
  // it.
  return problem.empty() ? "cannot be read" : problem;
}

void ReportSkipped(const std::string& path, const std::string& why) {
  std::printf("Skipped %s: %s\n", path.c_str(), why.c_str());
}

// The whole text of a regular file; a directory or a device is no page and no script.
std::optional<std::string> ReadTextFile(const std::string& path) {
  std::string host = Os2HostPath(path);
  std::error_code error;
  // The error_code overload reports a missing or unreachable path as "not a regular file" instead
  // of throwing.
  if (!std::filesystem::is_regular_file(host, error)) return std::nullopt;
  // Binary mode keeps the bytes exactly as they are, with no newline translation.
  std::ifstream file(host, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

bool ReadPage(const std::string& path, Page& page) {
  std::optional<std::string> text = ReadTextFile(path);
  if (!text) return false;
  // The page is filled only after the text has been read, so a failed read leaves it unchanged.
  page.path = path;
  page.embeds = ParseEmbeds(*text);
  return true;
}

// One line per library and MIME type, as a browser's plug-in page shows them.
int List(const std::string& pluginDirectory) {
  // Libraries that cannot be loaded are reported as "Skipped" lines and left out of the list.
  auto libraries = LoadPluginDirectory(pluginDirectory, ReportSkipped);
  for (const auto& library : libraries) {
    for (const MimeTypeEntry& entry : library->MimeTypes()) {
      std::printf("%s: %s, extensions \"%s\", open name \"%s\"\n", library->Path().c_str(),
                  entry.type.c_str(), entry.extensions.c_str(), entry.openName.c_str());
    }
  }
  return 0;
}

struct Script {
  std::string name;
  std::vector<ScriptCommand> commands;
};

// The script's commands, or a message naming what is wrong with it.
std::optional<Script> ReadScript(const std::string& path) {
  std::optional<std::string> text = ReadTextFile(path);
  if (!text) {
    std::fprintf(stderr, "minibrowser: cannot read the script %s: %s\n", path.c_str(),
                 ProblemOf(path, Os2PathUse::File).c_str());
    return std::nullopt;
  }
  ParsedScript parsed = ParseScript(*text);
  // A parse error carries the line it was found on, printed in the file:line: form.
  if (parsed.error) {
    std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), parsed.error->line,
                 parsed.error->message.c_str());
    return std::nullopt;
  }
  return Script{path, std::move(parsed.commands)};
}

int Run(const std::string& pluginDirectory, const std::vector<std::string>& pages,
        const SnapshotRequest& snapshots, const std::optional<Script>& script) {
  PluginHost host(pluginDirectory);
  int status = 0;
  // Instance numbers continue from page to page because the counter is passed to each session by
  // reference.
  int nextInstanceNumber = 1;
  for (const std::string& path : pages) {
    Page page;
    if (!ReadPage(path, page)) {
      std::fprintf(stderr, "Cannot open page %s: %s\n", path.c_str(),
                   ProblemOf(path, Os2PathUse::File).c_str());
      status = 1;
      // A page that cannot be read sets exit status 1, but the remaining pages are still opened.
      continue;
    }
    // The session closes when the loop iteration ends, which destroys its instances; snapshots and
    // the script therefore both run while the page is open.
    PageSession session(host, page, nextInstanceNumber);
    WriteSnapshots(session, path, snapshots);
    // Any failed script makes the run end with status 1, even when every page opened.
    if (script && !RunScript(session, script->commands, script->name)) status = 1;
  }
  return status;
}

struct CommandLine {
  std::string pluginDirectory;
  std::vector<std::string> pages;
  bool list = false;
  std::string scriptPath;
  SnapshotRequest snapshots;
};

// Exit statuses of a command line that cannot run.
constexpr int kUsageError = 2;
constexpr int kSetUpError = 1;

int UsageError(const std::string& message) {
  std::fprintf(stderr, "minibrowser: %s\n(minibrowser --help tells the usage)\n", message.c_str());
  return kUsageError;
}

// 0 to 1000, written in decimal digits only.
std::optional<int> FrameCount(std::string_view text) {
  // Example: "12" gives 12; "12a" fails the end check; "1001" and "-5" fail the range check; " 3"
  // and "+3" are refused by from_chars.
  int value = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 1000)
    return std::nullopt;
  return value;
}

// Makes the snapshot folder (and its parents) when it is not there yet.
std::string MakeSnapshotFolder(const std::string& directory) {
  std::string problem = Os2PathProblem(directory, Os2PathUse::Directory);
  // A folder that is already usable needs nothing done.
  if (problem.empty()) return "";
  std::string host = Os2HostPath(directory);
  // Without a host form of the path there is nothing to create, so the original problem is
  // reported.
  if (host.empty()) return problem;
  std::error_code error;
  std::filesystem::create_directories(host, error);
  if (error) return error.message();
  // Checks again after creating, so a folder that was created but still cannot be used is
  // reported.
  return Os2PathProblem(directory, Os2PathUse::Directory);
}

// The run the command line asks for, or the exit status when it asks for none or is wrong.
std::variant<CommandLine, int> ReadCommandLine(int argc, char** argv) {
  CommandLine command;
  // Options and pages may come in any order, and a repeated option keeps its last value.
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    bool takesValue = argument == "--plugins" || argument == "--snapshot" ||
                      argument == "--frames" || argument == "--script";
    // Checked before any argv[++i], so reading the value never goes past argc.
    if (takesValue && i + 1 >= argc) return UsageError("option " + argument + " needs a value");
    if (argument == "--plugins") {
      command.pluginDirectory = argv[++i];
    } else if (argument == "--snapshot") {
      command.snapshots.directory = argv[++i];
    } else if (argument == "--frames") {
      std::optional<int> frames = FrameCount(argv[++i]);
      if (!frames)
        return UsageError("--frames takes a number from 0 to 1000, not \"" + std::string(argv[i]) +
                          "\"");
      command.snapshots.frames = *frames;
    } else if (argument == "--script") {
      command.scriptPath = argv[++i];
    } else if (argument == "--dialogs") {
      command.snapshots.dialogs = true;
    } else if (argument == "--list") {
      command.list = true;
    } else if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (argument == "--version") {
      std::printf("minibrowser (Quorvex %s)\n", QUORVEX_VERSION);
      return 0;
    } else if (argument.size() > 1 && argument[0] == '-') {
      return UsageError("unknown option " + argument);
    } else {
      command.pages.push_back(argument);
    }
  }
  if (command.pages.empty() && !command.list) return UsageError("no page to open");
  if (!command.pages.empty() && command.list) return UsageError("--list opens no page");
  // A script names instances by the numbers the browser prints, which go on from page to page.
  if (!command.scriptPath.empty() && command.pages.size() != 1)
    return UsageError("--script plays on exactly one page");
  // The default folder is not checked here; a missing one only shows up when loading finds no
  // libraries.
  if (command.pluginDirectory.empty()) {
    command.pluginDirectory = DefaultPluginDirectory();
  } else if (std::string problem = Os2PathProblem(command.pluginDirectory, Os2PathUse::Directory);
             !problem.empty()) {
    std::fprintf(stderr, "minibrowser: the plug-in folder %s: %s\n",
                 command.pluginDirectory.c_str(), problem.c_str());
    return kSetUpError;
  }
  // The snapshot folder is created while the command line is read, so a bad folder stops the run
  // before any page opens.
  if (!command.snapshots.directory.empty()) {
    if (std::string problem = MakeSnapshotFolder(command.snapshots.directory); !problem.empty()) {
      std::fprintf(stderr, "minibrowser: the snapshot folder %s: %s\n",
                   command.snapshots.directory.c_str(), problem.c_str());
      return kSetUpError;
    }
  }
  return command;
}

}  // namespace
}  // namespace minibrowser

int main(int argc, char** argv) {
  using minibrowser::CommandLine;
  std::variant<CommandLine, int> read = minibrowser::ReadCommandLine(argc, argv);
  // An int in the variant means the run is already decided: help, version or an error.
  if (const int* status = std::get_if<int>(&read)) return *status;
  CommandLine& command = std::get<CommandLine>(read);
  // Line buffering makes each event line appear as soon as it is printed, even when the output
  // goes to a pipe or a file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (command.list) return minibrowser::List(command.pluginDirectory);
  std::optional<minibrowser::Script> script;
  if (!command.scriptPath.empty()) {
    script = minibrowser::ReadScript(command.scriptPath);
    // An unreadable or invalid script exits with 2, the same status as a usage error, and no page
    // is opened.
    if (!script) return 2;
  }
  return minibrowser::Run(command.pluginDirectory, command.pages, command.snapshots, script);
}
