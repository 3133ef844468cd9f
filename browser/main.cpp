// minibrowser: a small browser that hosts OS/2 plug-in libraries and opens pages.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "browser/page.h"
#include "browser/page_session.h"
#include "browser/plugin_host.h"
#include "browser/plugin_library.h"
#include "browser/script_runner.h"
#include "browser/snapshot.h"
#include "platform/os2/doscalls.h"
#include "platform/os2/os2ext.h"

namespace minibrowser {
namespace {

constexpr const char* kUsage =
    "usage: minibrowser [--plugins DIR] [--snapshot DIR [--frames N] [--dialogs]]\n"
    "                   [--script FILE] PAGE.html...\n"
    "       minibrowser [--plugins DIR] --list\n"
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
  if (DosQueryModFromEIP(&module, &object, sizeof path, path, &offset,
                         reinterpret_cast<uintptr_t>(&DefaultPluginDirectory)) != NO_ERROR ||
      DosQueryModuleName(module, sizeof path, path) != NO_ERROR)
    return "plugins";
  std::string own = path;
  size_t last = own.find_last_of("\\/");
  return last == std::string::npos ? "plugins" : own.substr(0, last + 1) + "plugins";
}

void ReportSkipped(const std::string& path, const std::string& why) {
  std::printf("Skipped %s: %s\n", path.c_str(), why.c_str());
}

// The whole text of a regular file; a directory or a device is no page and no script.
std::optional<std::string> ReadTextFile(const std::string& path) {
  std::string host = Os2HostPath(path);
  std::error_code error;
  if (!std::filesystem::is_regular_file(host, error)) return std::nullopt;
  std::ifstream file(host, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

bool ReadPage(const std::string& path, Page& page) {
  std::optional<std::string> text = ReadTextFile(path);
  if (!text) return false;
  page.path = path;
  page.embeds = ParseEmbeds(*text);
  return true;
}

// One line per library and MIME type, as a browser's plug-in page shows them.
int List(const std::string& pluginDirectory) {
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
    std::fprintf(stderr, "minibrowser: cannot read the script %s\n", path.c_str());
    return std::nullopt;
  }
  ParsedScript parsed = ParseScript(*text);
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
  int nextInstanceNumber = 1;
  for (const std::string& path : pages) {
    Page page;
    if (!ReadPage(path, page)) {
      std::printf("Cannot open page %s\n", path.c_str());
      status = 1;
      continue;
    }
    PageSession session(host, page, nextInstanceNumber);
    WriteSnapshots(session, path, snapshots);
    if (script && !RunScript(session, script->commands, script->name)) status = 1;
  }
  return status;
}

}  // namespace
}  // namespace minibrowser

int main(int argc, char** argv) {
  std::string pluginDirectory;
  std::vector<std::string> pages;
  bool list = false;
  std::string scriptPath;
  minibrowser::SnapshotRequest snapshots;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--plugins" && i + 1 < argc) {
      pluginDirectory = argv[++i];
    } else if (argument == "--snapshot" && i + 1 < argc) {
      snapshots.directory = argv[++i];
    } else if (argument == "--frames" && i + 1 < argc) {
      snapshots.frames = std::atoi(argv[++i]);
      if (snapshots.frames < 0 || snapshots.frames > 1000) {
        std::fprintf(stderr, "minibrowser: --frames takes 0 to 1000\n");
        return 2;
      }
    } else if (argument == "--script" && i + 1 < argc) {
      scriptPath = argv[++i];
    } else if (argument == "--dialogs") {
      snapshots.dialogs = true;
    } else if (argument == "--list") {
      list = true;
    } else if (argument == "--help" || argument == "-h") {
      std::fputs(minibrowser::kUsage, stdout);
      return 0;
    } else if (argument.starts_with("--")) {
      std::fprintf(stderr, "minibrowser: unknown option %s\n%s", argument.c_str(),
                   minibrowser::kUsage);
      return 2;
    } else {
      pages.push_back(argument);
    }
  }
  if (pages.empty() == !list) {
    std::fputs(minibrowser::kUsage, stderr);
    return 2;
  }
  if (pluginDirectory.empty()) pluginDirectory = minibrowser::DefaultPluginDirectory();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (list) return minibrowser::List(pluginDirectory);
  std::optional<minibrowser::Script> script;
  if (!scriptPath.empty()) {
    // A script names instances by the numbers the browser prints, which go on from page to page.
    if (pages.size() != 1) {
      std::fprintf(stderr, "minibrowser: --script plays on exactly one page\n");
      return 2;
    }
    script = minibrowser::ReadScript(scriptPath);
    if (!script) return 2;
  }
  return minibrowser::Run(pluginDirectory, pages, snapshots, script);
}
