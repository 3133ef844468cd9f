/*
 * Tests three path helpers on fixed inputs: joining a directory and a name, swapping a file's
 * extension, and taking a file's directory. Backslash and slash paths follow the same rules.
 */
#include "registry/os2_path.h"

#include <gtest/gtest.h>

namespace quorvex {
namespace {

TEST(JoinPath, PutsExactlyOneSeparatorBetween) {
  struct Case {
    const char* directory;
    const char* name;
    const char* joined;
  } cases[] = {
      {"C:\\NS\\PLUGINS", "WIN", "C:\\NS\\PLUGINS\\WIN"},
      {"C:\\NS\\PLUGINS\\", "WIN", "C:\\NS\\PLUGINS\\WIN"},
      {"C:\\NS\\PLUGINS", "\\WIN", "C:\\NS\\PLUGINS\\WIN"},
      {"C:\\NS\\PLUGINS\\", "\\WIN\\", "C:\\NS\\PLUGINS\\WIN\\"},
      {"/srv/plugins", "WIN32", "/srv/plugins/WIN32"},
      {"/srv/plugins/", "/WIN32", "/srv/plugins/WIN32"},
      {"C:", "X.DLL", "C:\\X.DLL"},
  };
  // A name's trailing backslash is kept, and a bare drive such as "C:" is joined with a backslash.
  for (const Case& c : cases) {
    EXPECT_EQ(JoinPath(c.directory, c.name), c.joined) << c.directory << " + " << c.name;
  }
}

TEST(ReplaceExtension, NeedsTheExpectedExtension) {
  EXPECT_EQ(ReplaceExtension("C:\\NS\\QUORVEX.DLL", "DLL", "LOG"), "C:\\NS\\QUORVEX.LOG");
  // The extension is matched without regard to case, while the stem keeps its own case and the new
  // extension is written as given.
  EXPECT_EQ(ReplaceExtension("C:\\NS\\quorvex.dll", "DLL", "CFG"), "C:\\NS\\quorvex.CFG");
  // An empty result means nothing was replaced: the extension is another one, there is none, or
  // the only "DLL" ends a directory name rather than the file name.
  EXPECT_EQ(ReplaceExtension("C:\\NS\\QUORVEX.BIN", "DLL", "LOG"), "");
  EXPECT_EQ(ReplaceExtension("C:\\NS\\QUORVEX", "DLL", "LOG"), "");
  EXPECT_EQ(ReplaceExtension("C:\\N.DLL\\QUORVEX", "DLL", "LOG"), "");
}

TEST(DirectoryOf, StopsAtTheLastSeparatorOfEitherKind) {
  EXPECT_EQ(DirectoryOf("C:\\NS\\QUORVEX.DLL"), "C:\\NS");
  EXPECT_EQ(DirectoryOf("/srv/ns/QUORVEX.DLL"), "/srv/ns");
  // A bare name has no separator, so the result is no directory rather than an empty one.
  EXPECT_EQ(DirectoryOf("QUORVEX.DLL"), std::nullopt);
}

}  // namespace
}  // namespace quorvex
