// WPRECORD, the recording plug-in of the bridge tests: a Win32 plug-in that writes one line for
// every call it receives (NP_*, NPP_*), with its arguments, and calls the browser on request.
//
// The lines go into a buffer read through the export "RecordedCalls" and, when the environment
// variable WPRECORD_LOG names a host file, are appended to that file as well (the buffer goes
// when the module is freed; the file stays). Lines look like
//   NPP_New #1 type=application/x-record mode=1 argc=2 TYPE=application/x-record CALL=NPN_Status
//   NPP_SetWindow #1 window=7 x=0 y=140 width=100 height=50 clip=0,0,50,100
// where #n numbers the instances in the order of their NPP_New.
//
// With a table of today's size it also fills NPP_GetValue (answers NPERR_GENERIC_ERROR),
// NPP_SetValue, NPP_GotFocus (answers 1) and NPP_LostFocus, and offers the later calls
// NPN_GetValue (variable from NUMBER), NPN_SetValue (variable from NUMBER, value from pointer),
// NPN_ForceRedraw and NPN_GetStringIdentifier (name from TEXT) through CallBrowser.
//
// Answers: NPP_New, NPP_Destroy, NPP_SetWindow, NPP_NewStream and NPP_DestroyStream 0;
// NPP_WriteReady kRecordingWriteReady; NPP_Write the length it was given; NPP_HandleEvent 1.
// NPP_NewStream asks for NP_ASFILE when the EMBED said ASFILE=yes.
//
// Calls on request: "CallBrowser" makes one NPN_* call through the table from NP_Initialize and
// records "CallBrowser #n NAME -> result" ("unavailable" for an entry the table does not offer,
// "unknown" for a name that is no NPN_* call). During NPP_New every EMBED attribute CALL=NAME
// makes that call (names in any letter case), with the arguments text, target and number taken
// from the attributes TEXT, TARGET and NUMBER. A successful NPN_NewStream is recorded with
// "stream=0x..." and its stream is kept for the instance's later NPN_Write, NPN_DestroyStream and
// NPN_RequestRead.
#pragma once

#include <cstdint>

#include "npapi/npapi.h"

#define WPRECORD_LOG_VARIABLE "WPRECORD_LOG"

constexpr int32_t kRecordingWriteReady = 0x2000;

// Arguments of CallBrowser; each call takes the ones its NPAPI signature has.
struct BrowserCallArguments {
  const char* text = nullptr;    // URL; message of NPN_Status; MIME type of NPN_NewStream
  const char* target = nullptr;  // window of a URL or new stream
  uint32_t number = 0;           // length of a post or write; size; reason of NPN_DestroyStream
  const char* buffer = nullptr;  // bytes posted or written
  NPBool flag = 0;               // is-file of a post; reload-pages of NPN_ReloadPlugins
  NPStream* stream = nullptr;    // null: the instance's stream of its last NPN_NewStream
  void* pointer = nullptr;       // memory block of NPN_MemFree; byte ranges of NPN_RequestRead
  void* notifyData = nullptr;
};

// Ordinal 10: every line recorded so far, each ended by '\n'.
typedef const char* (*RecordedCallsProc)();
// Ordinal 11: forgets the lines recorded so far (the file stays as it is).
typedef void (*ClearRecordedCallsProc)();
// Ordinal 12: the call's result widened to intptr_t (an NPError, a count, a block address, the
// user agent text's address); 0 for calls without a result; -1 for an unavailable or unknown
// call. The line is recorded when the call returns, after whatever the call caused.
typedef intptr_t (*CallBrowserProc)(NPP instance, const char* call,
                                    const BrowserCallArguments* arguments);
