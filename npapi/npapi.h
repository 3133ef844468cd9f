// The NPAPI types, records and function tables as they cross the plug-in library's border.
// Field order is the NPAPI's; the 32-bit layout is checked in layout_check_32.cpp.
#pragma once

#include <cstdint>

#include "npapi/npruntime.h"
#include "platform/os2/os2def.h"

// NPError carries the NPERR_ codes below and NPReason the NPRES_ codes, both as 16-bit values at
// the border.
typedef int16_t NPError;
typedef int16_t NPReason;
typedef char* NPMIMEType;
// One byte wide, unlike the bool the scripting calls use; the two are not interchangeable in a
// table entry.
typedef unsigned char NPBool;

// The interface version this header declares, as major and minor parts.
#define NP_VERSION_MAJOR 0
#define NP_VERSION_MINOR 9

// Zero is success; every other code is a failure of the kind its name gives.
#define NPERR_NO_ERROR 0
#define NPERR_GENERIC_ERROR 1
#define NPERR_INVALID_INSTANCE_ERROR 2
#define NPERR_INVALID_FUNCTABLE_ERROR 3
#define NPERR_MODULE_LOAD_FAILED_ERROR 4
#define NPERR_OUT_OF_MEMORY_ERROR 5
#define NPERR_INVALID_PLUGIN_ERROR 6
#define NPERR_INVALID_PLUGIN_DIR_ERROR 7
#define NPERR_INCOMPATIBLE_VERSION_ERROR 8
#define NPERR_INVALID_PARAM 9
#define NPERR_INVALID_URL 10
#define NPERR_FILE_NOT_FOUND 11
#define NPERR_NO_DATA 12
#define NPERR_STREAM_NOT_SEEKABLE 13

// Why a stream or URL request ended, passed to NPP_DestroyStream and NPP_URLNotify.
#define NPRES_DONE 0
#define NPRES_NETWORK_ERR 1
#define NPRES_USER_BREAK 2

// Stream types.
#define NP_NORMAL 1
// With NP_SEEK the plug-in asks for byte ranges through requestread instead of receiving the data
// in order.
#define NP_SEEK 2
// NP_ASFILE delivers the data through write and also as a file through NPP_StreamAsFile;
// NP_ASFILEONLY gives only the file.
#define NP_ASFILE 3
#define NP_ASFILEONLY 4

// Instance modes.
#define NP_EMBED 1
// NP_EMBED is a plug-in inside a page; NP_FULL has a whole window to itself.
#define NP_FULL 2

// One per plug-in instance. NPP points to it and is the first argument of every per-instance call,
// and each side keeps its own data in its own field.
struct NPP_t {
  void* pdata;  // the plug-in's
  void* ndata;  // the browser's
};
typedef NPP_t* NPP;

// end is the stream's length in bytes, 0 when it is not known; notifyData is the value given to
// geturlnotify or posturlnotify.
struct NPStream {
  void* pdata;
  void* ndata;
  const char* url;
  uint32_t end;
  uint32_t lastmodified;
  void* notifyData;
};

// A linked list of ranges for requestread; a negative offset counts back from the stream's end.
struct NPByteRange {
  int32_t offset;
  uint32_t length;
  NPByteRange* next;
};

// Data a plug-in may hand back from NPP_Destroy so that a later NPP_New of the same type receives
// it.
struct NPSavedData {
  int32_t len;
  void* buf;
};

// The field order is top, left, bottom, right, and each is 16 bits.
struct NPRect {
  uint16_t top;
  uint16_t left;
  uint16_t bottom;
  uint16_t right;
};

struct NPWindow {
#if defined(_WIN32)
  // Kept pointer-sized so that the record keeps the Win32 layout.
  void* window;  // a Win32 plug-in's HWND: a pointer-sized handle
#else
  HWND window;  // the plug-in's window inside the page
#endif
  // The window's position, then its size in pixels; clipRect gives the part that is visible.
  int32_t x;
  int32_t y;
  uint32_t width;
  uint32_t height;
  NPRect clipRect;
};

struct NPFullPrint {
  NPBool pluginPrinted;
  NPBool printOne;
  void* platformPrint;
};

struct NPEmbedPrint {
  NPWindow window;
  void* platformPrint;
};

