// Win32 PE DLLs through the loader: loaded from their file without running anything, their
// exports and version resource, one module per file however it is named, and the refusal of what
// this machine cannot host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/modules/module_test_support.h"
#include "tests/platform/modules/pe_image_builder.h"

namespace module_tests {
namespace {

// The bytes placed as RT_VERSION 1 in the built DLL, which the loader must serve as RCDATA 1.
const std::string kVersion = "the version resource's bytes";

// The buffer for the failing module's name is required by the call but never inspected.
APIRET Load(const std::string& name, HMODULE* handle) {
  char failed[CCHMAXPATH] = "";
  return DosLoadModule(failed, sizeof failed, name.c_str(), handle);
}

// Turns built image bytes into text for the temporary directory's Write.
std::string Text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// RCDATA 1 of the module as text, or the error of getting it.
std::string Description(HMODULE module, APIRET* error) {
  // The size is queried before the data so the copy knows its length; the first failing call's
  // error is returned, and the resource is freed only after it is copied.
  ULONG size = 0;
  PVOID data = nullptr;
  *error = DosQueryResourceSize(module, RT_RCDATA, 1, &size);
  if (*error == NO_ERROR) *error = DosGetResource(module, RT_RCDATA, 1, &data);
  if (*error != NO_ERROR) return {};
  std::string text(static_cast<const char*>(data), size);
  EXPECT_EQ(DosFreeResource(data), ULONG(NO_ERROR));
  return text;
}

using PeLoadTest = ModuleTest;

TEST_F(PeLoadTest, DllIsLoadedFromItsFileWithItsExportsAndDescription) {
  std::string path = directory_.Write("WPBUILT.DLL", Text(pe_fixture::BuildImage(kVersion)));
  HMODULE module = NULLHANDLE;
  ASSERT_EQ(Load(path, &module), ULONG(NO_ERROR));
  char name[CCHMAXPATH] = "";
  ASSERT_EQ(DosQueryModuleName(module, sizeof name, name), ULONG(NO_ERROR));
  // The module's name is the OS/2 form of the host path it was loaded from.
  EXPECT_EQ(name, Os2PathOf(path));

  PFN byName = nullptr;
  PFN byOrdinal = nullptr;
  EXPECT_EQ(DosQueryProcAddr(module, 0, "NP_Shutdown", &byName), ULONG(NO_ERROR));
  EXPECT_EQ(DosQueryProcAddr(module, 3, nullptr, &byOrdinal), ULONG(NO_ERROR));
  EXPECT_NE(byName, nullptr);
  // Name and ordinal 3 must lead to the same address.
  EXPECT_EQ(byOrdinal, byName);
  PFN procedure = nullptr;
  // Ordinal 1 has the name NP_Initialize, so it can be reached by ordinal too.
  EXPECT_EQ(DosQueryProcAddr(module, 1, nullptr, &procedure), ULONG(NO_ERROR));
  EXPECT_EQ(DosQueryProcAddr(module, 0, "NP_GetEntryPoints", &procedure),
            ULONG(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(DosQueryProcAddr(module, 0, "np_shutdown", &procedure), ULONG(ERROR_PROC_NOT_FOUND));
  // Ordinal 2 has no name, and the host reaches a module's functions by name only.
  EXPECT_EQ(DosQueryProcAddr(module, 2, nullptr, &procedure), ULONG(ERROR_INVALID_ORDINAL));
  // The image's ordinals run from 1 to 3.
  EXPECT_EQ(DosQueryProcAddr(module, 4, nullptr, &procedure), ULONG(ERROR_INVALID_ORDINAL));

  APIRET error = NO_ERROR;
  EXPECT_EQ(Description(module, &error), kVersion);
  EXPECT_EQ(error, ULONG(NO_ERROR));
  PVOID data = nullptr;
  // Only id 1 is present; ids 0 and 2 must not fall back to it.
  for (ULONG id : {0u, 2u}) {
    EXPECT_EQ(DosGetResource(module, RT_RCDATA, id, &data), ULONG(ERROR_RESOURCE_NOT_FOUND)) << id;
  }
  // Type 16 is the version's type inside the PE file, but the loader offers it only as RCDATA.
  EXPECT_EQ(DosGetResource(module, 16, 1, &data), ULONG(ERROR_RESOURCE_NOT_FOUND));

  // A resource taken out stays readable after its module is gone.
  ASSERT_EQ(DosGetResource(module, RT_RCDATA, 1, &data), ULONG(NO_ERROR));
  // The module is freed while the resource is still held, which must not invalidate the copy.
  EXPECT_EQ(DosFreeModule(module), ULONG(NO_ERROR));
  EXPECT_EQ(std::string(static_cast<const char*>(data), kVersion.size()), kVersion);
  EXPECT_EQ(DosFreeResource(data), ULONG(NO_ERROR));
  // Once freed, the handle is gone for every call: freeing again and querying both fail.
  EXPECT_EQ(DosFreeModule(module), ULONG(ERROR_INVALID_HANDLE));
  EXPECT_EQ(DosQueryProcAddr(module, 0, "NP_Shutdown", &procedure), ULONG(ERROR_INVALID_HANDLE));
}

// The most memory this process has held so far, in KiB.
long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string field;
  while (status >> field) {
    long kib = 0;
    if (field == "VmHWM:" && status >> kib) return kib;
  }
  return 0;
}

// A module file far larger than its image (a small DLL followed by a sparse gigabyte) is read by
// its headers and tables, never whole.
TEST_F(PeLoadTest, AHugeFileIsReadByItsHeadersAndTablesOnly) {
  std::string path = directory_.Write("WPHUGE.DLL", Text(pe_fixture::BuildImage(kVersion)));
  // The file is extended to 1 GiB with zero bytes after the 0x600-byte image.
  std::filesystem::resize_file(path, std::uintmax_t(1) << 30);
  long before = PeakResidentKiB();
  HMODULE module = NULLHANDLE;
  ASSERT_EQ(Load(path, &module), ULONG(NO_ERROR));
  PFN shutdown = nullptr;
  EXPECT_EQ(DosQueryProcAddr(module, 0, "NP_Shutdown", &shutdown), ULONG(NO_ERROR));
  APIRET error = NO_ERROR;
  Description(module, &error);
  EXPECT_EQ(error, ULONG(NO_ERROR));
  // Growth must stay under 64 MiB (65536 KiB), far below the 1 GiB (1048576 KiB) reading the file
  // whole would need.
  EXPECT_LT(PeakResidentKiB() - before, 64 * 1024);
  EXPECT_EQ(DosFreeModule(module), ULONG(NO_ERROR));
}

TEST_F(PeLoadTest, OneFileIsOneModuleByPathSpellingAndByNameAlongLibpath) {
  std::string path = directory_.Write("WPBUILT.DLL", Text(pe_fixture::BuildImage(kVersion)));
  ScopedEnvironment libraryPath("LIBPATH", directory_.Path().c_str());
  std::vector<HMODULE> handles;
  // A lowercase bare name found along LIBPATH, the host path and the uppercased OS/2 path must all
  // name the one module.
  for (const std::string& spelling : {std::string("wpbuilt"), path, Uppercase(Os2PathOf(path))}) {
    HMODULE handle = NULLHANDLE;
    ASSERT_EQ(Load(spelling, &handle), ULONG(NO_ERROR)) << spelling;
    handles.push_back(handle);
  }
  EXPECT_THAT(handles, testing::Each(handles[0]));
  HMODULE found = NULLHANDLE;
  EXPECT_EQ(DosQueryModuleHandle("WPBUILT", &found), ULONG(NO_ERROR));
  EXPECT_EQ(found, handles[0]);
  // Each of the three loads counts; handles[0] is freed once per load, and only after the third
  // does the name stop resolving.
  for (size_t i = 0; i < handles.size(); ++i) EXPECT_EQ(DosFreeModule(handles[0]), ULONG(NO_ERROR));
  EXPECT_EQ(DosQueryModuleHandle("WPBUILT", &found), ULONG(ERROR_MOD_NOT_FOUND));
}

// The reader accepts i386 images, so this refusal comes from the loader.
TEST_F(PeLoadTest, ThirtyTwoBitDllIsRefusedWithTheReasonOnStandardError) {
  std::string built =
      directory_.Write("WPBUILT.DLL", Text(pe_fixture::BuildImage(kVersion, {.wide = false})));
  std::string real = std::string(QUORVEX_FIXTURES_DIR) + "/pe/nsis-System-x86.dll";
  for (const std::string& path : {built, real}) {
    SCOPED_TRACE(path);
    testing::internal::CaptureStderr();
    HMODULE module = NULLHANDLE;
    EXPECT_EQ(Load(path, &module), ULONG(ERROR_INVALID_MODULETYPE));
    // The message names the path in its lexically normal host form.
    std::string named = std::filesystem::path(path).lexically_normal().string();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              named + " is a 32-bit Win32 module: this machine cannot run 32-bit code\n");
  }
}

// Wine's own NPAPI plug-in, offered the usual way: copied into a directory as WP*.DLL.
TEST_F(PeLoadTest, RealPluginNobodyHereWroteLoadsWithItsEntryPointsAndVersionResource) {
  std::string fixtures = QUORVEX_FIXTURES_DIR;
  std::string path = directory_.File("WPMSHTML.DLL");
  std::filesystem::copy_file(fixtures + "/pe/wine-npmshtml.dll", path);
  HMODULE module = NULLHANDLE;
  ASSERT_EQ(Load(path, &module), ULONG(NO_ERROR));
  for (const char* entry : {"NP_GetEntryPoints", "NP_Initialize", "NP_Shutdown"}) {
    PFN procedure = nullptr;
    EXPECT_EQ(DosQueryProcAddr(module, 0, entry, &procedure), ULONG(NO_ERROR)) << entry;
  }
  APIRET error = NO_ERROR;
  // The plug-in's version resource is served as RCDATA 1 and must equal the stored .res file.
  EXPECT_EQ(Description(module, &error), FileText(fixtures + "/versioninfo/wine-npmshtml.res"));
  EXPECT_EQ(DosFreeModule(module), ULONG(NO_ERROR));
}

}  // namespace
}  // namespace module_tests
