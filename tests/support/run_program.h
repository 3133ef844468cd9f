// Runs a built program in a directory of its own and captures what it printed.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace testing_support {

// One finished run of a program, filled in by RunProgram only after the child has ended.
struct ProgramRun {
  int status = -1;     // exit status; 128 + signal when killed
  std::string screen;  // standard output
  std::string errors;  // standard error
};

inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& parameters,
                             const std::string& directory) {
  // The child writes into files rather than pipes, so waiting for it cannot stall on unread
  // output; the files are read once it has ended.
  TempDir capture;
  const std::string outPath = capture.File("out");
  const std::string errPath = capture.File("err");
  std::vector<char*> argv;
  // execv takes a null-terminated array of char*; the pointers refer to the caller's strings,
  // which outlive the call.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& parameter : parameters)
    argv.push_back(const_cast<char*>(parameter.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // In the child, a failure to redirect or to enter the directory ends it with 127, the same
    // status a failed execv gives.
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(directory.c_str()) != 0) {
      _exit(127);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ProgramRun run;
  // Example: a child killed by SIGKILL (9) reports 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.screen = capture.Read("out");
  run.errors = capture.Read("err");
  return run;
}

}  // namespace testing_support
