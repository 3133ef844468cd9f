#include "platform/qvhost/host_scripting.h"

#include "npapi/local_runtime.h"

namespace qvhost {
namespace {

// No page object and no windowless drawing here: every variable answers "not supported", so a
// plug-in takes its own window.
NPError GetValue(NPP, NPNVariable, void*) {
  return NPERR_GENERIC_ERROR;
}

// A windowed, opaque plug-in is what the host runs anyway; it agrees to nothing else.
NPError SetValue(NPP, NPPVariable variable, void* value) {
  if (variable == NPPVpluginWindowBool)
    return value != nullptr ? NPERR_NO_ERROR : NPERR_GENERIC_ERROR;
  if (variable == NPPVpluginTransparentBool)
    return value == nullptr ? NPERR_NO_ERROR : NPERR_GENERIC_ERROR;
  return NPERR_GENERIC_ERROR;
}

// The plug-in's own window repaints itself.
void InvalidateRect(NPP, NPRect*) {}
void InvalidateRegion(NPP, NPRegion) {}
void ForceRedraw(NPP) {}

bool Evaluate(NPP, NPObject*, NPString*, NPVariant*) {
  return false;
}

void SetException(NPObject*, const NPUTF8*) {}
void PushPopupsEnabledState(NPP, NPBool) {}
void PopPopupsEnabledState(NPP) {}

}  // namespace

NPNetscapeFuncsLater HostScriptingFunctions() {
  NPNetscapeFuncsLater later{};
  later.getvalue = GetValue;
  later.setvalue = SetValue;
  later.invalidaterect = InvalidateRect;
  later.invalidateregion = InvalidateRegion;
  later.forceredraw = ForceRedraw;
  local_runtime::FillRuntimeFunctions(later);
  later.evaluate = Evaluate;
  later.setexception = SetException;
  later.pushpopupsenabledstate = PushPopupsEnabledState;
  later.poppopupsenabledstate = PopPopupsEnabledState;
  return later;
}

}  // namespace qvhost
