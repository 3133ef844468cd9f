/*
 * Loads a private copy of the plug-in library and calls its entry points in the order a browser
 * uses: GetEntryPoints, Initialize, Shutdown, then unload. Each test then checks the log file
 * written beside the copy and the process-wide journal of message boxes. Configuration text, or
 * none, is passed to each copy. The fixture clears the journal and gives USER_INI, SYSTEM_INI and
 * OS2_DATETIME no value for every test; a test can still set the clock itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <string>

#include "platform/os2/os2ext.h"
#include "tests/support/plugin_library_copy.h"
#include "tests/support/scoped_environment.h"

namespace {

using testing_support::PluginLibraryCopy;

class LibraryEntryTest : public ::testing::Test {
 protected:
  // The journal is shared by the whole process, so boxes from earlier tests must not count here.
  void SetUp() override { Os2ClearMessageBoxJournal(); }
  testing_support::ScopedEnvironment userProfile_{"USER_INI", nullptr};
  testing_support::ScopedEnvironment systemProfile_{"SYSTEM_INI", nullptr};
  testing_support::ScopedEnvironment clock_{"OS2_DATETIME", nullptr};
};

// A whole browser session: entry points, initialisation, shutdown, detach.
void RunSession(PluginLibraryCopy& library) {
  library.Load();
  NPPluginFuncs plugin{};
  // Both tables carry their full struct size, as a 4.x browser would give them.
  plugin.size = sizeof plugin;
  EXPECT_EQ(library.GetEntryPoints(&plugin), NPERR_NO_ERROR);
  NPNetscapeFuncs browser{};
  browser.size = sizeof browser;
  EXPECT_EQ(library.Initialize(&browser), NPERR_NO_ERROR);
  EXPECT_EQ(library.Shutdown(), NPERR_NO_ERROR);
  library.Unload();
}

TEST_F(LibraryEntryTest, SessionLeavesItsLogBesideTheLibrary) {
  PluginLibraryCopy library(nullptr);
  {
    // The guard ends before Log() is read, so only writes made during the session see this clock.
    // In the header, 09:05:07 prints as 9:5:7.
    testing_support::ScopedEnvironment clock("OS2_DATETIME", "2026-12-16 09:05:07");
    RunSession(library);
  }
  EXPECT_EQ(library.Log(),
            "Quorvex log file. Date: 12-16-2026 Time: 9:5:7\r\n"
            "\r\n"
            "NP_GetEntryPoints\r\n"
            "NP_Initialize\r\n"
            "NP_Shutdown\r\n"
            "Win32 plug-in closed\r\n");
  // A session that succeeds shows no message box.
  EXPECT_TRUE(Os2MessageBoxJournal().empty());
}

TEST_F(LibraryEntryTest, EntryPointsFillTheTableButItsSize) {
  PluginLibraryCopy library(nullptr);
  library.Load();
  // A size beyond today's table: the library fills what it has, as far as the size lets it.
  NPPluginFuncsFull table;
  // With 0xA5 in every byte, any entry the library did not write still holds that pattern.
  std::memset(&table, 0xA5, sizeof table);
  NPPluginFuncs& plugin = table.head;
  plugin.size = 1234;
  EXPECT_EQ(library.GetEntryPoints(&plugin), NPERR_NO_ERROR);
  // The size is kept exactly as the browser gave it.
  EXPECT_EQ(plugin.size, 1234);
  EXPECT_EQ(plugin.version, 9);
  EXPECT_EQ(plugin.javaClass, nullptr);
  void* entries[] = {
      reinterpret_cast<void*>(plugin.newp),          reinterpret_cast<void*>(plugin.destroy),
      reinterpret_cast<void*>(plugin.setwindow),     reinterpret_cast<void*>(plugin.newstream),
      reinterpret_cast<void*>(plugin.destroystream), reinterpret_cast<void*>(plugin.asfile),
      reinterpret_cast<void*>(plugin.writeready),    reinterpret_cast<void*>(plugin.write),
      reinterpret_cast<void*>(plugin.print),         reinterpret_cast<void*>(plugin.event),
      reinterpret_cast<void*>(plugin.urlnotify)};
  for (void* entry : entries) {
    EXPECT_NE(entry, nullptr);
    // This is a word with every byte 0xA5: on 64 bits, ~0/255 is 0x0101010101010101, and times
    // 0xA5 it is 0xA5A5A5A5A5A5A5A5.
    EXPECT_NE(entry, reinterpret_cast<void*>(~uintptr_t(0) / 255 * 0xA5));
  }
}

TEST_F(LibraryEntryTest, InitialiseAgainAfterShutdownAndWithAnEmptyTable) {
  PluginLibraryCopy library("APPENDLOG=OFF\r\n");
  library.Load();
  NPPluginFuncs plugin{};
  // The table's size is zero here, yet the call still succeeds.
  EXPECT_EQ(library.GetEntryPoints(&plugin), NPERR_NO_ERROR);
  NPNetscapeFuncs empty{};
  // An all-zero browser table, size included, is accepted.
  EXPECT_EQ(library.Initialize(&empty), NPERR_NO_ERROR);
  EXPECT_EQ(library.Shutdown(), NPERR_NO_ERROR);
  EXPECT_EQ(library.Initialize(&empty), NPERR_NO_ERROR);
  EXPECT_EQ(library.Shutdown(), NPERR_NO_ERROR);
  library.Unload();
  // Both Initialize/Shutdown pairs must be in the log, in order, before the closing line that
  // unloading writes.
  EXPECT_NE(library.Log().find("NP_Initialize\r\nNP_Shutdown\r\nNP_Initialize\r\nNP_Shutdown\r\n"
                               "Win32 plug-in closed\r\n"),
            std::string::npos);
}

TEST_F(LibraryEntryTest, NullTablesAreRefusedInsteadOfCrashing) {
  PluginLibraryCopy library(nullptr);
  library.Load();
  EXPECT_EQ(library.GetEntryPoints(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
  EXPECT_EQ(library.Initialize(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
  // Shutdown succeeds even though no Initialize ever did.
  EXPECT_EQ(library.Shutdown(), NPERR_NO_ERROR);
}

TEST_F(LibraryEntryTest, AppendLogKeepsEachSessionsHeader) {
  PluginLibraryCopy library("APPENDLOG=ON\n");
  RunSession(library);
  std::string first = library.Log();
  RunSession(library);
  std::string both = library.Log();
  // The second session appends exactly as much as the first wrote.
  EXPECT_EQ(both.size(), 2 * first.size());
  // The header has a two-digit month and day, a four-digit year and unpadded time fields, followed
  // by a blank line.
  std::regex header("Quorvex log file\\. Date: \\d\\d-\\d\\d-\\d{4} Time: \\d+:\\d+:\\d+\r\n\r\n");
  auto count = std::distance(std::sregex_iterator(both.begin(), both.end(), header), {});
  EXPECT_EQ(count, 2);

  PluginLibraryCopy replacing("APPENDLOG=OFF\n");
  RunSession(replacing);
  RunSession(replacing);
  std::string last = replacing.Log();
  // With APPENDLOG=OFF each session replaces the file, so only one header is left.
  EXPECT_EQ(std::distance(std::sregex_iterator(last.begin(), last.end(), header), {}), 1);
}

TEST_F(LibraryEntryTest, OptionsOffOrLogImpossible) {
  struct Case {
    const char* name;
    const char* cfg;
    const char* fileName;
    bool logDirectory;  // QUORVEX.LOG is a directory: the log cannot be created
    const char* box;    // expected message box, nullptr for none
  } cases[] = {
      {"logging off", "USELOGFILE=OFF\n", "QUORVEX.DLL", false, nullptr},
      {"cannot create", nullptr, "QUORVEX.DLL", true, "Can't create log file!"},
      {"cannot create, quiet", "SHOWERRORS=NO\n", "QUORVEX.DLL", true, nullptr},
      {"wrong name", nullptr, "QUORVEX.BIN", false, "Log: Wrong plug-in name!"},
  };
  for (const Case& c : cases) {
    Os2ClearMessageBoxJournal();
    PluginLibraryCopy library(c.cfg, c.fileName);
    // Making the log's path a directory means the file cannot be created.
    if (c.logDirectory) std::filesystem::create_directory(library.Directory().File("QUORVEX.LOG"));
    // Standard error is captured only to keep the output quiet; its text is not checked.
    testing::internal::CaptureStderr();
    RunSession(library);
    testing::internal::GetCapturedStderr();
    if (!c.logDirectory) {
      // Where no directory was made, no log file may appear at all: logging is off, or the
      // library's file name is not QUORVEX.DLL.
      EXPECT_FALSE(std::filesystem::exists(library.Directory().File("QUORVEX.LOG"))) << c.name;
    }
    if (c.box == nullptr) {
      EXPECT_TRUE(Os2MessageBoxJournal().empty()) << c.name;
    } else {
      // Exactly one box is expected, with the caption "Quorvex" and the case's text.
      ASSERT_EQ(Os2MessageBoxJournal().size(), 1u) << c.name;
      EXPECT_EQ(Os2MessageBoxJournal()[0].caption, "Quorvex") << c.name;
      EXPECT_EQ(Os2MessageBoxJournal()[0].text, c.box) << c.name;
    }
  }
}

TEST_F(LibraryEntryTest, BadConfigurationOrFullDiskNeverStopsTheLibrary) {
  std::string garbage(1 << 20, '\0');
  // Each byte is the product of its index and a constant, shifted and cut to a char. The result
  // includes NULs and control bytes.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 2654435761u) >> 13);
  PluginLibraryCopy fromGarbage(garbage.c_str());
  // The configuration file holds the whole megabyte, NULs included.
  fromGarbage.Directory().Write("QUORVEX.CFG", garbage);
  RunSession(fromGarbage);

  PluginLibraryCopy toFullDisk(nullptr);
  // Every write to /dev/full fails with "no space left on device", so the log cannot be written.
  std::filesystem::create_symlink("/dev/full", toFullDisk.Directory().File("QUORVEX.LOG"));
  RunSession(toFullDisk);
}

}  // namespace
