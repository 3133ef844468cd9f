// The page's scripting objects a plug-in reaches: the window (with its location and document)
// and the plug-in's element, and the few expressions NPN_Evaluate understands.
#pragma once

#include <string>

#include "browser/browser_instance.h"
#include "npapi/npapi.h"

namespace minibrowser {

// The instance's objects, made on first use and kept until ReleasePageObjects; the caller
// retains what it hands on.
NPObject* WindowObject(BrowserInstance& instance);
NPObject* ElementObject(BrowserInstance& instance);
void ReleasePageObjects(BrowserInstance& instance);

// Evaluates one of: "window"; "window.location.href", "location.href", "document.URL" and
// "document.location.href" (the page's URL); "true", "false", "null", "undefined"; a decimal
// integer; a string in single or double quotes without escapes. False for anything else.
bool EvaluateFixedExpression(BrowserInstance& instance, const std::string& text, NPVariant& result);

}  // namespace minibrowser
