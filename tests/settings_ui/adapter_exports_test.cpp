// The window layer's exports of QUORVEX.DLL: the NPAPI adapter (ordinals 5, 6, 7) with its error
// codes and NPP entries, and the window procedure (ordinal 8).
#include <gtest/gtest.h>

#include "tests/settings_ui/plugin_page.h"

namespace settings_ui_test {
namespace {

// Looks the export up by ordinal alone, with a null name. A failed lookup is recorded against the
// ordinal, and the null function is returned, so callers still see it.
PFN Ordinal(HMODULE module, ULONG ordinal) {
  PFN function = nullptr;
  EXPECT_EQ(DosQueryProcAddr(module, ordinal, nullptr, &function), ULONG(NO_ERROR)) << ordinal;
  return function;
}

using GetEntryPoints = NPError (*)(NPPluginFuncs*);
using Initialize = NPError (*)(NPNetscapeFuncs*);
using Shutdown = NPError (*)();

// Each test resolves ordinals 5, 6 and 7 of the module returned by library_.Copy() into three
// typed pointers. Those are the entry-point, initialize and shutdown exports the tests call.
class AdapterExports : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = library_.Copy().Module();
    getEntryPoints_ = reinterpret_cast<GetEntryPoints>(Ordinal(module_, 5));
    initialize_ = reinterpret_cast<Initialize>(Ordinal(module_, 6));
    shutdown_ = reinterpret_cast<Shutdown>(Ordinal(module_, 7));
    // An ASSERT in SetUp ends the test here, before any test body can call through a null pointer.
    ASSERT_TRUE(getEntryPoints_ && initialize_ && shutdown_);
  }

  QuorvexLibrary library_;
  HMODULE module_ = NULLHANDLE;
  GetEntryPoints getEntryPoints_ = nullptr;
  Initialize initialize_ = nullptr;
  Shutdown shutdown_ = nullptr;
};

// getEntryPoints_ must reject a null table and a table one byte short with
// NPERR_INVALID_FUNCTABLE_ERROR, writing nothing into the short one. A full-size table gets
// version 9 and all eleven NPP entries set.
TEST_F(AdapterExports, TablesAreCheckedWithTheirErrorCodes) {
  EXPECT_EQ(getEntryPoints_(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
  NPPluginFuncs small{};
  small.size = sizeof small - 1;
  EXPECT_EQ(getEntryPoints_(&small), NPERR_INVALID_FUNCTABLE_ERROR);
  EXPECT_EQ(small.newp, nullptr);
  NPPluginFuncs functions{};
  functions.size = sizeof functions;
  ASSERT_EQ(getEntryPoints_(&functions), NPERR_NO_ERROR);
  EXPECT_EQ(functions.version, 9);
  for (void* entry : {(void*)functions.newp, (void*)functions.destroy, (void*)functions.setwindow,
                      (void*)functions.newstream, (void*)functions.destroystream,
                      (void*)functions.asfile, (void*)functions.writeready, (void*)functions.write,
                      (void*)functions.print, (void*)functions.event, (void*)functions.urlnotify})
    EXPECT_NE(entry, nullptr);

  struct Case {
    const char* name;
    uint16_t size;
    uint16_t version;
    NPError expected;
  };
  // Version 0x0100 has major byte 1. The size-10 case expects the version error rather than the
  // table error, so the version has to be judged before the size.
  const Case cases[] = {
      {"complete table", sizeof(NPNetscapeFuncs), 9, NPERR_NO_ERROR},
      {"major version 1", sizeof(NPNetscapeFuncs), 0x0100, NPERR_INCOMPATIBLE_VERSION_ERROR},
      {"major version wins over size", 10, 0x0100, NPERR_INCOMPATIBLE_VERSION_ERROR},
      {"one byte short", sizeof(NPNetscapeFuncs) - 1, 9, NPERR_INVALID_FUNCTABLE_ERROR},
  };
  for (const Case& c : cases) {
    NPNetscapeFuncs browser{};
    browser.size = c.size;
    browser.version = c.version;
    EXPECT_EQ(initialize_(&browser), c.expected) << c.name;
  }
  // A null browser table is refused like a short one. Shutdown succeeds even after the failed
  // initializations.
  EXPECT_EQ(initialize_(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
  EXPECT_EQ(shutdown_(), NPERR_NO_ERROR);
}

// Entries called with an instance that has no private data answer neutrally. A real instance keeps
// its application in pdata until destroy clears it, and setwindow starts the timer that destroy
// stops.
TEST_F(AdapterExports, EntriesKeepTheApplicationAsPrivateData) {
  NPPluginFuncs functions{};
  functions.size = sizeof functions;
  ASSERT_EQ(getEntryPoints_(&functions), NPERR_NO_ERROR);
  EXPECT_EQ(functions.newp(const_cast<char*>("plugin/win32"), nullptr, NP_EMBED, 0, nullptr,
                           nullptr, nullptr),
            NPERR_INVALID_INSTANCE_ERROR);

  // pdata is null here, so each entry below has no application to forward to.
  NPP_t unmade{};
  EXPECT_EQ(functions.setwindow(&unmade, nullptr), NPERR_NO_ERROR);
  EXPECT_EQ(functions.writeready(&unmade, nullptr), 0);
  EXPECT_EQ(functions.write(&unmade, nullptr, 0, 4, nullptr), 0);
  EXPECT_EQ(functions.event(&unmade, nullptr), 0);
  EXPECT_EQ(functions.destroy(&unmade, nullptr), NPERR_NO_ERROR);

  PageWindow page;
  HWND window = WinCreateWindow(page.Handle(), WC_STATIC, "", WS_VISIBLE, 10, 10, 200, 40,
                                page.Handle(), HWND_TOP, 100, nullptr, nullptr);
  NPP_t npp{};
  ASSERT_EQ(functions.newp(const_cast<char*>("plugin/win32"), &npp, NP_EMBED, 0, nullptr, nullptr,
                           nullptr),
            NPERR_NO_ERROR);
  EXPECT_NE(npp.pdata, nullptr);
  // The NPWindow repeats the static child's handle, its 10,10 position and its 200x40 size.
  NPWindow npWindow{window, 10, 10, 200, 40, {}};
  EXPECT_EQ(functions.setwindow(&npp, &npWindow), NPERR_NO_ERROR);
  EXPECT_TRUE(Os2TimerRunning(window, 100)) << "the logo window runs";
  EXPECT_EQ(functions.destroy(&npp, nullptr), NPERR_NO_ERROR);
  EXPECT_EQ(npp.pdata, nullptr);
  EXPECT_FALSE(Os2TimerRunning(window, 100));
  WinDestroyWindow(window);
}

// Ordinals 5 through 9 must all resolve. Ordinal 8, used as a window procedure on a window the
// layer never bound, must return what WinDefWindowProc returns for the same message.
TEST_F(AdapterExports, LayerProcedureLeavesWindowsWithoutObjectToTheSystem) {
  for (ULONG ordinal = 5; ordinal <= 9; ++ordinal) EXPECT_NE(Ordinal(module_, ordinal), nullptr);
  PFN procedure = Ordinal(module_, 8);
  // A window without an object gets the system's default processing.
  HWND window = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP,
                                1, nullptr, nullptr);
  auto windowProcedure = reinterpret_cast<PFNWP>(procedure);
  EXPECT_EQ(windowProcedure(window, WM_USER + 7, MPVOID, MPVOID),
            WinDefWindowProc(window, WM_USER + 7, MPVOID, MPVOID));
  WinDestroyWindow(window);
}

}  // namespace
}  // namespace settings_ui_test