struct NPPrint {
  // Selects which member of print is valid.
  uint16_t mode;  // NP_FULL or NP_EMBED
  union {
    NPFullPrint fullPrint;
    NPEmbedPrint embedPrint;
  } print;
};

// A window message handed to NPP_HandleEvent.
#if defined(_WIN32)
struct NPEvent {  // as a Win32 plug-in reads it: message, WPARAM, LPARAM
  // The message number, then the two message parameters widened to pointer size.
  uint16_t event;
  uintptr_t wParam;
  uintptr_t lParam;
};
#else
struct NPEvent {
  // Each field is a ULONG on the non-Win32 side.
  ULONG event;
  ULONG wParam;
  ULONG lParam;
};
#endif

// What NP_GetPluginData fills in for the browser.
struct NPPluginData {
  char* mimeTypes;      // "type|type|..."
  char* fileExtents;    // "ext|ext|..."
  char* fileOpenNames;  // "name|name|..."
  uint32_t one;         // always 1
  uint32_t zero;        // always 0
};

// Plug-in side.
typedef NPError (*NPP_NewProc)(NPMIMEType pluginType, NPP instance, uint16_t mode, int16_t argc,
                               char* argn[], char* argv[], NPSavedData* saved);
// The plug-in may set *save to data kept for a later NPP_New.
typedef NPError (*NPP_DestroyProc)(NPP instance, NPSavedData** save);
typedef NPError (*NPP_SetWindowProc)(NPP instance, NPWindow* window);
// The plug-in writes its chosen stream type, one of the NP_ stream types, into *stype.
typedef NPError (*NPP_NewStreamProc)(NPP instance, NPMIMEType type, NPStream* stream,
                                     NPBool seekable, uint16_t* stype);
typedef NPError (*NPP_DestroyStreamProc)(NPP instance, NPStream* stream, NPReason reason);
typedef void (*NPP_StreamAsFileProc)(NPP instance, NPStream* stream, const char* fname);
// Returns how many bytes the plug-in will take in the next write.
typedef int32_t (*NPP_WriteReadyProc)(NPP instance, NPStream* stream);
// Returns how many of len bytes the plug-in consumed.
typedef int32_t (*NPP_WriteProc)(NPP instance, NPStream* stream, int32_t offset, int32_t len,
                                 void* buffer);
typedef void (*NPP_PrintProc)(NPP instance, NPPrint* platformPrint);
// event points to an NPEvent.
typedef int16_t (*NPP_HandleEventProc)(NPP instance, void* event);
typedef void (*NPP_URLNotifyProc)(NPP instance, const char* url, NPReason reason, void* notifyData);

// Browser side.
typedef NPError (*NPN_GetURLProc)(NPP instance, const char* url, const char* window);
// When file is true, buf names a file to post instead of holding the data.
typedef NPError (*NPN_PostURLProc)(NPP instance, const char* url, const char* window, uint32_t len,
                                   const char* buf, NPBool file);
typedef NPError (*NPN_RequestReadProc)(NPStream* stream, NPByteRange* rangeList);
typedef NPError (*NPN_NewStreamProc)(NPP instance, NPMIMEType type, const char* window,
                                     NPStream** stream);
typedef int32_t (*NPN_WriteProc)(NPP instance, NPStream* stream, int32_t len, void* buffer);
typedef NPError (*NPN_DestroyStreamProc)(NPP instance, NPStream* stream, NPReason reason);
typedef void (*NPN_StatusProc)(NPP instance, const char* message);
typedef const char* (*NPN_UserAgentProc)(NPP instance);
// Memory from memalloc goes back through memfree.
typedef void* (*NPN_MemAllocProc)(uint32_t size);
typedef void (*NPN_MemFreeProc)(void* ptr);
typedef uint32_t (*NPN_MemFlushProc)(uint32_t size);
typedef void (*NPN_ReloadPluginsProc)(NPBool reloadPages);
typedef void* (*NPN_GetJavaEnvProc)();
typedef void* (*NPN_GetJavaPeerProc)(NPP instance);
typedef NPError (*NPN_GetURLNotifyProc)(NPP instance, const char* url, const char* target,
                                        void* notifyData);
