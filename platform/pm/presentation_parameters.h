// Presentation parameters: fonts and colours set on a window and inherited by its children.
#pragma once

#include <optional>
#include <string>

#include "platform/pm/window_table.h"

namespace pm {

// Takes the PRESPARAMS block of a creation or a dialog template item.
void LoadPresParams(Window& window, const void* presParams);
// A colour parameter (RGB) of the window or its ancestors.
std::optional<LONG> InheritedColor(HWND hwnd, ULONG id);
// The font name ("10.Helv") of the window or its ancestors.
std::optional<std::string> InheritedFont(HWND hwnd);

}  // namespace pm
