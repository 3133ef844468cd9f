// Each program used wrongly: it answers on the right stream, with a first line that names the
// problem, and with the exit status a script can rely on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Out picks the run's captured standard output (run.screen) and Err its standard error
// (run.errors) when a case is checked below.
enum class Stream { Out, Err };

// Only the start of the first line is compared, so a message may go on past the reason, as the
// snapshot case does with the system's own text after "the snapshot folder {FILE}/shots: ".
struct Expected {
  Stream stream;
  std::string firstLine;  // the stream's first line starts with this
  // Compared exactly with the program's exit status, separately from the text check.
  int status;
};

// find gives npos when there is no newline, and substr with npos takes everything to the end, so
// text without a newline comes back whole and empty text gives an empty line.
std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// Paths that a case names in its arguments and expected lines as {NAME}.
struct Places {
  std::string missing;    // no such file
  std::string directory;  // an existing directory
  std::string file;       // an existing ordinary file
  std::string tooLong;    // an existing file whose path is longer than an OS/2 path may be
  // The directory that holds tooLong; it is already past the OS/2 limit, so the directory cases
  // fail on length rather than on absence.
  std::string tooLongDirectory;
};

// Replaces each {NAME} of text by its place, left to right.
std::string Expand(const std::string& text, const Places& places) {
  // The table holds pointers into places, so Expand always sees the paths as they are when it is
  // called.
  const std::pair<std::string_view, const std::string*> names[] = {
      {"{MISSING}", &places.missing},
      {"{LONGDIR}", &places.tooLongDirectory},
      {"{LONG}", &places.tooLong},
      {"{DIR}", &places.directory},
      {"{FILE}", &places.file}};
  std::string expanded;
  // at moves past a whole name on a match and by one character otherwise, so "x{DIR}/y" becomes
  // "x", then the directory path, then "/y".
  for (size_t at = 0; at < text.size();) {
    bool replaced = false;
    for (const auto& [name, value] : names) {
      // compare clamps its count at the end of text, so a cut-off name such as a trailing "{DI"
      // compares unequal and is copied literally.
      if (text.compare(at, name.size(), name) != 0) continue;
      expanded += *value;
      at += name.size();
      replaced = true;
      break;
    }
    // No name starts here, so the single character is copied unchanged; braces that name nothing,
    // such as "{X}", pass through as written.
    if (!replaced) expanded += text[at++];
  }
  return expanded;
}

