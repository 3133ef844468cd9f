// Loading and freeing modules: paths and names, LIBPATH, reference counts, initialisation and
// termination, OS/2 LX modules as data, and modules that fail or fault.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/bytes/module_stub.h"
#include "tests/platform/modules/module_test_support.h"
#include "tests/platform/modules/pe_image_builder.h"

namespace module_tests {
namespace {

using testing::ElementsAre;

// Starts the fail buffer empty so that failName reads as empty whenever the call leaves the buffer
// untouched; the buffer is CCHMAXPATH long, which is enough for the full paths that some failures
// report.
APIRET Load(const std::string& name, HMODULE* handle, std::string* failName = nullptr) {
  char failed[CCHMAXPATH] = "";
  APIRET rc = DosLoadModule(failed, sizeof failed, name.c_str(), handle);
  if (failName != nullptr) *failName = failed;
  return rc;
}

// The query is checked here as a side expectation; if it fails, the caller gets the empty string
// that the buffer was initialised with.
std::string ModuleName(HMODULE handle) {
  char name[CCHMAXPATH] = "";
  EXPECT_EQ(DosQueryModuleName(handle, sizeof name, name), ULONG(NO_ERROR));
  return name;
}

using LoadTest = ModuleTest;

// Three spellings of one file: the host path, its upper-cased OS/2 form, and a lower-case file
// name in the same directory. Each load must find the module that is already loaded and add a
// reference to it, not load a second copy.
TEST_F(LoadTest, SpellingsOfOnePathShareOneModuleUntilTheLastFree) {
  std::string hostPath = ModulePath("MODTEST.DLL");
  std::filesystem::path parent = std::filesystem::path(hostPath).parent_path();
  std::vector<std::string> spellings = {
      hostPath,
      Uppercase(Os2PathOf(hostPath)),
      (parent / "modtest.dll").string(),
  };
  std::vector<HMODULE> handles;
  for (const std::string& spelling : spellings) {
    HMODULE handle = NULLHANDLE;
    ASSERT_EQ(Load(spelling, &handle), ULONG(NO_ERROR)) << spelling;
    handles.push_back(handle);
  }
  // The first handle is the reference that the other two must equal.
  HMODULE module = handles[0];
  EXPECT_THAT(handles, ElementsAre(module, module, module));
  // Three loads, but only one initialisation is logged.
  EXPECT_THAT(LogLines(), ElementsAre(Event("MODTEST", "init", module)));

  EXPECT_EQ(DosFreeModule(module), ULONG(NO_ERROR));
  EXPECT_EQ(DosFreeModule(module), ULONG(NO_ERROR));
  // Two frees bring the count from three down to one, so nothing more is logged yet.
  EXPECT_THAT(LogLines(), ElementsAre(Event("MODTEST", "init", module)));
  EXPECT_EQ(DosFreeModule(module), ULONG(NO_ERROR));
  // The last free runs the termination routine, and its line comes before the module's destroyed
  // line.
  EXPECT_THAT(LogLines(), ElementsAre(Event("MODTEST", "init", module),
                                      Event("MODTEST", "term", module), "MODTEST destroyed 0"));
  // The handle is no longer valid once the count reaches zero, both for another free and for a
  // name query.
  EXPECT_EQ(DosFreeModule(module), ULONG(ERROR_INVALID_HANDLE));
  char name[CCHMAXPATH];
  EXPECT_EQ(DosQueryModuleName(module, sizeof name, name), ULONG(ERROR_INVALID_HANDLE));

  // Loaded again it is a new module: a new handle and a new initialisation.
  HMODULE again = NULLHANDLE;
  ASSERT_EQ(Load(hostPath, &again), ULONG(NO_ERROR));
  EXPECT_NE(again, module);
  EXPECT_EQ(LogLines().back(), Event("MODTEST", "init", again));
  EXPECT_EQ(DosFreeModule(again), ULONG(NO_ERROR));
}

// The first LIBPATH entry names a directory that does not exist, so the search has to move past
// it. The bare, lower-case name without an extension must still resolve to MODTEST.DLL in the test
// modules directory.
TEST_F(LoadTest, BareNameIsFoundAlongLibpath) {
  std::string path = "C:\\no\\such\\directory;" + std::string(TEST_MODULES_DIR);
  ScopedEnvironment libraryPath("LIBPATH", path.c_str());
  HMODULE module = NULLHANDLE;
  ASSERT_EQ(Load("modtest", &module), ULONG(NO_ERROR));
  EXPECT_EQ(ModuleName(module), Os2PathOf(ModulePath("MODTEST.DLL")));
  HMODULE byPath = NULLHANDLE;
  // Loading by full path returns the same handle, so the count is now two and the module is freed
  // twice.
  ASSERT_EQ(Load(ModulePath("MODTEST.DLL"), &byPath), ULONG(NO_ERROR));
  EXPECT_EQ(byPath, module);
  EXPECT_EQ(DosFreeModule(byPath), ULONG(NO_ERROR));
  EXPECT_EQ(DosFreeModule(module), ULONG(NO_ERROR));
}

TEST_F(LoadTest, BareNameFindsALoadedModuleBeforeLibpath) {
  // A copy outside LIBPATH is loaded first. Because the returned name is the copy's path, a bare
  // name is shown to match the loaded module before the search reaches the original in LIBPATH.
  std::string copy = directory_.File("MODTEST.DLL");
  std::filesystem::copy_file(ModulePath("MODTEST.DLL"), copy);
  HMODULE loaded = NULLHANDLE;
  ASSERT_EQ(Load(copy, &loaded), ULONG(NO_ERROR));

  ScopedEnvironment libraryPath("LIBPATH", TEST_MODULES_DIR);
  HMODULE byName = NULLHANDLE;
  ASSERT_EQ(Load("MODTEST", &byName), ULONG(NO_ERROR));
  EXPECT_EQ(byName, loaded);
  EXPECT_EQ(ModuleName(byName), Os2PathOf(copy));
  EXPECT_EQ(DosFreeModule(byName), ULONG(NO_ERROR));
  EXPECT_EQ(DosFreeModule(loaded), ULONG(NO_ERROR));
}

// A bare name that is not found gives ERROR_MOD_NOT_FOUND and echoes the name as given. A full
// path that is not found gives ERROR_FILE_NOT_FOUND and echoes the whole path.
TEST_F(LoadTest, MissingModuleNamesItselfInTheFailBuffer) {
  ScopedEnvironment libraryPath("LIBPATH", TEST_MODULES_DIR);
  HMODULE module = NULLHANDLE;
  std::string failName;
  EXPECT_EQ(Load("NOSUCH", &module, &failName), ULONG(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(failName, "NOSUCH");

  std::string missing = directory_.File("MISSING.DLL");
  EXPECT_EQ(Load(missing, &module, &failName), ULONG(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(failName, missing);

  // With 4 bytes, "NOSUCH" is cut to "NOS" plus its terminator, so the fail name is truncated, not
  // left out.
  char shortBuffer[4] = "xyz";
  EXPECT_EQ(DosLoadModule(shortBuffer, sizeof shortBuffer, "NOSUCH", &module),
            ULONG(ERROR_MOD_NOT_FOUND));
  EXPECT_STREQ(shortBuffer, "NOS");
}

// Files that are not modules, and the two forms of OS/2 LX module, made by hand.
struct FormatCase {
  const char* description;
  std::string bytes;
  APIRET expected;
};

// Builds a zero-filled stub of offset bytes that starts with "MZ". It stores offset little-endian
// in the new-header pointer field and appends header. For example, 0x80 is stored as bytes 80 00
// 00 00, and the header then begins at byte 0x80. The offset must leave room for the whole pointer
// field.
std::string StubPointingTo(uint32_t offset, const std::string& header) {
  std::string bytes(offset, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  const size_t pointer = module_layout::DosStub::kNewHeader.offset;
  for (size_t i = 0; i < 4; ++i) bytes[pointer + i] = char(offset >> (8 * i));
  return bytes + header;
}

// A built PE DLL with one field changed.
std::string PeImageWith(uint32_t offset, uint32_t value, size_t width) {
  // Put writes value across width bytes at offset in a freshly built image. Each case therefore
  // differs from a loadable DLL in that one field only.
  std::vector<uint8_t> bytes = pe_fixture::BuildImage("version");
  pe_fixture::Put(bytes, offset, value, width);
  return std::string(bytes.begin(), bytes.end());
}

// Each case writes its bytes to a file and loads it. Only the load result is compared, so one
// wrong field is enough to reject an image that is otherwise well formed.
TEST_F(LoadTest, FileFormatDecidesWhetherAModuleLoads) {
  using pe_fixture::kFileHeader;
  const std::vector<FormatCase> cases = {
      {"x86-64 PE DLL", PeImageWith(kFileHeader, 0x8664, 2), NO_ERROR},
      {"PE program", PeImageWith(kFileHeader + 18, 0x0022, 2), ERROR_BAD_EXE_FORMAT},
      {"PE DLL for ARM64", PeImageWith(kFileHeader, 0xAA64, 2), ERROR_BAD_EXE_FORMAT},
      {"PE DLL with its export table past its section",
       PeImageWith(pe_fixture::FileOffset(pe_fixture::kExportDirectory) + 20, 0x40000000, 4),
       ERROR_BAD_EXE_FORMAT},
      {"bare LX header", std::string("LX\0\0", 4) + std::string(196, '\0'), NO_ERROR},
      {"MZ stub pointing to LX", StubPointingTo(0x80, std::string("LX\0\0", 4)), NO_ERROR},
      {"MZ stub pointing to PE", StubPointingTo(0x80, std::string("PE\0\0", 4)),
       ERROR_BAD_EXE_FORMAT},
      {"MZ stub pointing past the end", StubPointingTo(0x40, ""), ERROR_BAD_EXE_FORMAT},
      {"MZ alone", "MZ", ERROR_BAD_EXE_FORMAT},
      {"text", "just some text\n", ERROR_BAD_EXE_FORMAT},
      {"empty file", "", ERROR_BAD_EXE_FORMAT},
      {"ELF magic without an object",
       std::string("\x7F"
                   "ELF",
                   4) +
           std::string(60, '\0'),
       ERROR_BAD_EXE_FORMAT},
  };
  // Each case gets its own file name, so no case can match a module that an earlier case left
  // loaded.
  int index = 0;
  for (const FormatCase& test : cases) {
    std::string path = directory_.Write("CASE" + std::to_string(index++) + ".DLL", test.bytes);
    HMODULE module = NULLHANDLE;
    EXPECT_EQ(Load(path, &module), test.expected) << test.description;
    // Only a successful load holds a reference that must be released; a failed load returns no
    // handle to free.
    if (test.expected == NO_ERROR) {
      EXPECT_EQ(DosFreeModule(module), ULONG(NO_ERROR));
    }
  }
}

// For a missing shared library, the fail buffer names that library. For an undefined procedure, it
// names the module that needs it.
TEST_F(LoadTest, NeedsTheHostLoaderCannotMeetAreNamed) {
  struct NeedCase {
    const char* file;
    APIRET expected;
    std::string failName;
  };
  const std::vector<NeedCase> cases = {
      {"MODNEEDS.DLL", ERROR_MOD_NOT_FOUND, "libquorvexmissing.so"},
      {"MODUNDEF.DLL", ERROR_PROC_NOT_FOUND, ModulePath("MODUNDEF.DLL")},
  };
  for (const NeedCase& test : cases) {
    HMODULE module = NULLHANDLE;
    std::string failName;
    EXPECT_EQ(Load(ModulePath(test.file), &module, &failName), test.expected) << test.file;
    EXPECT_EQ(failName, test.failName) << test.file;
  }
}

TEST_F(LoadTest, DirectoryIsNoModule) {
  HMODULE module = NULLHANDLE;
  // The path with "/." names the temporary directory itself. It is refused with
  // ERROR_ACCESS_DENIED, not with a not-found or bad-format error.
  EXPECT_EQ(Load(directory_.Path() + "/.", &module), ULONG(ERROR_ACCESS_DENIED));
}

// Both forms of LX module load: VIOCALLS as a bare LX file, and HELLOLX behind an MZ stub under a
// lower-case file name. Neither yields a procedure, whether asked for by name or by ordinal 1.
TEST_F(LoadTest, LxModulesAlongLibpathAreDataOnly) {
  std::string fixtures = std::string(QUORVEX_FIXTURES_DIR) + "/lx";
  ScopedEnvironment libraryPath("LIBPATH", fixtures.c_str());
  HMODULE bare = NULLHANDLE;
  ASSERT_EQ(Load("VIOCALLS", &bare), ULONG(NO_ERROR));
  EXPECT_EQ(ModuleName(bare), Os2PathOf(fixtures + "/VIOCALLS.DLL"));
  HMODULE stubbed = NULLHANDLE;
  ASSERT_EQ(Load("HELLOLX", &stubbed), ULONG(NO_ERROR));
  EXPECT_EQ(ModuleName(stubbed), Os2PathOf(fixtures + "/hellolx.dll"));

  PFN procedure = nullptr;
  EXPECT_EQ(DosQueryProcAddr(bare, 0, "VIOWRTTTY", &procedure), ULONG(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(DosQueryProcAddr(bare, 1, nullptr, &procedure), ULONG(ERROR_INVALID_ORDINAL));

  HMODULE again = NULLHANDLE;
  // A different case of the same bare name finds the loaded module, so its count goes to two and a
  // third free is refused.
  ASSERT_EQ(Load("viocalls", &again), ULONG(NO_ERROR));
  EXPECT_EQ(again, bare);
  EXPECT_EQ(DosFreeModule(again), ULONG(NO_ERROR));
  EXPECT_EQ(DosFreeModule(bare), ULONG(NO_ERROR));
  EXPECT_EQ(DosFreeModule(bare), ULONG(ERROR_INVALID_HANDLE));
  EXPECT_EQ(DosFreeModule(stubbed), ULONG(NO_ERROR));
}

TEST_F(LoadTest, ModulesStillLoadedAtExitAreTerminatedNewestFirstBeforeTheirDestructors) {
  // The loads happen in a child process that exits without freeing anything. The child exits with
  // 2 if either load fails, so the exit-code check catches that case.
  EXPECT_EXIT(
      {
        HMODULE first = NULLHANDLE;
        HMODULE second = NULLHANDLE;
        if (Load(ModulePath("MODTEST.DLL"), &first) != NO_ERROR ||
            Load(ModulePath("MODPEER.DLL"), &second) != NO_ERROR)
          std::exit(2);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  // The child's handles are read from the log: each of the first two lines ends with its handle
  // after the last space. The order then shows termination newest first, and the destructors after
  // all terminations, in the same reverse order.
  std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 6u);
  HMODULE first = HMODULE(std::stoul(lines[0].substr(lines[0].rfind(' ') + 1)));
  HMODULE second = HMODULE(std::stoul(lines[1].substr(lines[1].rfind(' ') + 1)));
  EXPECT_THAT(lines, ElementsAre(Event("MODTEST", "init", first), Event("MODPEER", "init", second),
                                 Event("MODPEER", "term", second), Event("MODTEST", "term", first),
                                 "MODPEER destroyed 0", "MODTEST destroyed 0"));
}

// An initialisation routine that reports failure gives ERROR_INIT_ROUTINE_FAILED and names the
// module's path.
TEST_F(LoadTest, FailingInitialisationUnloadsWithoutTermination) {
  HMODULE module = NULLHANDLE;
  std::string failName;
  EXPECT_EQ(Load(ModulePath("MODINIT0.DLL"), &module, &failName), ULONG(ERROR_INIT_ROUTINE_FAILED));
  EXPECT_EQ(failName, ModulePath("MODINIT0.DLL"));
  // Not remembered as faulty: a second attempt runs the routine again.
  EXPECT_EQ(Load(ModulePath("MODINIT0.DLL"), &module), ULONG(ERROR_INIT_ROUTINE_FAILED));
  // Exactly two lines, both of them init: the routine ran on each attempt and termination never
  // ran.
  std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("MODINIT0 init ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("MODINIT0 init ", 0), 0u) << lines[1];
  // The module is not found by name afterwards, so the failed load left nothing registered.
  EXPECT_EQ(DosQueryModuleHandle("MODINIT0", &module), ULONG(ERROR_MOD_NOT_FOUND));
}

// A fault in a static constructor or in initialisation is reported as ERROR_PROTECTION_VIOLATION.
// Later loads, including one under the upper-cased OS/2 spelling, are refused without adding any
// line to the log.
TEST_F(LoadTest, ModuleFaultingWhileLoadedIsRefusedLaterWithoutRunningAgain) {
  for (const char* file : {"MODCTORF.DLL", "MODINITF.DLL"}) {
    std::string path = ModulePath(file);
    HMODULE module = NULLHANDLE;
    EXPECT_EQ(Load(path, &module), ULONG(ERROR_PROTECTION_VIOLATION)) << file;
    size_t linesAfterFirst = LogLines().size();
    EXPECT_EQ(Load(path, &module), ULONG(ERROR_PROTECTION_VIOLATION)) << file;
    EXPECT_EQ(Load(Uppercase(Os2PathOf(path)), &module), ULONG(ERROR_PROTECTION_VIOLATION)) << file;
    EXPECT_EQ(LogLines().size(), linesAfterFirst) << file;
    // The query uses the file's stem, for example "MODCTORF", as the module name.
    std::string name = std::filesystem::path(file).stem().string();
    EXPECT_EQ(DosQueryModuleHandle(name.c_str(), &module), ULONG(ERROR_MOD_NOT_FOUND)) << file;
  }
  // The faulting initialisation routine did run once and logged before its fault.
  EXPECT_THAT(LogLines(), testing::Contains(testing::StartsWith("MODINITF init ")));
}

// A fault during termination is reported by the free, yet the module is unloaded all the same. Its
// handle becomes invalid, a later load is refused, and the log keeps only the one init and the one
// term.
TEST_F(LoadTest, ModuleFaultingWhileFreedIsGoneAndRefusedLater) {
  HMODULE module = NULLHANDLE;
  ASSERT_EQ(Load(ModulePath("MODTERMF.DLL"), &module), ULONG(NO_ERROR));
  EXPECT_EQ(DosFreeModule(module), ULONG(ERROR_PROTECTION_VIOLATION));
  EXPECT_EQ(DosFreeModule(module), ULONG(ERROR_INVALID_HANDLE));
  EXPECT_EQ(Load(ModulePath("MODTERMF.DLL"), &module), ULONG(ERROR_PROTECTION_VIOLATION));
  EXPECT_THAT(LogLines(), ElementsAre(testing::StartsWith("MODTERMF init "),
                                      testing::StartsWith("MODTERMF term ")));
}

}  // namespace
}  // namespace module_tests
