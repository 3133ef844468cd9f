// The NPAPI as today's Linux browser engines speak it: their larger tables, the windowless X
// window record and the value names the front door asks and answers. Kept in namespace engine
// beside the older tables of npapi/npapi.h, which are what QUORVEX.DLL speaks. The records an
// engine shares with them are used from there: NPP_t, NPSavedData, NPRect, and NPStream, whose
// fields are the head of an engine's stream record (the engine's adds its response headers after
// them and allocates it; neither side here reads beyond the head).
#pragma once

#include <cstdint>

#include "npapi/npapi.h"

namespace engine {

// NPN_GetValue / NPP_GetValue / NPN_SetValue variables.
enum NPNVariable : int32_t {
  NPNVxDisplay = 1,
  NPNVSupportsWindowless = 17,
};
enum NPPVariable : int32_t {
  NPPVpluginNameString = 1,
  NPPVpluginDescriptionString = 2,
  NPPVpluginWindowBool = 3,
  NPPVpluginNeedsXEmbed = 14,
};

enum NPWindowType : int32_t {
  NPWindowTypeWindow = 1,
  NPWindowTypeDrawable = 2,
};

// What ws_info points to on X: the display and the visual of the drawables to come.
struct NPSetWindowCallbackStruct {
  int32_t type;
  void* display;  // Display*
  void* visual;   // Visual*
  uintptr_t colormap;
  uint32_t depth;
};

struct NPWindow {
  void* window;  // windowless: none; the drawable comes with each GraphicsExpose event
  int32_t x;
  int32_t y;
  uint32_t width;
  uint32_t height;
  NPRect clipRect;
  void* ws_info;  // NPSetWindowCallbackStruct*
  NPWindowType type;
};

typedef NPError (*NPP_SetWindowProc)(NPP instance, NPWindow* window);
typedef NPError (*NPP_GetValueProc)(NPP instance, NPPVariable variable, void* value);
typedef NPError (*NPP_SetValueProc)(NPP instance, NPNVariable variable, void* value);
typedef NPError (*NPN_GetValueProc)(NPP instance, NPNVariable variable, void* value);
typedef NPError (*NPN_SetValueProc)(NPP instance, NPPVariable variable, void* value);
typedef void (*NPN_InvalidateRectProc)(NPP instance, NPRect* rect);
typedef void (*NPN_PluginThreadAsyncCallProc)(NPP instance, void (*function)(void* userData),
                                              void* userData);
typedef uint32_t (*NPN_ScheduleTimerProc)(NPP instance, uint32_t interval, NPBool repeat,
                                          void (*timerFunc)(NPP npp, uint32_t timerID));
typedef void (*NPN_UnscheduleTimerProc)(NPP instance, uint32_t timerID);

// The plug-in's functions as an engine receives them; the engine says in size how many fit.
struct NPPluginFuncs {
  uint16_t size;
  uint16_t version;
  NPP_NewProc newp;
  NPP_DestroyProc destroy;
  NPP_SetWindowProc setwindow;
  NPP_NewStreamProc newstream;
  NPP_DestroyStreamProc destroystream;
  NPP_StreamAsFileProc asfile;
  NPP_WriteReadyProc writeready;
  NPP_WriteProc write;
  void* print;  // never offered: printing is not forwarded
  NPP_HandleEventProc event;
  NPP_URLNotifyProc urlnotify;
  void* javaClass;
  NPP_GetValueProc getvalue;
  NPP_SetValueProc setvalue;
  void* gotfocus;
  void* lostfocus;
  void* urlredirectnotify;
  void* clearsitedata;
  void* getsitesforclearing;
};

// The browser's functions as an engine hands them over: the older table whole at its head, then
// values, drawing, scripting (not used here), threads and timers. Only the first older.size bytes
// exist.
struct NPNetscapeFuncs {
  ::NPNetscapeFuncs older;
  NPN_GetValueProc getvalue;
  NPN_SetValueProc setvalue;
  NPN_InvalidateRectProc invalidaterect;
  void* invalidateregion;
  void* forceredraw;
  void* getstringidentifier;
  void* getstringidentifiers;
  void* getintidentifier;
  void* identifierisstring;
  void* utf8fromidentifier;
  void* intfromidentifier;
  void* createobject;
  void* retainobject;
  void* releaseobject;
  void* invoke;
  void* invokeDefault;
  void* evaluate;
  void* getproperty;
  void* setproperty;
  void* removeproperty;
  void* hasproperty;
  void* hasmethod;
  void* releasevariantvalue;
  void* setexception;
  void* pushpopupsenabledstate;
  void* poppopupsenabledstate;
  void* enumerate;
  NPN_PluginThreadAsyncCallProc pluginthreadasynccall;
  void* construct;
  void* getvalueforurl;
  void* setvalueforurl;
  void* getauthenticationinfo;
  NPN_ScheduleTimerProc scheduletimer;
  NPN_UnscheduleTimerProc unscheduletimer;
};

// Whether a table of the given size holds the field that ends at end bytes.
constexpr bool Holds(uint16_t size, size_t end) {
  return end <= size;
}

}  // namespace engine

// A field's end within its table, for engine::Holds.
#define ENGINE_FIELD_END(Table, field) (offsetof(Table, field) + sizeof(Table::field))

// The table sizes an engine of today hands over on a 64-bit machine.
static_assert(sizeof(void*) != 8 || sizeof(engine::NPPluginFuncs) == 160);
static_assert(sizeof(void*) != 8 || sizeof(engine::NPWindow) == 48);
static_assert(sizeof(void*) != 8 || offsetof(engine::NPNetscapeFuncs, scheduletimer) == 392);
