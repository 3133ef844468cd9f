// The system's message boxes: desktop parent, one OK button, system-modal and moveable.
#pragma once

#include <string_view>

namespace quorvex {

// Shows text in a box titled title and waits until it is closed.
void ShowMessage(std::string_view title, std::string_view text);

// The title of the system's own error boxes.
inline constexpr std::string_view kMessageTitle = "Quorvex";

}  // namespace quorvex