typedef NPError (*NPN_PostURLNotifyProc)(NPP instance, const char* url, const char* target,
                                         uint32_t len, const char* buf, NPBool file,
                                         void* notifyData);

// The plug-in's functions, filled in by NP_GetEntryPoints.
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
  NPP_PrintProc print;
  NPP_HandleEventProc event;
  NPP_URLNotifyProc urlnotify;
  // The last 4.x entry; being a pointer, it ends the record without padding, so later entries can
  // follow it directly.
  void* javaClass;
};

// The browser's functions, handed to NP_Initialize.
struct NPNetscapeFuncs {
  uint16_t size;
  uint16_t version;
  NPN_GetURLProc geturl;
  NPN_PostURLProc posturl;
  NPN_RequestReadProc requestread;
  NPN_NewStreamProc newstream;
  NPN_WriteProc write;
  NPN_DestroyStreamProc destroystream;
  NPN_StatusProc status;
  NPN_UserAgentProc uagent;
  NPN_MemAllocProc memalloc;
  NPN_MemFreeProc memfree;
  NPN_MemFlushProc memflush;
  NPN_ReloadPluginsProc reloadplugins;
  NPN_GetJavaEnvProc getJavaEnv;
  NPN_GetJavaPeerProc getJavaPeer;
  NPN_GetURLNotifyProc geturlnotify;
  NPN_PostURLNotifyProc posturlnotify;
};

// The calls added after the 4.x era. Each table of today is the 4.x table followed by its later
// entries; a table's size tells how far the entries reach.

enum NPPVariable : int32_t {
  NPPVpluginNameString = 1,
  NPPVpluginDescriptionString = 2,
  NPPVpluginWindowBool = 3,
  NPPVpluginTransparentBool = 4,
  NPPVpluginScriptableNPObject = 15,
};
enum NPNVariable : int32_t {
  NPNVjavascriptEnabledBool = 4,
  NPNVToolkit = 13,
  NPNVWindowNPObject = 15,
  NPNVPluginElementNPObject = 16,
  NPNVSupportsWindowless = 17,
};
// These are plain 32-bit values at the border.
typedef int32_t NPFocusDirection;
typedef int32_t NPNURLVariable;
typedef int32_t NPCoordinateSpace;
typedef int32_t NPImageFormat;
typedef void* NPRegion;
// Declared without a body and used only by pointer, as is NPAsyncSurface.
struct NPMenu;
struct NPSize {
  int32_t width;
  int32_t height;
};
struct NPAsyncSurface;

typedef NPError (*NPP_GetValueProc)(NPP instance, NPPVariable variable, void* value);
typedef NPError (*NPP_SetValueProc)(NPP instance, NPNVariable variable, void* value);
typedef NPBool (*NPP_GotFocusProc)(NPP instance, NPFocusDirection direction);
typedef void (*NPP_LostFocusProc)(NPP instance);
typedef void (*NPP_URLRedirectNotifyProc)(NPP instance, const char* url, int32_t status,
                                          void* notifyData);
typedef NPError (*NPP_ClearSiteDataProc)(const char* site, uint64_t flags, uint64_t maxAge);
typedef char** (*NPP_GetSitesWithDataProc)();
typedef void (*NPP_DidCompositeProc)(NPP instance);

// The plug-in entries that follow javaClass, in the interface's order.
struct NPPluginFuncsLater {
  NPP_GetValueProc getvalue;
  NPP_SetValueProc setvalue;
  NPP_GotFocusProc gotfocus;
  NPP_LostFocusProc lostfocus;
  NPP_URLRedirectNotifyProc urlredirectnotify;
  NPP_ClearSiteDataProc clearsitedata;
  NPP_GetSitesWithDataProc getsiteswithdata;
  NPP_DidCompositeProc didComposite;
};
// The 4.x table ends with a pointer, so the later entries follow it without a gap.
struct NPPluginFuncsFull {
  NPPluginFuncs head;
  NPPluginFuncsLater later;
};

