// A window the program creates itself, of a class registered with the layer's procedure; it
// paints through Paint between the begin and the end of painting.
#pragma once

#include <string>

#include "settings_ui/window_object.h"

namespace quorvex {

class Window : public WindowObject {
 public:
  using WindowObject::WindowObject;

  // Creates the PM window of the registered class below parentWindow at the attributes'
  // place; its first message binds it to this object. Runs SetUp; false when it fails.
  bool Create(HWND parentWindow, const char* className, const char* text = "");

  // The class the window was created with; empty before.
  virtual std::string ClassName() const { return className_; }

 protected:
  static const HandlerTable& ClassHandlers();
  const HandlerTable& Handlers() const override { return ClassHandlers(); }
  virtual void Paint(HPS hps, const RECTL& update);
  // After the size changed; the attributes hold the new size.
  virtual void Sized(LONG oldWidth, LONG oldHeight);
  // While the window is made (WM_CREATE); false stops its creation.
  virtual bool Creating(const CREATESTRUCT& create);
  // Mouse button 1 went down at the point (window coordinates); true when taken, else it gets
  // default processing.
  virtual bool Button1Down(POINTL point);
  // The window is about to be moved or sized as the SWP says; it may change the SWP.
  virtual void AdjustingPosition(SWP& position);

  void OnPaint(MessageRecord& message);
  void OnSize(MessageRecord& message);
  void OnCreate(MessageRecord& message);
  void OnButton1Down(MessageRecord& message);
  void OnAdjustWindowPos(MessageRecord& message);

 private:
  std::string className_;
};

}  // namespace quorvex
