// The stand-in browser's scripting calls and other calls of today: identifiers, objects and
// variants as the C interface defines them, the window and element objects of an instance,
// NPN_Evaluate of a few fixed expressions, start-up variables, drawing requests, calls queued
// from a plug-in's threads and timers.
#pragma once

#include <functional>

#include "browser/browser_instance.h"
#include "npapi/npapi.h"

namespace minibrowser {

// The later part of the browser's function table.
NPNetscapeFuncsLater LaterBrowserFunctions();

// Queues one of the browser's own steps for the instance, run with the plug-ins' queued calls.
void QueueForBrowserThread(BrowserInstance& instance, std::function<void()> call);

// Runs, on the browser's thread, the calls plug-ins queued and the timers that are due. The page
// runs it after each step it takes with an instance.
void RunPendingCalls();

// Drops the instance's window and element objects, its timers and its queued calls; after
// NPP_Destroy.
void ForgetScriptingOf(BrowserInstance& instance);

}  // namespace minibrowser
