/*
 * Builds an error box from the module's string table and decides whether the failing call may go
 * on. Codes below 200 get a beep and an OK box, and the others get a Yes/No box whose text ends
 * with the continue question. When the user declines, or the code is fatal, the code and its text
 * go to the log writer set through SetLayerLogWriter, if one was set.
 */
#include "settings_ui/layer_error.h"

#include <string>

#include "platform/os2/doscalls.h"
#include "platform/os2/pmwin.h"
#include "settings_ui/string_resource.h"

namespace quorvex {
namespace {

constexpr ULONG kFatalBelow = 200;
constexpr ULONG kContinueQuestion = 99;
constexpr ULONG kUnknownErrorCaption = 4;
constexpr const char* kUnknownError = "Unknown Error";

LayerLogWriter logWriter = nullptr;

// Caption 1, 2, 3 for the codes 200-299, 300-399, 400-499; 4 for the others.
ULONG CaptionId(ULONG code) {
  // Example: 300 gives 300 / 100 - 1 = 2, and 499 gives 3.
  if (code >= 200 && code < 500) return code / 100 - 1;
  return kUnknownErrorCaption;
}

void Log(ULONG code, const std::string& text) {
  if (logWriter != nullptr)
    logWriter(("Layer error " + std::to_string(code) + ": " + text).c_str());
}

}  // namespace

void SetLayerLogWriter(LayerLogWriter writer) {
  logWriter = writer;
}

bool ReportLayerError(HMODULE module, ULONG code) {
  std::optional<std::string> text = LoadResourceString(module, code);
  std::optional<std::string> question = LoadResourceString(module, kContinueQuestion);
  std::optional<std::string> caption = LoadResourceString(module, CaptionId(code));
  std::string shown = text.value_or(kUnknownError);
  if (code < kFatalBelow) {
    DosBeep(1000, 1000);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, shown.c_str(),
                  caption.value_or(kUnknownError).c_str(), 0, MB_OK | MB_ERROR | MB_MOVEABLE);
    Log(code, shown);
    return false;
  }
  // Both the error text and the question must load, or the whole box falls back to the fixed text;
  // the caption is used only beside its own text.
  std::string boxText =
      text && question ? *text + *question : std::string(kUnknownError) + "! Continue?";
  std::string boxCaption = text && caption ? *caption : kUnknownError;
  ULONG answer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, boxText.c_str(), boxCaption.c_str(), 0,
                               MB_YESNO | MB_ERROR | MB_MOVEABLE);
  if (answer == MBID_YES) return true;
  Log(code, shown);
  return false;
}

}  // namespace quorvex
