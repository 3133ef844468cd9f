// Files, environment and program runs for the LX inspection tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "lx_image.h"
#include "text_output.h"

namespace lxtest {

// A fresh directory, removed with everything in it at the end of the test.
class TempDirectory {
 public:
  TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  ~TempDirectory();

  const std::string& Path() const { return path_; }
  // Writes the file and returns its full host path.
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  std::string Write(const std::string& name, const LxImage& image) const {
    return Write(name, image.bytes);
  }

 private:
  std::string path_;
};

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const std::string& value);
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment();

 private:
  std::string name_;
  bool hadValue_;
  std::string oldValue_;
};

struct ProgramResult {
  int status = -1;
  std::string screen;  // standard output
  std::string errors;  // standard error
};

using ProgramEntry = int (*)(std::span<const std::string>, lxinspect::TextOutput&,
                             lxinspect::TextOutput&);

// Runs a program's work in this process, its screen captured.
ProgramResult RunInProcess(ProgramEntry program, const std::vector<std::string>& parameters);

// Runs a built program (build/bin/NAME) in directory with the parameters.
ProgramResult RunProgram(const std::string& name, const std::vector<std::string>& parameters,
                         const std::string& directory);

std::string ReadFile(const std::string& path);
std::vector<std::uint8_t> ReadBytes(const std::string& path);

// The lines of a text, without their line breaks.
std::vector<std::string> Lines(const std::string& text);

// The screen lines after the three title lines.
std::vector<std::string> ReportLines(const std::string& screen);

}  // namespace lxtest
