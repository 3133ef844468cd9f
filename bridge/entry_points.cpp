// The library's standard entry points and its attach and detach routines.
#include "entry_points.h"

#include <cstring>

#include "os2/os2ext.h"

#include "browser_calls.h"
#include "forwarding.h"
#include "library.h"
#include "module_loader.h"
#include "runtime_error.h"

namespace quorvex {

NPError NP_GetEntryPoints(NPPluginFuncs* pluginFuncs) {
  return GuardedExport<NPError>(NPERR_GENERIC_ERROR, [&] {
    Library& library = TheLibrary();
    ReadConfiguration(library.configuration, std::nullopt, std::nullopt);
    // A Win32 module's host gets as long to answer a call as a probed module.
    Os2SetHostedModuleTimeLimit(library.configuration.ProbeTimeout * 1000);
    library.log.OpenLog();
    if (library.configuration.UseLogFile) library.log.WriteLine("NP_GetEntryPoints");
    // A browser that passes no table gets an error instead of a crash.
    if (pluginFuncs == nullptr) return NPError(NPERR_INVALID_FUNCTABLE_ERROR);
    FillPluginFunctions(*pluginFuncs);
    return NPError(NPERR_NO_ERROR);
  });
}

NPError NP_Initialize(NPNetscapeFuncs* browserFuncs) {
  return GuardedExport<NPError>(NPERR_GENERIC_ERROR, [&] {
    Library& library = TheLibrary();
    if (library.configuration.UseLogFile) library.log.WriteLine("NP_Initialize");
    if (browserFuncs == nullptr) return NPError(NPERR_INVALID_FUNCTABLE_ERROR);
    BrowserEntries& entries = library.browser;
    entries.geturl = browserFuncs->geturl;
    entries.posturl = browserFuncs->posturl;
    entries.requestread = browserFuncs->requestread;
    entries.newstream = browserFuncs->newstream;
    entries.write = browserFuncs->write;
    entries.destroystream = browserFuncs->destroystream;
    entries.status = browserFuncs->status;
    entries.uagent = browserFuncs->uagent;
    entries.memalloc = browserFuncs->memalloc;
    entries.memfree = browserFuncs->memfree;
    entries.memflush = browserFuncs->memflush;
    entries.reloadplugins = browserFuncs->reloadplugins;
    entries.geturlnotify = browserFuncs->geturlnotify;
    entries.posturlnotify = browserFuncs->posturlnotify;
    FillForwardingTable(library.forwardingTable);
    return NPError(NPERR_NO_ERROR);
  });
}

NPError NP_Shutdown() {
  return GuardedExport<NPError>(NPERR_GENERIC_ERROR, [&] {
    Library& library = TheLibrary();
    ReleaseAllModules();
    if (library.configuration.UseLogFile) library.log.WriteLine("NP_Shutdown");
    ClearForwardingTable(library.forwardingTable);
    return NPError(NPERR_NO_ERROR);
  });
}

}  // namespace quorvex
