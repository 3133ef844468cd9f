/*
 * Wraps a spawned child process. Start launches a program by path with an explicit environment and
 * redirected standard streams. The object then owns the child's pid and, where the kernel supplies
 * one, a pidfd used to wait for its exit. Ownership moves with the object, and destruction or move
 * assignment kills and reaps any child still held. WaitOrKill waits up to a time limit and kills
 * the child when it runs out. EnvironmentWith builds an environment from the current one with
 * chosen variables replaced.
 */
#include "platform/posix/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

extern char** environ;

namespace os2host {

ChildProcess::~ChildProcess() {
  Kill();
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      pidDescriptor_(std::exchange(other.pidDescriptor_, -1)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    Kill();
    pid_ = std::exchange(other.pid_, -1);
    pidDescriptor_ = std::exchange(other.pidDescriptor_, -1);
  }
  return *this;
}

ChildProcess ChildProcess::Start(const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environment, int input, int output,
                                 bool quiet) {
  ChildProcess child;
  // Without a program there is nothing to run; the result holds no pid and every later call does
  // nothing.
  if (arguments.empty()) return child;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A standard stream not given is tied to /dev/null; standard error is inherited unless quiet.
  if (input >= 0)
    posix_spawn_file_actions_adddup2(&actions, input, 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (output >= 0)
    posix_spawn_file_actions_adddup2(&actions, output, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  // argv and envp point into the strings passed in, which stay alive until posix_spawn has
  // returned.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& variable : environment)
    envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so arguments[0] must name the program's file.
  int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return child;
  child.pid_ = pid;
  // pidfd_open can fail, and then the descriptor stays -1 and WaitOrKill falls back to polling
  // every 10 ms.
  child.pidDescriptor_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  // Close-on-exec keeps the descriptor out of programs spawned later.
  if (child.pidDescriptor_ >= 0) fcntl(child.pidDescriptor_, F_SETFD, FD_CLOEXEC);
  return child;
}

bool ChildProcess::LimitDataMemory(std::uint64_t bytes) {
  // Soft and hard limits are set to the same value, so the child cannot raise the soft limit
  // again.
  rlimit limit{bytes, bytes};
  return pid_ > 0 && prlimit(pid_, RLIMIT_DATA, &limit, nullptr) == 0;
}

int ChildProcess::WaitOrKill(std::chrono::milliseconds limit) {
  if (pid_ <= 0) return -1;
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    pid_t reaped = waitpid(pid_, &status, WNOHANG);
    // A failed waitpid also ends the wait. Only a normal exit yields its exit code; a child ended
    // by a signal gives -1.
    if (reaped == pid_ || reaped < 0) {
      pid_ = -1;
      ClosePidDescriptor();
      return reaped == -1 || !WIFEXITED(status) ? -1 : WEXITSTATUS(status);
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (pidDescriptor_ >= 0) {
      pollfd ended{pidDescriptor_, POLLIN, 0};
      // The pidfd becomes readable when the child exits, so poll wakes early instead of sleeping
      // out the whole limit.
      poll(&ended, 1, static_cast<int>(left.count()));
    } else {
      usleep(10000);
    }
  }
  // On timeout the child is killed and reaped, and the call reports -1.
  Kill();
  return -1;
}

void ChildProcess::Kill() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    // The blocking waitpid reaps the killed child so it does not linger as a zombie.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  ClosePidDescriptor();
}

void ChildProcess::ClosePidDescriptor() {
  if (pidDescriptor_ >= 0) close(pidDescriptor_);
  pidDescriptor_ = -1;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& replacements) {
  std::vector<std::string> environment;
  auto replaced = [&](const std::string& variable) {
    for (const std::string& replacement : replacements) {
      size_t nameEnd = replacement.find('=');
      // The compared prefix includes the '=', so "HOME=/tmp" replaces "HOME=/root" but keeps
      // "HOMEDIR=/x".
      if (variable.compare(0, nameEnd + 1, replacement, 0, nameEnd + 1) == 0) return true;
    }
    return false;
  };
  for (char** variable = environ; variable != nullptr && *variable != nullptr; ++variable) {
    if (!replaced(*variable)) environment.emplace_back(*variable);
  }
  // Replacements are appended after the inherited variables that were kept, in the order given.
  environment.insert(environment.end(), replacements.begin(), replacements.end());
  return environment;
}

}  // namespace os2host
