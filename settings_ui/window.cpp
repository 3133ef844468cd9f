#include "window.h"

#include "window_procedures.h"

namespace quorvex {

bool Window::Create(HWND parentWindow, const char* className, const char* text) {
  WinRegisterClass(WinQueryAnchorBlock(parentWindow), className, LayerWindowProcedure,
                   CS_SIZEREDRAW, 0);
  HWND window = NULLHANDLE;
  {
    CreationSlot slot(this);
    window = WinCreateWindow(parentWindow, className, text, attributes_.style, attributes_.x,
                             attributes_.y, attributes_.width, attributes_.height, parentWindow,
                             HWND_TOP, attributes_.id, nullptr, nullptr);
  }
  if (window == NULLHANDLE) return false;
  if (Handle() != window) Bind(window);
  OwnWindow();
  className_ = className;
  SetUp();
  return true;
}

const HandlerTable& Window::ClassHandlers() {
  static const HandlerEntry entries[] = {
      On(WM_PAINT, &Window::OnPaint),
      On(WM_SIZE, &Window::OnSize),
  };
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
  attributes_.width = SHORT1FROMMP(message.mp2);
  attributes_.height = SHORT2FROMMP(message.mp2);
  DefaultProcessing(message);
  Sized(oldWidth, oldHeight);
}

}  // namespace quorvex
