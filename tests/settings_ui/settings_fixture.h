// A plug-in directory with its QUORVEX.REG, and a page of the test browser whose settings
// window opens the settings dialog.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "registry/loader_settings.h"
#include "registry/plugin_list.h"
#include "registry/registration_file.h"
#include "tests/settings_ui/plugin_page.h"
#include "tests/support/temp_dir.h"

namespace settings_ui_test {

struct Plugin {
  std::string name;
  std::string type;
  std::string path;
  bool enabled = true;
};

inline std::unique_ptr<quorvex::PluginRecord> MakeRecord(const Plugin& plugin) {
  auto record = std::make_unique<quorvex::PluginRecord>("1.0 " + plugin.name, plugin.type,
                                                        plugin.name + " files", plugin.name + "x");
  record->SetDescription(quorvex::DescriptionField::ProductName, plugin.name);
  record->SetDescription(quorvex::DescriptionField::CompanyName, plugin.name + " Company");
  record->SetModulePath(plugin.path);
  record->SetEnabled(plugin.enabled);
  record->SetIsWin32();
  return record;
}

// The configuration of a library whose plug-in directory is WIN32 beside it.
constexpr const char* kPluginDirectoryCfg = "USELOGFILE=ON\r\nDIR=WIN32\r\n";

// WIN32 beside the library, with its QUORVEX.REG.
class PluginDirectory {
 public:
  PluginDirectory(const QuorvexLibrary& library, const std::vector<Plugin>& plugins,
                  quorvex::LoaderSettings settings = {})
      : path_(library.Copy().Directory().File("WIN32")) {
    std::filesystem::create_directory(path_);
    quorvex::PluginList list;
    for (const Plugin& plugin : plugins) list.push_back(MakeRecord(plugin));
    EXPECT_TRUE(quorvex::WriteRegistration(RegistrationPath(), list, settings));
  }

  const std::string& Path() const { return path_; }
  std::string RegistrationPath() const { return path_ + "/QUORVEX.REG"; }
  std::string RegistrationBytes() const {
    std::ifstream file(RegistrationPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  quorvex::PluginList Registered(quorvex::LoaderSettings* settings = nullptr) const {
    quorvex::PluginList list;
    EXPECT_TRUE(quorvex::ReadRegistration(RegistrationPath(), list, settings));
    return list;
  }
  std::vector<std::string> RegisteredNames() const {
    std::vector<std::string> names;
    for (const auto& record : Registered())
      names.push_back(record->Description(quorvex::DescriptionField::ProductName).value_or(""));
    return names;
  }

 private:
  std::string path_;
};

// The window with the open popup menu: the topmost window of the desktop.
inline HWND OpenPopupMenu() {
  return WinQueryWindow(HWND_DESKTOP, QW_TOP);
}

enum class Command { kSettingsButton, kSettingsMenu, kAboutMenu };

// Runs the script on the dialog that the command given to the plug-in window opens; true when
// every step was played.
inline bool RunSettings(HWND window, Command command, std::vector<Os2DialogStep> steps) {
  Os2SetDialogScript(std::move(steps));
  testing::internal::CaptureStderr();
  if (command == Command::kSettingsButton) {
    Os2Click(WinWindowFromID(window, 100));
  } else {
    Os2ContextMenu(window, 20, 20);
    Os2ChooseMenuItem(OpenPopupMenu(), command == Command::kAboutMenu ? 101 : 100);
  }
  testing::internal::GetCapturedStderr();
  std::vector<std::string> left = Os2RemainingSteps();
  for (const std::string& step : left) ADD_FAILURE() << "step not played: " << step;
  return left.empty();
}

inline bool RunSettings(const Embed& embed, Command command, std::vector<Os2DialogStep> steps) {
  return RunSettings(embed.Window(), command, std::move(steps));
}

}  // namespace settings_ui_test
