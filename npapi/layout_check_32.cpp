// Compiled with -m32 only: the tables must have the exact 32-bit layout the browser expects.
#include <cstddef>

#include "npapi/npapi.h"

// With 4-byte pointers, every function pointer below takes 4 bytes, and the offsets that follow
// depend on it.
static_assert(sizeof(void*) == 4, "compile this file with -m32");

// 52 bytes: two 16-bit fields at 0 and 2, then twelve pointers from 4 to 48, so 4 + 12 × 4 = 52.
static_assert(sizeof(NPPluginFuncs) == 52);
static_assert(offsetof(NPPluginFuncs, size) == 0);
static_assert(offsetof(NPPluginFuncs, version) == 2);
static_assert(offsetof(NPPluginFuncs, newp) == 4);
static_assert(offsetof(NPPluginFuncs, destroy) == 8);
static_assert(offsetof(NPPluginFuncs, setwindow) == 12);
static_assert(offsetof(NPPluginFuncs, newstream) == 16);
static_assert(offsetof(NPPluginFuncs, destroystream) == 20);
static_assert(offsetof(NPPluginFuncs, asfile) == 24);
static_assert(offsetof(NPPluginFuncs, writeready) == 28);
static_assert(offsetof(NPPluginFuncs, write) == 32);
static_assert(offsetof(NPPluginFuncs, print) == 36);
static_assert(offsetof(NPPluginFuncs, event) == 40);
static_assert(offsetof(NPPluginFuncs, urlnotify) == 44);
static_assert(offsetof(NPPluginFuncs, javaClass) == 48);

// 68 bytes: the same two 16-bit fields, then sixteen pointers from 4 to 64, so 4 + 16 × 4 = 68.
static_assert(sizeof(NPNetscapeFuncs) == 68);
static_assert(offsetof(NPNetscapeFuncs, size) == 0);
static_assert(offsetof(NPNetscapeFuncs, version) == 2);
static_assert(offsetof(NPNetscapeFuncs, geturl) == 4);
static_assert(offsetof(NPNetscapeFuncs, posturl) == 8);
static_assert(offsetof(NPNetscapeFuncs, requestread) == 12);
static_assert(offsetof(NPNetscapeFuncs, newstream) == 16);
static_assert(offsetof(NPNetscapeFuncs, write) == 20);
static_assert(offsetof(NPNetscapeFuncs, destroystream) == 24);
static_assert(offsetof(NPNetscapeFuncs, status) == 28);
static_assert(offsetof(NPNetscapeFuncs, uagent) == 32);
static_assert(offsetof(NPNetscapeFuncs, memalloc) == 36);
static_assert(offsetof(NPNetscapeFuncs, memfree) == 40);
static_assert(offsetof(NPNetscapeFuncs, memflush) == 44);
static_assert(offsetof(NPNetscapeFuncs, reloadplugins) == 48);
static_assert(offsetof(NPNetscapeFuncs, getJavaEnv) == 52);
static_assert(offsetof(NPNetscapeFuncs, getJavaPeer) == 56);
static_assert(offsetof(NPNetscapeFuncs, geturlnotify) == 60);
static_assert(offsetof(NPNetscapeFuncs, posturlnotify) == 64);

static_assert(sizeof(NPPluginData) == 20);
static_assert(sizeof(NPWindow) == 28);
// Only the sizes of these two types and the position of y are pinned down.
static_assert(offsetof(NPWindow, y) == 8);

// Today's tables: the 4.x table, then the later entries without a gap.
static_assert(offsetof(NPPluginFuncsFull, later) == 52);
// The later part begins right where the 4.x table ends, at 52, and didComposite lies 28 bytes into
// it. With the total of 84, it is the last 4-byte entry.
static_assert(offsetof(NPPluginFuncsFull, later) + offsetof(NPPluginFuncsLater, didComposite) ==
              80);
static_assert(sizeof(NPPluginFuncsFull) == 84);
static_assert(offsetof(NPNetscapeFuncsFull, later) == 68);
// pluginthreadasynccall lies 108 bytes into the later part (176 − 68), and the whole table ends at
// 236.
static_assert(offsetof(NPNetscapeFuncsFull, later) +
                  offsetof(NPNetscapeFuncsLater, pluginthreadasynccall) ==
              176);
static_assert(sizeof(NPNetscapeFuncsFull) == 236);
// The scripting types are checked by their overall size only.
static_assert(sizeof(NPVariant) == 12);
static_assert(sizeof(NPClass) == 52);
