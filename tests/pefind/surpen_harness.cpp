#include "surpen_harness.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "os2/doscalls.h"
#include "support/temp_dir.h"
#include "surpen.h"

namespace pefind_test {

SurpenResult RunSurpen(const std::vector<std::string>& parameters) {
  lxinspect::StringOutput screen;
  lxinspect::StringOutput errors;
  SurpenResult result;
  result.status = pefind::RunSurpen(parameters, screen, errors);
  result.screen = screen.Text();
  result.errors = errors.Text();
  return result;
}

SurpenResult RunSurpenProgram(const std::vector<std::string>& parameters,
                              const std::string& directory) {
  testing_support::TempDir capture;
  const std::string outPath = capture.File("out");
  const std::string errPath = capture.File("err");
  const std::string program = std::string(QUORVEX_BIN_DIR) + "/surpen";
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& parameter : parameters) {
    argv.push_back(const_cast<char*>(parameter.c_str()));
  }
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(directory.c_str()) != 0) {
      _exit(127);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  SurpenResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.screen = capture.Read("out");
  result.errors = capture.Read("err");
  return result;
}

Lines LinesOf(const std::string& text) {
  Lines lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

Lines ReportLines(const SurpenResult& result) {
  Lines lines = LinesOf(result.screen);
  if (lines.size() < 3 || lines[0] != "Surpen" || !lines[2].empty()) {
    throw std::runtime_error("no title lines in: " + result.screen);
  }
  lines.erase(lines.begin(), lines.begin() + 3);
  return lines;
}

Lines Report(const std::vector<std::string>& parameters) {
  return ReportLines(RunSurpen(parameters));
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& directory)
    : previous_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(directory);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

ScopedDriveMap::ScopedDriveMap(const std::string& map) {
  const char* old = getenv("OS2_DRIVES");
  hadValue_ = old != nullptr;
  if (hadValue_) previous_ = old;
  setenv("OS2_DRIVES", map.c_str(), 1);
}

ScopedDriveMap::~ScopedDriveMap() {
  if (hadValue_) {
    setenv("OS2_DRIVES", previous_.c_str(), 1);
  } else {
    unsetenv("OS2_DRIVES");
  }
}

void SetAttributes(const std::string& path, ULONG attributes) {
  FILESTATUS3 status{};
  if (DosQueryPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status) != NO_ERROR) {
    throw std::runtime_error("cannot query " + path);
  }
  status.attrFile = (status.attrFile & FILE_DIRECTORY) | attributes;
  if (DosSetPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status, 0) != NO_ERROR) {
    throw std::runtime_error("cannot set the attributes of " + path);
  }
}

}  // namespace pefind_test
