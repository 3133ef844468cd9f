// Questions about loaded modules: procedures by name and ordinal, handles, names, and the module
// that holds a code address.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/modules/module_test_support.h"

namespace module_tests {
namespace {

// Signatures the test casts exported procedures to; Add and Multiply take two ULONGs.
typedef ULONG (*BinaryProcedure)(ULONG, ULONG);
typedef HMODULE (*OwnHandleProcedure)();
typedef ULONG (*OwnFileNameProcedure)(char*, ULONG);

// Every test in this fixture starts with MODTEST.DLL loaded and frees it once at the end; a failed
// load in SetUp stops the test body from running.
class QueryTest : public ModuleTest {
 protected:
  void SetUp() override {
    char failed[CCHMAXPATH] = "";
    ASSERT_EQ(DosLoadModule(failed, sizeof failed, ModulePath("MODTEST.DLL").c_str(), &module_),
              ULONG(NO_ERROR));
  }
  void TearDown() override { EXPECT_EQ(DosFreeModule(module_), ULONG(NO_ERROR)); }

  HMODULE module_ = NULLHANDLE;
};

struct ProcedureCase {
  ULONG ordinal;
  const char* name;
  APIRET expected;
  ULONG product;  // of the procedure called with 6 and 7, when found: 13 for Add, 42 for Multiply
};

TEST_F(QueryTest, ProceduresAreFoundByNameOrByOrdinalThroughTheExportTable) {
  // Ordinal 3 is invalid although ordinal 4 (OwnFileName) exists, so the exported ordinals need
  // not be contiguous; ordinal 0 with no name never names anything.
  const std::vector<ProcedureCase> cases = {
      {0, "Add", NO_ERROR, 13},
      {1, nullptr, NO_ERROR, 13},
      {2, nullptr, NO_ERROR, 42},
      {99, "Add", NO_ERROR, 13},  // a name wins over the ordinal
      {0, "add", ERROR_PROC_NOT_FOUND, 0},
      {0, "Multiply", ERROR_PROC_NOT_FOUND, 0},       // exported by ordinal only
      {0, "_DLL_InitTerm", ERROR_PROC_NOT_FOUND, 0},  // not in the table
      {3, nullptr, ERROR_INVALID_ORDINAL, 0},
      {0, nullptr, ERROR_INVALID_ORDINAL, 0},
  };
  for (const ProcedureCase& test : cases) {
    // Cases are labelled by name, or by "#ordinal" when there is none.
    std::string label = test.name != nullptr ? test.name : "#" + std::to_string(test.ordinal);
    PFN procedure = nullptr;
    ASSERT_EQ(DosQueryProcAddr(module_, test.ordinal, test.name, &procedure), test.expected)
        << label;
    if (test.expected == NO_ERROR) {
      // Called with 6 and 7, so Add gives 13 and Multiply 42.
      EXPECT_EQ(reinterpret_cast<BinaryProcedure>(procedure)(6, 7), test.product) << label;
    }
  }
  PFN procedure = nullptr;
  EXPECT_EQ(DosQueryProcAddr(NULLHANDLE, 0, "Add", &procedure), ULONG(ERROR_INVALID_HANDLE));
  // A handle that was never issued is rejected like a null one.
  EXPECT_EQ(DosQueryProcAddr(module_ + 1000, 0, "Add", &procedure), ULONG(ERROR_INVALID_HANDLE));
}

// MODPLAIN.DLL has no export table, so lookups fall back to its own symbols and no ordinal exists.
TEST_F(QueryTest, WithoutAnExportTableOnlyTheModulesOwnSymbolsAreFound) {
  HMODULE plain = NULLHANDLE;
  char failed[CCHMAXPATH] = "";
  ASSERT_EQ(DosLoadModule(failed, sizeof failed, ModulePath("MODPLAIN.DLL").c_str(), &plain),
            ULONG(NO_ERROR));
  PFN procedure = nullptr;
  EXPECT_EQ(DosQueryProcAddr(plain, 0, "_DLL_InitTerm", &procedure), ULONG(NO_ERROR));
  EXPECT_NE(procedure, nullptr);
  // Defined by a library the module uses, not by the module.
  EXPECT_EQ(DosQueryProcAddr(plain, 0, "fopen", &procedure), ULONG(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(DosQueryProcAddr(plain, 1, nullptr, &procedure), ULONG(ERROR_INVALID_ORDINAL));
  EXPECT_EQ(DosFreeModule(plain), ULONG(NO_ERROR));
}

TEST_F(QueryTest, HandleIsFoundByModuleNameOrByPath) {
  // Module names match in any case, and a path matches in host or uppercased OS/2 form.
  const std::vector<std::string> names = {"MODTEST", "modtest", ModulePath("MODTEST.DLL"),
                                          Uppercase(Os2PathOf(ModulePath("MODTEST.DLL")))};
  for (const std::string& name : names) {
    HMODULE found = NULLHANDLE;
    EXPECT_EQ(DosQueryModuleHandle(name.c_str(), &found), ULONG(NO_ERROR)) << name;
    EXPECT_EQ(found, module_) << name;
  }
  HMODULE found = NULLHANDLE;
  // MODPEER is not loaded, so neither its name nor its path gives a handle.
  EXPECT_EQ(DosQueryModuleHandle("MODPEER", &found), ULONG(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(DosQueryModuleHandle(ModulePath("MODPEER.DLL").c_str(), &found),
            ULONG(ERROR_MOD_NOT_FOUND));
}

TEST_F(QueryTest, ModuleNameIsTheOs2PathAndMustFitTheBuffer) {
  std::string expected = Os2PathOf(ModulePath("MODTEST.DLL"));
  // The buffer is filled with 'x' so a missing terminator would show in the comparison.
  std::vector<char> buffer(expected.size() + 1, 'x');
  ASSERT_EQ(DosQueryModuleName(module_, ULONG(buffer.size()), buffer.data()), ULONG(NO_ERROR));
  EXPECT_EQ(std::string(buffer.data()), expected);
  // Room for the characters but not the terminating NUL is an overflow.
  EXPECT_EQ(DosQueryModuleName(module_, ULONG(expected.size()), buffer.data()),
            ULONG(ERROR_BUFFER_OVERFLOW));
}

TEST_F(QueryTest, ModuleFindsItsOwnHandleAndFileName) {
  PFN ownHandle = nullptr;
  PFN ownFileName = nullptr;
  ASSERT_EQ(DosQueryProcAddr(module_, 0, "OwnHandle", &ownHandle), ULONG(NO_ERROR));
  // OwnFileName is fetched by its ordinal, 4.
  ASSERT_EQ(DosQueryProcAddr(module_, 4, nullptr, &ownFileName), ULONG(NO_ERROR));
  EXPECT_EQ(reinterpret_cast<OwnHandleProcedure>(ownHandle)(), module_);
  char name[CCHMAXPATH] = "";
  EXPECT_EQ(reinterpret_cast<OwnFileNameProcedure>(ownFileName)(name, sizeof name),
            ULONG(NO_ERROR));
  EXPECT_EQ(std::string(name), Os2PathOf(ModulePath("MODTEST.DLL")));
  // The handle the initialisation routine was given is the same.
  EXPECT_THAT(LogLines(), testing::ElementsAre(Event("MODTEST", "init", module_)));
}

// A function inside the test executable, whose address leads the query to the program itself.
void FunctionOfTheProgram() {}

TEST_F(QueryTest, ProgramAndMappedLibrariesAreRegisteredOnFirstQuery) {
  HMODULE program = NULLHANDLE;
  // 99 is a marker showing the object number is written.
  ULONG object = 99;
  ULONG offset = 0;
  char name[CCHMAXPATH] = "";
  auto address = reinterpret_cast<uintptr_t>(&FunctionOfTheProgram);
  ASSERT_EQ(DosQueryModFromEIP(&program, &object, sizeof name, name, &offset, address),
            ULONG(NO_ERROR));
  EXPECT_EQ(std::string(name), "platform_modules_test");
  char path[CCHMAXPATH] = "";
  ASSERT_EQ(DosQueryModuleName(program, sizeof path, path), ULONG(NO_ERROR));
  EXPECT_EQ(std::string(path), Os2PathOf(std::filesystem::read_symlink("/proc/self/exe")));
  HMODULE again = NULLHANDLE;
  ULONG nextObject = 99;
  ULONG nextOffset = 0;
  // A zero-length name buffer with a null pointer is accepted when the name is not wanted.
  ASSERT_EQ(DosQueryModFromEIP(&again, &nextObject, 0, nullptr, &nextOffset, address + 1),
            ULONG(NO_ERROR));
  EXPECT_EQ(again, program);
  // Offsets count within the object that holds the code.
  EXPECT_EQ(nextObject, object);
  EXPECT_EQ(nextOffset, offset + 1);

  // DosLoadModule lives in the platform library, a module distinct from the program.
  HMODULE platform = NULLHANDLE;
  ASSERT_EQ(DosQueryModFromEIP(&platform, nullptr, 0, nullptr, nullptr,
                               reinterpret_cast<uintptr_t>(&DosLoadModule)),
            ULONG(NO_ERROR));
  EXPECT_NE(platform, program);
  ASSERT_EQ(DosQueryModuleName(platform, sizeof path, path), ULONG(NO_ERROR));
  EXPECT_THAT(std::string(path), testing::EndsWith("\\libos2doscalls.so"));

  // Address 16 lies in no module.
  EXPECT_EQ(DosQueryModFromEIP(&again, nullptr, 0, nullptr, nullptr, 16),
            ULONG(ERROR_INVALID_HANDLE));
  char tiny[4];
  // Four bytes cannot hold "platform_modules_test" and its NUL, so the call overflows.
  EXPECT_EQ(DosQueryModFromEIP(&again, nullptr, sizeof tiny, tiny, nullptr, address),
            ULONG(ERROR_BUFFER_OVERFLOW));
}

}  // namespace
}  // namespace module_tests