typedef NPError (*NPN_GetValueProc)(NPP instance, NPNVariable variable, void* value);
typedef NPError (*NPN_SetValueProc)(NPP instance, NPPVariable variable, void* value);
typedef void (*NPN_InvalidateRectProc)(NPP instance, NPRect* rect);
typedef void (*NPN_InvalidateRegionProc)(NPP instance, NPRegion region);
typedef void (*NPN_ForceRedrawProc)(NPP instance);
// These identifier, object and variant types match the functions in local_runtime one for one.
typedef NPIdentifier (*NPN_GetStringIdentifierProc)(const NPUTF8* name);
typedef void (*NPN_GetStringIdentifiersProc)(const NPUTF8** names, int32_t count,
                                             NPIdentifier* identifiers);
typedef NPIdentifier (*NPN_GetIntIdentifierProc)(int32_t value);
typedef bool (*NPN_IdentifierIsStringProc)(NPIdentifier identifier);
typedef NPUTF8* (*NPN_UTF8FromIdentifierProc)(NPIdentifier identifier);
typedef int32_t (*NPN_IntFromIdentifierProc)(NPIdentifier identifier);
typedef NPObject* (*NPN_CreateObjectProc)(NPP instance, NPClass* objectClass);
typedef NPObject* (*NPN_RetainObjectProc)(NPObject* object);
typedef void (*NPN_ReleaseObjectProc)(NPObject* object);
typedef bool (*NPN_InvokeProc)(NPP instance, NPObject* object, NPIdentifier method,
                               const NPVariant* args, uint32_t count, NPVariant* result);
typedef bool (*NPN_InvokeDefaultProc)(NPP instance, NPObject* object, const NPVariant* args,
                                      uint32_t count, NPVariant* result);
typedef bool (*NPN_EvaluateProc)(NPP instance, NPObject* object, NPString* script,
                                 NPVariant* result);
typedef bool (*NPN_GetPropertyProc)(NPP instance, NPObject* object, NPIdentifier name,
                                    NPVariant* result);
typedef bool (*NPN_SetPropertyProc)(NPP instance, NPObject* object, NPIdentifier name,
                                    const NPVariant* value);
typedef bool (*NPN_RemovePropertyProc)(NPP instance, NPObject* object, NPIdentifier name);
typedef bool (*NPN_HasPropertyProc)(NPP instance, NPObject* object, NPIdentifier name);
typedef bool (*NPN_HasMethodProc)(NPP instance, NPObject* object, NPIdentifier name);
typedef void (*NPN_ReleaseVariantValueProc)(NPVariant* variant);
typedef void (*NPN_SetExceptionProc)(NPObject* object, const NPUTF8* message);
typedef void (*NPN_PushPopupsEnabledStateProc)(NPP instance, NPBool enabled);
typedef void (*NPN_PopPopupsEnabledStateProc)(NPP instance);
typedef bool (*NPN_EnumerateProc)(NPP instance, NPObject* object, NPIdentifier** identifiers,
                                  uint32_t* count);
// Asks for call to run with data on the plug-in's thread.
typedef void (*NPN_PluginThreadAsyncCallProc)(NPP instance, void (*call)(void*), void* data);
typedef bool (*NPN_ConstructProc)(NPP instance, NPObject* object, const NPVariant* args,
                                  uint32_t count, NPVariant* result);
typedef NPError (*NPN_GetValueForURLProc)(NPP instance, NPNURLVariable variable, const char* url,
                                          char** value, uint32_t* length);
typedef NPError (*NPN_SetValueForURLProc)(NPP instance, NPNURLVariable variable, const char* url,
                                          const char* value, uint32_t length);
typedef NPError (*NPN_GetAuthenticationInfoProc)(NPP instance, const char* protocol,
                                                 const char* host, int32_t port, const char* scheme,
                                                 const char* realm, char** user,
                                                 uint32_t* userLength, char** password,
                                                 uint32_t* passwordLength);
typedef void (*NPN_TimerProc)(NPP instance, uint32_t timer);
// Returns a timer number that call receives and that unscheduletimer takes.
typedef uint32_t (*NPN_ScheduleTimerProc)(NPP instance, uint32_t interval, NPBool repeat,
                                          NPN_TimerProc call);
typedef void (*NPN_UnscheduleTimerProc)(NPP instance, uint32_t timer);
typedef NPError (*NPN_PopUpContextMenuProc)(NPP instance, NPMenu* menu);
typedef NPBool (*NPN_ConvertPointProc)(NPP instance, double sourceX, double sourceY,
                                       NPCoordinateSpace sourceSpace, double* destX, double* destY,
                                       NPCoordinateSpace destSpace);
