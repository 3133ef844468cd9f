// The process's message queue: posted messages and the synthetic WM_PAINT of invalid windows.
#pragma once

#include <functional>

#include "platform/os2/pmwin.h"

namespace pm {

// Forgets the posted messages of a destroyed window.
void DropMessages(HWND destroyed);

// What the queue does when it is empty: the automation API plays the next step of a script.
// The hook returns false when it has nothing to do.
using IdleHook = std::function<bool()>;
void SetIdleHook(IdleHook hook);

// Takes the next message for the filter without waiting; false when there is none.
bool TakeMessage(QMSG& message, HWND hwndFilter, ULONG first, ULONG last, bool remove);
// Runs the idle hook once; false when it had nothing to do.
bool RunIdle();

}  // namespace pm
