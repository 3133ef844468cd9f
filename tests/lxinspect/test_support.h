// Files, environment and program runs for the LX inspection tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lxinspect/text_output.h"
#include "tests/lxinspect/lx_image.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace lxtest {

// The shared temporary directory, also written from LX images.
class TempDirectory : public testing_support::TempDir {
 public:
  TempDirectory() : TempDir("lxinspect-test") {}
  using TempDir::Write;
  std::string Write(std::string_view name, const LxImage& image) const {
    return Write(name, image.bytes);
  }
};

using testing_support::ScopedEnvironment;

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
