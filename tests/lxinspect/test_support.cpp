/*
 * Runs the program under test in one of two ways and turns its output into lines for comparison.
 * RunInProcess calls the entry function directly and captures both streams in StringOutput
 * objects. RunProgram starts the built binary under QUORVEX_BIN_DIR in a given directory. Lines
 * and ReportLines split the captured screen and drop its three title lines.
 */
#include "tests/lxinspect/test_support.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/run_program.h"

namespace lxtest {

ProgramResult RunInProcess(ProgramEntry program, const std::vector<std::string>& parameters) {
  lxinspect::StringOutput screen;
  lxinspect::StringOutput errors;
  ProgramResult result;
  // The entry function's return value becomes the status; both outputs are read only after it
  // returns.
  result.status = program(parameters, screen, errors);
  result.screen = screen.Text();
  result.errors = errors.Text();
  return result;
}

ProgramResult RunProgram(const std::string& name, const std::vector<std::string>& parameters,
                         const std::string& directory) {
  testing_support::ProgramRun run =
      testing_support::RunProgram(std::string(QUORVEX_BIN_DIR) + "/" + name, parameters, directory);
  return {run.status, run.screen, run.errors};
}

std::string ReadFile(const std::string& path) {
  // A missing or unreadable file gives a failed stream and so an empty string, with no exception.
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  const std::string text = ReadFile(path);
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A text ending in '\n' gives no empty last line: "a\n\nb\n" gives {"a", "", "b"}, and empty
  // text gives no lines.
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> ReportLines(const std::string& screen) {
  std::vector<std::string> lines = Lines(screen);
  // With fewer than three lines this throws with the whole screen in the message, so the failing
  // test shows it. Unlike the pefind version, the title's content is not checked.
  if (lines.size() < 3) throw std::runtime_error("no title lines in: " + screen);
  lines.erase(lines.begin(), lines.begin() + 3);
  return lines;
}

}  // namespace lxtest
