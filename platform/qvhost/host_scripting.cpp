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
  later.getstringidentifier = local_runtime::GetStringIdentifier;
  later.getstringidentifiers = local_runtime::GetStringIdentifiers;
  later.getintidentifier = local_runtime::GetIntIdentifier;
  later.identifierisstring = local_runtime::IdentifierIsString;
  later.utf8fromidentifier = local_runtime::UTF8FromIdentifier;
  later.intfromidentifier = local_runtime::IntFromIdentifier;
  later.createobject = local_runtime::CreateObject;
  later.retainobject = local_runtime::RetainObject;
  later.releaseobject = local_runtime::ReleaseObject;
  later.invoke = local_runtime::Invoke;
  later.invokeDefault = local_runtime::InvokeDefault;
  later.evaluate = Evaluate;
  later.getproperty = local_runtime::GetProperty;
  later.setproperty = local_runtime::SetProperty;
  later.removeproperty = local_runtime::RemoveProperty;
  later.hasproperty = local_runtime::HasProperty;
  later.hasmethod = local_runtime::HasMethod;
  later.releasevariantvalue = local_runtime::ReleaseVariantValue;
  later.setexception = SetException;
  later.pushpopupsenabledstate = PushPopupsEnabledState;
  later.poppopupsenabledstate = PopPopupsEnabledState;
  later.enumerate = local_runtime::Enumerate;
  later.construct = local_runtime::Construct;
  return later;
}

}  // namespace qvhost