TEST(ProgramMisuse, EachProgramAnswersOnItsStreamWithTheReasonAndStatus) {
  TempDir scratch;
  Places places;
  // The case table relies on this name having no file behind it: it is never written.
  places.missing = scratch.File("none.dll");
  places.directory = scratch.Path();
  places.file = scratch.Write("plain.txt", "not a module");
  // Components of 60 characters: each is fine, together they pass the 259 of an OS/2 path.
  std::filesystem::path deep = scratch.Path();
  // Five components 'a' to 'e' of 60 characters each, with their separators, add 305 characters to
  // the scratch path, so the result is past 259 whatever the scratch path's own length.
  for (int level = 0; level < 5; ++level) deep /= std::string(60, char('a' + level));
  std::filesystem::create_directories(deep);
  places.tooLongDirectory = deep.string();
  places.tooLong = (deep / "page.html").string();
  // The long path holds a real copy of the plain file, so any failure to open it comes from its
  // length and not from absence.
  std::filesystem::copy_file(places.file, places.tooLong);

  struct Case {
    const char* program;
    std::vector<std::string> arguments;
    Expected expected;
  } cases[] = {
      {"minibrowser", {}, {Stream::Err, "minibrowser: no page to open", 2}},
      {"minibrowser", {"--help"}, {Stream::Out, "usage: minibrowser", 0}},
      {"minibrowser", {"--version"}, {Stream::Out, "minibrowser (Quorvex ", 0}},
      {"minibrowser",
       {"--bogus", "x.html"},
       {Stream::Err, "minibrowser: unknown option --bogus", 2}},
      {"minibrowser",
       {"x.html", "--plugins"},
       {Stream::Err, "minibrowser: option --plugins needs a value", 2}},
      {"minibrowser",
       {"--frames", "abc", "x.html"},
       {Stream::Err, "minibrowser: --frames takes a number from 0 to 1000, not \"abc\"", 2}},
      {"minibrowser",
       {"--plugins", "{MISSING}", "--list"},
       {Stream::Err, "minibrowser: the plug-in folder {MISSING}: No such file or directory", 1}},
      {"minibrowser",
       {"--snapshot", "{FILE}/shots", "x.html"},
       {Stream::Err, "minibrowser: the snapshot folder {FILE}/shots: ", 1}},
      {"minibrowser",
       {"{MISSING}"},
       {Stream::Err, "Cannot open page {MISSING}: No such file or directory", 1}},
      {"minibrowser", {"{DIR}"}, {Stream::Err, "Cannot open page {DIR}: Is a directory", 1}},
      {"minibrowser", {"{LONG}"}, {Stream::Err, "Cannot open page {LONG}: File name too long", 1}},

      // Without an argument: its own folder, which holds QUORVEX.DLL but no QUORVEX.CFG.
      {"dravinel", {}, {Stream::Out, "Update Win32 Plug-in Loader", 0}},
      {"dravinel", {"--help"}, {Stream::Out, "Usage: Dravinel NetscapePlugInDir", 0}},
      {"dravinel", {"--version"}, {Stream::Out, "Dravinel (Quorvex ", 0}},
      {"dravinel", {"--bogus"}, {Stream::Err, "dravinel: unknown option --bogus", 2}},
      {"dravinel", {"{DIR}", "{DIR}"}, {Stream::Out, "Update Win32 Plug-in Loader", 0}},
      {"dravinel",
       {"{MISSING}"},
       {Stream::Err, "dravinel: {MISSING}: No such file or directory", 0}},
      {"dravinel", {"{FILE}"}, {Stream::Err, "dravinel: {FILE}: Not a directory", 0}},
      {"dravinel", {"{LONGDIR}"}, {Stream::Err, "dravinel: {LONGDIR}: File name too long", 0}},

      {"olventra", {}, {Stream::Out, "Olventra", 0}},
      {"olventra", {"--help"}, {Stream::Out, "Olventra", 0}},
      {"olventra", {"--version"}, {Stream::Out, "Olventra", 0}},
      {"olventra", {"{FILE}", "/bogus"}, {Stream::Out, "Olventra", 0}},
      {"olventra",
       {"{MISSING}"},
       {Stream::Err, "olventra: {MISSING}: No such file or directory", 0}},
      {"olventra", {"{DIR}"}, {Stream::Err, "olventra: {DIR}: Is a directory", 0}},
      {"olventra", {"{LONG}"}, {Stream::Err, "olventra: {LONG}: File name too long", 0}},

      {"vemmora", {}, {Stream::Out, "Vemmora", 0}},
      {"vemmora", {"--help"}, {Stream::Out, "Vemmora", 0}},
      {"vemmora", {"--version"}, {Stream::Out, "Vemmora", 0}},
      {"vemmora", {"{FILE}", "{FILE}", "/bogus"}, {Stream::Out, "Vemmora", 0}},
      {"vemmora",
       {"{MISSING}", "{FILE}"},
       {Stream::Err, "vemmora: {MISSING}: No such file or directory", 0}},
      {"vemmora", {"{FILE}", "{DIR}"}, {Stream::Err, "vemmora: {DIR}: Is a directory", 0}},
      {"vemmora", {"{LONG}", "{FILE}"}, {Stream::Err, "vemmora: {LONG}: File name too long", 0}},

      {"surpen", {}, {Stream::Out, "Surpen", 0}},
      {"surpen", {"--help"}, {Stream::Out, "Surpen", 0}},
      {"surpen", {"--version"}, {Stream::Out, "Surpen", 0}},
      {"surpen", {"{FILE}", "/bogus"}, {Stream::Out, "Surpen", 0}},
      {"surpen", {"{MISSING}"}, {Stream::Err, "surpen: {MISSING}: No such file or directory", 0}},
      {"surpen", {"{DIR}"}, {Stream::Err, "surpen: {DIR}: Is a directory", 0}},
      {"surpen", {"{LONG}"}, {Stream::Err, "surpen: {LONG}: File name too long", 0}},
  };
  for (const Case& test : cases) {
    std::vector<std::string> arguments;
    // shown keeps the {NAME} placeholders, so a failure's trace reads the same from run to run,
    // while the arguments passed to the program get real paths.
    std::string shown = test.program;
    for (const std::string& argument : test.arguments) {
      arguments.push_back(Expand(argument, places));
      shown += " " + argument;
    }
    // SCOPED_TRACE attaches the command line to every failure reported in this iteration.
    SCOPED_TRACE(shown);
    testing_support::ProgramRun run = testing_support::RunProgram(
        std::string(QUORVEX_BIN_DIR) + "/" + test.program, arguments, scratch.Path());
    const std::string& stream = test.expected.stream == Stream::Out ? run.screen : run.errors;
    std::string want = Expand(test.expected.firstLine, places);
    // If the first line is shorter than want, substr returns all of it and the comparison fails;
    // both captured streams are printed, so a message sent to the wrong stream is visible.
    EXPECT_EQ(FirstLine(stream).substr(0, want.size()), want) << "standard output:\n"
                                                              << run.screen << "standard error:\n"
                                                              << run.errors;
    EXPECT_EQ(run.status, test.expected.status) << run.screen << run.errors;
  }
}

}  // namespace
