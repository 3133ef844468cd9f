// One embed of the engine's page as the front door keeps it: the engine's instance, the instance
// QUORVEX.DLL sees, and the PM window that stands for the browser's window in the page.
#pragma once

#include <cstdint>

#include "frontdoor/engine_npapi.h"
#include "npapi/npapi.h"
#include "platform/x11/window_painter.h"

namespace frontdoor {

struct DoorInstance {
  explicit DoorInstance(NPP engine) : engineInstance(engine) { quorvexInstance.ndata = this; }
  ~DoorInstance();
  DoorInstance(const DoorInstance&) = delete;
  DoorInstance& operator=(const DoorInstance&) = delete;

  NPP engineInstance;
  NPP_t quorvexInstance{};   // pdata is Quorvex's, ndata points back here
  HWND window = NULLHANDLE;  // made at the first NPP_SetWindow, at the embed's size
  NPWindow quorvexWindow{};
  Os2XDrawable target;  // the display and visual; the drawable comes with each GraphicsExpose
  Os2Image shown;       // the picture last painted or asked for
  uint32_t timer = 0;   // the engine's timer driving the PM clock; 0: none

  static DoorInstance* OfEngine(NPP instance) {
    return instance != nullptr ? static_cast<DoorInstance*>(instance->pdata) : nullptr;
  }
  static DoorInstance* OfQuorvex(NPP instance) {
    return instance != nullptr ? static_cast<DoorInstance*>(instance->ndata) : nullptr;
  }
};

// Fills the engine's plug-in table with the front door's entries, no further than its size.
void FillPluginTable(engine::NPPluginFuncs& table);

}  // namespace frontdoor
