// A browser of our own that drives a private copy of the plug-in library, with a registration
// file of test modules, and records what reaches the browser.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bridge/trace.h"
#include "platform/os2/os2ext.h"
#include "platform/os2/pmwin.h"
#include "registry/plugin_record.h"
#include "registry/registration_file.h"
#include "tests/bridge/modules/recording_plugin.h"
#include "tests/support/plugin_library_copy.h"
#include "tests/support/scoped_environment.h"

namespace hosting {

// The host path of a test module.
inline std::string TestModule(const std::string& fileName) {
  return std::string(QUORVEX_TEST_MODULES_DIR) + "/" + fileName;
}

struct Registration {
  std::string modulePath;
  std::string mimeTypes;
  std::string productName = "Test plug-in";
  bool enabled = true;
};

// What the browser's own functions were asked, one line per call.
std::vector<std::string>& BrowserCalls();
// Run by the browser's NPN_Status after it recorded the call: lets a test call back into the
// library from inside a plug-in's call. Cleared with each session.
std::function<void(NPP, const char*)>& StatusHook();
NPNetscapeFuncs RecordingBrowserFunctions();
// Frees what the browser's NPN_MemAlloc handed out and no plug-in gave back.
void FreeBrowserBlocks();

class HostingSession {
 public:
  // cfg is the library's QUORVEX.CFG; registrations go into WIN32\QUORVEX.REG unless the
  // configuration says otherwise.
  explicit HostingSession(const std::string& cfg,
                          const std::vector<Registration>& registrations = {},
                          const quorvex::LoaderSettings& settings = {})
      : library_(cfg.c_str()) {
    Os2ClearMessageBoxJournal();
    BrowserCalls().clear();
    StatusHook() = nullptr;
    quorvex::PluginList list;
    for (const Registration& registration : registrations) {
      auto record =
          std::make_unique<quorvex::PluginRecord>(quorvex::Text("1.0"), registration.mimeTypes,
                                                  quorvex::Text("Files"), quorvex::Text("tst"));
      record->SetDescription(quorvex::DescriptionField::ProductName, registration.productName);
      record->SetModulePath(registration.modulePath);
      record->SetEnabled(registration.enabled);
      list.push_back(std::move(record));
    }
    std::filesystem::create_directory(library_.Directory().File("WIN32"));
    EXPECT_TRUE(
        quorvex::WriteRegistration(library_.Directory().File("WIN32/QUORVEX.REG"), list, settings));
  }
  ~HostingSession() {
    library_.Unload();
    FreeBrowserBlocks();
    StatusHook() = nullptr;
  }

  void Start() {
    library_.Load();
    functions.size = sizeof functions;
    ASSERT_EQ(library_.GetEntryPoints(&functions), NPERR_NO_ERROR);
    browser_ = RecordingBrowserFunctions();
    ASSERT_EQ(library_.Initialize(&browser_), NPERR_NO_ERROR);
  }
  // As Start, for a browser of today: the library's table is asked at its full size, and the
  // browser hands over its own table browser.
  void StartToday(const NPNetscapeFuncsFull& browser) {
    library_.Load();
    today.head.size = sizeof today;
    ASSERT_EQ(library_.GetEntryPoints(&today.head), NPERR_NO_ERROR);
    functions = today.head;
    todayBrowser_ = browser;
    ASSERT_EQ(library_.Initialize(&todayBrowser_.head), NPERR_NO_ERROR);
  }
  void Stop() {
    library_.Shutdown();
    library_.Unload();
  }
  // Unloads the library without NP_Shutdown, as a browser may when it ends.
  void UnloadWithoutShutdown() { library_.Unload(); }

  NPError New(NPP instance, const char* type,
              std::vector<std::pair<std::string, std::string>> args = {}) {
    std::vector<char*> names, values;
    for (auto& [name, value] : args) {
      names.push_back(name.data());
      values.push_back(value.data());
    }
    return functions.newp(const_cast<char*>(type), instance, NP_EMBED, int16_t(args.size()),
                          names.data(), values.data(), nullptr);
  }
  NPError Destroy(NPP instance) { return functions.destroy(instance, nullptr); }

  // The log from the first line after NP_Initialize on.
  std::string Log() const {
    std::string text = library_.Log();
    const std::string initialised = "NP_Initialize\r\n";
    size_t start = text.find(initialised);
    return start == std::string::npos ? text : text.substr(start + initialised.size());
  }
  // What WPRECORD recorded.
  std::string Recorded() const { return library_.Directory().Read("WPRECORD.TXT"); }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& box : Os2MessageBoxJournal()) texts.push_back(box.caption + ": " + box.text);
    return texts;
  }
  const testing_support::PluginLibraryCopy& Library() const { return library_; }

  NPPluginFuncs functions{};
  NPPluginFuncsFull today{};  // the library's table as StartToday got it

 private:
  testing_support::PluginLibraryCopy library_;
  // Where WPRECORD writes what it received, while the session lasts.
  testing_support::ScopedEnvironment recordLog_{WPRECORD_LOG_VARIABLE,
                                                library_.Directory().File("WPRECORD.TXT")};
  NPNetscapeFuncs browser_{};
  NPNetscapeFuncsFull todayBrowser_{};
};

inline size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace hosting