typedef NPBool (*NPN_HandleEventProc)(NPP instance, void* event, NPBool handled);
typedef NPBool (*NPN_UnfocusInstanceProc)(NPP instance, NPFocusDirection direction);
typedef void (*NPN_URLRedirectResponseProc)(NPP instance, void* notifyData, NPBool allow);
typedef NPError (*NPN_InitAsyncSurfaceProc)(NPP instance, NPSize* size, NPImageFormat format,
                                            void* initData, NPAsyncSurface* surface);
typedef NPError (*NPN_FinalizeAsyncSurfaceProc)(NPP instance, NPAsyncSurface* surface);
typedef void (*NPN_SetCurrentAsyncSurfaceProc)(NPP instance, NPAsyncSurface* surface,
                                               NPRect* changed);

// Entry order is the interface's; moving an entry shifts every later one and breaks both sides of
// the table.
struct NPNetscapeFuncsLater {
  NPN_GetValueProc getvalue;
  NPN_SetValueProc setvalue;
  NPN_InvalidateRectProc invalidaterect;
  NPN_InvalidateRegionProc invalidateregion;
  NPN_ForceRedrawProc forceredraw;
  // local_runtime's FillRuntimeFunctions fills this entry and the identifier, object and variant
  // entries after it.
  NPN_GetStringIdentifierProc getstringidentifier;
  NPN_GetStringIdentifiersProc getstringidentifiers;
  NPN_GetIntIdentifierProc getintidentifier;
  NPN_IdentifierIsStringProc identifierisstring;
  NPN_UTF8FromIdentifierProc utf8fromidentifier;
  NPN_IntFromIdentifierProc intfromidentifier;
  NPN_CreateObjectProc createobject;
  NPN_RetainObjectProc retainobject;
  NPN_ReleaseObjectProc releaseobject;
  NPN_InvokeProc invoke;
  NPN_InvokeDefaultProc invokeDefault;
  NPN_EvaluateProc evaluate;
  NPN_GetPropertyProc getproperty;
  NPN_SetPropertyProc setproperty;
  NPN_RemovePropertyProc removeproperty;
  NPN_HasPropertyProc hasproperty;
  NPN_HasMethodProc hasmethod;
  NPN_ReleaseVariantValueProc releasevariantvalue;
  NPN_SetExceptionProc setexception;
  NPN_PushPopupsEnabledStateProc pushpopupsenabledstate;
  NPN_PopPopupsEnabledStateProc poppopupsenabledstate;
  NPN_EnumerateProc enumerate;
  NPN_PluginThreadAsyncCallProc pluginthreadasynccall;
  NPN_ConstructProc construct;
  NPN_GetValueForURLProc getvalueforurl;
  NPN_SetValueForURLProc setvalueforurl;
  NPN_GetAuthenticationInfoProc getauthenticationinfo;
  NPN_ScheduleTimerProc scheduletimer;
  NPN_UnscheduleTimerProc unscheduletimer;
  NPN_PopUpContextMenuProc popupcontextmenu;
  NPN_ConvertPointProc convertpoint;
  NPN_HandleEventProc handleevent;
  NPN_UnfocusInstanceProc unfocusinstance;
  NPN_URLRedirectResponseProc urlredirectresponse;
  NPN_InitAsyncSurfaceProc initasyncsurface;
  NPN_FinalizeAsyncSurfaceProc finalizeasyncsurface;
  NPN_SetCurrentAsyncSurfaceProc setcurrentasyncsurface;
};
// The whole browser table as one record: the 4.x part, then the later entries.
struct NPNetscapeFuncsFull {
  NPNetscapeFuncs head;
  NPNetscapeFuncsLater later;
};

// The library's exports.
typedef NPError (*NP_GetEntryPointsProc)(NPPluginFuncs* pluginFuncs);
// NP_Initialize receives the browser's table.
typedef NPError (*NP_InitializeProc)(NPNetscapeFuncs* browserFuncs);
typedef NPError (*NP_ShutdownProc)();
// Fills the MIME types, extensions and open-dialog names that the browser reads.
typedef NPError (*NP_GetPluginDataProc)(NPPluginData* data);
