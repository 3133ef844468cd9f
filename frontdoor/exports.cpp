// libnpquorvex.so's exports, as a Linux browser engine looks them up by name.
#include "frontdoor/browser_table.h"
#include "frontdoor/door.h"
#include "frontdoor/door_instance.h"

#define FRONTDOOR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr const char* kName = "Quorvex";
constexpr const char* kDescription =
    "Quorvex " QUORVEX_VERSION ": Win32 browser plug-ins hosted through QUORVEX.DLL";

}  // namespace

// The engine calls this before NP_Initialize to list the types; empty when QUORVEX.DLL cannot
// be had, so that the engine lists no type of ours.
FRONTDOOR_EXPORT const char* NP_GetMIMEDescription() {
  if (!frontdoor::OpenDoor()) return "";
  return frontdoor::TheDoor().mimeDescription.c_str();
}

FRONTDOOR_EXPORT NPError NP_GetValue(void*, engine::NPPVariable variable, void* value) {
  if (value == nullptr) return NPERR_INVALID_PARAM;
  switch (variable) {
    case engine::NPPVpluginNameString:
      *static_cast<const char**>(value) = kName;
      return NPERR_NO_ERROR;
    case engine::NPPVpluginDescriptionString:
      *static_cast<const char**>(value) = kDescription;
      return NPERR_NO_ERROR;
    default:
      return NPERR_INVALID_PARAM;
  }
}

FRONTDOOR_EXPORT NPError NP_Initialize(engine::NPNetscapeFuncs* browserFuncs,
                                       engine::NPPluginFuncs* pluginFuncs) {
  if (browserFuncs == nullptr || pluginFuncs == nullptr) return NPERR_INVALID_FUNCTABLE_ERROR;
  if ((browserFuncs->older.version >> 8) > NP_VERSION_MAJOR)
    return NPERR_INCOMPATIBLE_VERSION_ERROR;
  if (!frontdoor::OpenDoor()) return NPERR_MODULE_LOAD_FAILED_ERROR;
  frontdoor::Door& door = frontdoor::TheDoor();
  // The engine may load the library again without having shut it down; the tables stay.
  door.engine = frontdoor::CopyEngineTable(*browserFuncs);
  if (!door.initialized) {
    door.forQuorvex = frontdoor::TableForQuorvex(door.engine);
    door.quorvex = NPPluginFuncs{};
    door.quorvex.size = sizeof door.quorvex;
    if (NPError error = door.library->GetEntryPoints(door.quorvex); error != NPERR_NO_ERROR) {
      frontdoor::ReportOnce("NP_GetEntryPoints of QUORVEX.DLL failed (error " +
                            std::to_string(error) + ")");
      return error;
    }
    if (NPError error = door.library->Initialize(door.forQuorvex); error != NPERR_NO_ERROR) {
      frontdoor::ReportOnce("NP_Initialize of QUORVEX.DLL failed (error " + std::to_string(error) +
                            ")");
      return error;
    }
    door.initialized = true;
  }
  frontdoor::FillPluginTable(*pluginFuncs);
  return NPERR_NO_ERROR;
}

FRONTDOOR_EXPORT NPError NP_Shutdown() {
  frontdoor::Door& door = frontdoor::TheDoor();
  if (!door.initialized) return NPERR_NO_ERROR;
  door.initialized = false;
  return door.library->Shutdown();
}
