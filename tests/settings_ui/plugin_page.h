// A page of a browser of our own that shows "plugin/win32" embeds through a private copy of
// QUORVEX.DLL: page windows, a child window per embed, NPP_New and NPP_SetWindow as the
// browser calls them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "npapi/npapi.h"
#include "platform/os2/os2.h"
#include "platform/os2/pmext.h"
#include "tests/support/plugin_library_copy.h"

namespace settings_ui_test {

using Attributes = std::vector<std::pair<std::string, std::string>>;

class QuorvexLibrary {
 public:
  explicit QuorvexLibrary(const char* cfg = "USELOGFILE=ON\r\n") : copy_(cfg) {
    copy_.Load();
    functions.size = sizeof functions;
    EXPECT_EQ(copy_.GetEntryPoints(&functions), NPERR_NO_ERROR);
    browser_.size = sizeof browser_;
    EXPECT_EQ(copy_.Initialize(&browser_), NPERR_NO_ERROR);
  }
  ~QuorvexLibrary() {
    copy_.Shutdown();
    copy_.Unload();
  }

  const testing_support::PluginLibraryCopy& Copy() const { return copy_; }
  NPPluginFuncs functions{};

 private:
  testing_support::PluginLibraryCopy copy_;
  NPNetscapeFuncs browser_{};
};

// One browser window's page.
class PageWindow {
 public:
  PageWindow()
      : window_(WinCreateWindow(HWND_DESKTOP, WC_STATIC, "page", WS_VISIBLE, 0, 0, 640, 480,
                                NULLHANDLE, HWND_TOP, 1, nullptr, nullptr)) {}
  ~PageWindow() { WinDestroyWindow(window_); }
  PageWindow(const PageWindow&) = delete;
  PageWindow& operator=(const PageWindow&) = delete;
  HWND Handle() const { return window_; }

 private:
  HWND window_;
};

// One "plugin/win32" embed: its window at (10, 10) of the page and its instance.
class Embed {
 public:
  Embed(QuorvexLibrary& library, HWND page, LONG width, LONG height, Attributes attributes = {})
      : library_(library), attributes_(std::move(attributes)) {
    window_ = WinCreateWindow(page, WC_STATIC, "", WS_VISIBLE, 10, 10, width, height, page,
                              HWND_TOP, 100, nullptr, nullptr);
    std::vector<char*> names, values;
    for (auto& [name, value] : attributes_) {
      names.push_back(name.data());
      values.push_back(value.data());
    }
    created = library.functions.newp(const_cast<char*>("plugin/win32"), &npp, NP_EMBED,
                                     int16_t(names.size()), names.data(), values.data(), nullptr);
    npWindow = {window_, 10, 10, uint32_t(width), uint32_t(height), {}};
    placed = library.functions.setwindow(&npp, &npWindow);
    Os2DispatchPending();
  }
  ~Embed() {
    library_.functions.destroy(&npp, nullptr);
    WinDestroyWindow(window_);
  }
  Embed(const Embed&) = delete;
  Embed& operator=(const Embed&) = delete;

  HWND Window() const { return window_; }

  NPP_t npp{};
  NPWindow npWindow{};
  NPError created = NPERR_GENERIC_ERROR;
  NPError placed = NPERR_GENERIC_ERROR;

 private:
  QuorvexLibrary& library_;
  Attributes attributes_;
  HWND window_ = NULLHANDLE;
};

// The font a window was given as a presentation parameter of its own, or "(none)".
inline std::string FontOf(HWND window) {
  char font[64] = "";
  ULONG found = 0;
  ULONG length =
      WinQueryPresParam(window, PP_FONTNAMESIZE, 0, &found, sizeof font, font, QPF_NOINHERIT);
  return length == 0 ? "(none)" : std::string(font);
}

}  // namespace settings_ui_test
