/*
 * Creates a PM window whose messages reach this object, and turns the window messages in its
 * handler table into virtual hooks that derived classes override.
 */
#include "settings_ui/window.h"

#include "settings_ui/window_procedures.h"

namespace quorvex {

bool Window::Create(HWND parentWindow, const char* className, const char* text) {
  // The class gets the layer's procedure, which finds this object for each message.
  WinRegisterClass(WinQueryAnchorBlock(parentWindow), className, LayerWindowProcedure,
                   CS_SIZEREDRAW, 0);
  HWND window = NULLHANDLE;
  {
    // While the slot lives, the window's first message, sent during WinCreateWindow, binds it to
    // this object; leaving the scope restores the slot even when creation fails.
    CreationSlot slot(this);
    window = WinCreateWindow(parentWindow, className, text, attributes_.style, attributes_.x,
                             attributes_.y, attributes_.width, attributes_.height, parentWindow,
                             HWND_TOP, attributes_.id, nullptr, nullptr);
  }
  if (window == NULLHANDLE) return false;
  // The first message usually bound it already through the slot; Bind only when it did not.
  if (Handle() != window) Bind(window);
  // The window was made here, so the destructor destroys it.
  OwnWindow();
  className_ = className;
  SetUp();
  return true;
}

const HandlerTable& Window::ClassHandlers() {
  static const HandlerEntry entries[] = {
      On(WM_PAINT, &Window::OnPaint),
      On(WM_SIZE, &Window::OnSize),
      On(WM_CREATE, &Window::OnCreate),
      On(WM_HSCROLL, &Window::OnScroll),
      On(WM_VSCROLL, &Window::OnScroll),
      On(WM_BUTTON1DOWN, &Window::OnButton1Down),
      On(WM_ADJUSTWINDOWPOS, &Window::OnAdjustWindowPos),
  };
  // The table chains to WindowObject's, where keys missing here are looked up.
  static const HandlerTable table{&WindowObject::ClassHandlers(), entries};
  return table;
}

void Window::Paint(HPS hps, const RECTL& update) {
  RECTL area = update;
  WinFillRect(hps, &area, SYSCLR_WINDOW);
}

void Window::Sized(LONG, LONG) {}

void Window::OnPaint(MessageRecord&) {
  RECTL update{};
  HPS hps = WinBeginPaint(Handle(), NULLHANDLE, &update);
  Paint(hps, update);
  WinEndPaint(hps);
}

// WM_SIZE: mp2 holds the new width and height.
void Window::OnSize(MessageRecord& message) {
  LONG oldWidth = attributes_.width;
  LONG oldHeight = attributes_.height;
  // The new size is stored before Sized runs; going from 200x100 to 300x100 calls Sized(200, 100)
  // with the width attribute at 300.
  attributes_.width = SHORT1FROMMP(message.mp2);
  attributes_.height = SHORT2FROMMP(message.mp2);
  DefaultProcessing(message);
  Sized(oldWidth, oldHeight);
}

bool Window::Creating(const CREATESTRUCT&) {
  return true;
}

bool Window::Button1Down(POINTL) {
  return false;
}

void Window::AdjustingPosition(SWP&) {}

// WM_CREATE: mp2 points at the CREATESTRUCT; a result of TRUE stops the creation.
void Window::OnCreate(MessageRecord& message) {
  const auto* create = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(message.mp2));
  if (create != nullptr && !Creating(*create)) {
    message.result = MRFROMLONG(TRUE);
    return;
  }
  DefaultProcessing(message);
}

// WM_BUTTON1DOWN: mp1 holds the pointer's x and y.
void Window::OnButton1Down(MessageRecord& message) {
  // Read as signed shorts, so points left of or below the window come out negative.
  POINTL point{SHORT(SHORT1FROMMP(message.mp1)), SHORT(SHORT2FROMMP(message.mp1))};
  if (!Button1Down(point)) DefaultProcessing(message);
}

// WM_ADJUSTWINDOWPOS: mp1 points at the SWP of the coming change.
void Window::OnAdjustWindowPos(MessageRecord& message) {
  auto* position = static_cast<SWP*>(PVOIDFROMMP(message.mp1));
  if (position != nullptr) AdjustingPosition(*position);
  DefaultProcessing(message);
}

}  // namespace quorvex
