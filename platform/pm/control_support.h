// What the standard controls share: their state beside the window, notifications to the owner,
// keys they pass on, the clipboard, colours and the look of sunken fields.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/pm/window_table.h"

namespace pm {

// The control state of type T of the window, made on first use.
template <typename T>
T& StateOf(HWND hwnd) {
  Window* window = FindWindow(hwnd);
  if (auto* state = dynamic_cast<T*>(window->extension.get()); state != nullptr) return *state;
  window->extension = std::make_unique<T>();
  return static_cast<T&>(*window->extension);
}

// WM_CONTROL (id, code) to the owner, with the control's handle in mp2.
MRESULT Notify(HWND control, USHORT code);
// Keys a control does not use go to its owner, as PM controls pass them on.
MRESULT PassToOwner(HWND control, ULONG msg, MPARAM mp1, MPARAM mp2);
// A printable character of a WM_CHAR, or 0.
char CharacterOf(MPARAM mp1, MPARAM mp2);
// The virtual key of a WM_CHAR that is not a key release, or 0.
USHORT VirtualKeyOf(MPARAM mp1, MPARAM mp2);

std::string& Clipboard();

// PP_FOREGROUNDCOLOR / PP_BACKGROUNDCOLOR of the control or its ancestors, else the system colour.
LONG ForegroundOf(HWND hwnd, LONG systemColor);
LONG BackgroundOf(HWND hwnd, LONG systemColor);

// A white field with a dark frame; its inner rectangle.
RECTL PaintField(HPS hps, const RECTL& rect);
// A raised (or pressed) button face.
void PaintBevel(HPS hps, const RECTL& rect, bool pressed);

}  // namespace pm
