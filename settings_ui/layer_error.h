// The layer's error report: a box whose text and caption come from the module's string table.
// The layer never ends the browser's process: where the user declines to continue, or for the
// fatal codes below 200, the error is logged and the failing call returns its error instead.
#pragma once

#include "platform/os2/os2def.h"

namespace quorvex {

// Codes of the layer's string table.
constexpr ULONG kMainWindowCreationError = 200;
constexpr ULONG kMainWindowNotInitialized = 201;
constexpr ULONG kWindowCreationError = 300;
// Also what a help manager's failure (HM_ERROR) is reported as.
constexpr ULONG kHelpNotInitialized = 400;

// Where the layer writes the line of an error that ends the failing call; set by the module.
using LayerLogWriter = void (*)(const char* line);
void SetLayerLogWriter(LayerLogWriter writer);

// Shows the error; true when the user chose to continue.
bool ReportLayerError(HMODULE module, ULONG code);

}  // namespace quorvex
