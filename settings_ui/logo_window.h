// The window of a settings instance: the animated logo, a "Settings..." button when there is
// room for it, and a context menu with the two commands.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "settings_ui/button.h"
#include "settings_ui/plugin_window.h"
#include "settings_ui/popup_menu.h"
#include "settings_ui/settings_context.h"

namespace quorvex {

class PluginApplication;

class LogoWindow : public PluginWindow {
 public:
  static constexpr LONG kLogoWidth = 88;
  static constexpr LONG kLogoHeight = 19;
  static constexpr ULONG kTimerId = 100;
  static constexpr ULONG kFramePeriod = 200;

  // context: the library the settings dialog works on (kept as a copy: the application that
  // hands it over may go first).
  LogoWindow(PluginApplication& application, const SettingsContext& context, NPP instance,
             HWND window, LONG x, LONG y, LONG width, LONG height, bool animate,
             std::optional<std::string> font);
  // Stops the animation and deletes the bitmaps.
  ~LogoWindow() override;

  void SetUp() override;

 protected:
  static const HandlerTable& ClassHandlers();
  const HandlerTable& Handlers() const override { return ClassHandlers(); }
  void Paint(HPS hps, const RECTL& update) override;
  void Sized(LONG oldWidth, LONG oldHeight) override;
  void LeaveWindow() override;

  void OnTimer(MessageRecord& message);
  void OnContextMenu(MessageRecord& message);
  void OnMenuEnd(MessageRecord& message);
  void OnWindowDestroy(MessageRecord& message);
  void OnSettings(MessageRecord& message);
  void OnAbout(MessageRecord& message);

 private:
  void DrawFrame(HPS hps) const;
  void OpenSettings(int page);

  PluginApplication& application_;
  const SettingsContext context_;
  bool animate_;
  std::optional<std::string> font_;
  std::array<HBITMAP, 8> frames_{};
  int currentFrame_ = 1;
  LONG logoX_ = 0;
  LONG logoY_ = 0;
  Button* settingsButton_ = nullptr;
  std::unique_ptr<PopupMenu> popupMenu_;
};

}  // namespace quorvex
