// The browser stand-in as a user runs it: a plug-in directory, a page, the printed events.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

struct MinibrowserRun {
  int status;
  std::string output;
};

MinibrowserRun RunMinibrowser(const std::string& arguments) {
  std::string command = std::string(MINIBROWSER_PATH) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  MinibrowserRun run{-1, ""};
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(MinibrowserSession, LoadsTheLibraryOpensThePageAndShutsDown) {
  TempDir plugins;
  std::filesystem::copy_file(QUORVEX_DLL_PATH, plugins.File("QUORVEX.DLL"));
  plugins.Write("QUORVEX.CFG", "USELOGFILE=ON\r\n");
  plugins.Write("README.DLL", "not a module");
  std::string page = plugins.Write("page.html", "<html><body>text</body></html>");

  MinibrowserRun run = RunMinibrowser("--plugins " + plugins.Path() + " " + page);
  EXPECT_EQ(run.status, 0) << run.output;
  const char* expectedInOrder[] = {
      "Skipped ",
      "README.DLL",
      "Loaded ",
      "QUORVEX.DLL: plugin/win32 (Win32 Plug-in; W32), version 1.0.4.0",
      "NP_GetEntryPoints: 0",
      "NP_Initialize: 0",
      "Opened page ",
      ": 0 embeds",
      "Closed page ",
      "NP_Shutdown: 0",
      "Unloaded ",
  };
  size_t position = 0;
  for (const char* expected : expectedInOrder) {
    size_t found = run.output.find(expected, position);
    ASSERT_NE(found, std::string::npos) << "missing \"" << expected << "\" in\n" << run.output;
    position = found;
  }
  std::string log = plugins.Read("QUORVEX.LOG");
  EXPECT_NE(log.find("\r\n\r\nNP_GetEntryPoints\r\nNP_Initialize\r\nNP_Shutdown\r\n"
                     "Win32 plug-in closed\r\n"),
            std::string::npos)
      << log;
}

TEST(MinibrowserSession, UsageAndMissingPage) {
  EXPECT_EQ(RunMinibrowser("").status, 2);
  EXPECT_EQ(RunMinibrowser("--bogus x.html").status, 2);
  TempDir plugins;
  MinibrowserRun missing =
      RunMinibrowser("--plugins " + plugins.Path() + " " + plugins.File("none.html"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("Cannot open page"), std::string::npos) << missing.output;
}

}  // namespace
