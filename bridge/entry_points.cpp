/*
 * Serves the three standard entry points the browser calls on the library, each inside
 * GuardedExport so a failure answers NPERR_GENERIC_ERROR. NP_GetEntryPoints reads the
 * configuration, sets the hosted-module limits, opens the log and fills the browser's table;
 * NP_Initialize copies the browser's functions into library.browser and offers the forwarding
 * table to hosted plug-ins; NP_Shutdown releases every module and empties the forwarding table.
 * The configuration is read only in NP_GetEntryPoints, so the log lines of the other two follow
 * whatever it set.
 */
#include "bridge/entry_points.h"

#include "platform/os2/os2ext.h"

#include "bridge/browser_calls_later.h"
#include "bridge/forwarding.h"
#include "bridge/forwarding_later.h"
#include "bridge/library.h"
#include "bridge/module_loader.h"
#include "bridge/runtime_error.h"

namespace quorvex {

NPError NP_GetEntryPoints(Library& library, NPPluginFuncs* pluginFuncs) noexcept {
  return GuardedExport(library, NPError(NPERR_GENERIC_ERROR), [&]() -> NPError {
    ReadConfiguration(library.configuration, std::nullopt, std::nullopt);
    // A Win32 module's host gets as long to answer a call as a probed module.
    Os2SetHostedModuleTimeLimit(library.configuration.ProbeTimeout * 1000);
    Os2SetHostedModuleMemoryLimit(library.configuration.HostMemory);
    library.log.OpenLog();
    if (library.configuration.UseLogFile) library.log.WriteLine("NP_GetEntryPoints");
    // A browser that passes no table gets an error instead of a crash.
    if (pluginFuncs == nullptr) return NPError(NPERR_INVALID_FUNCTABLE_ERROR);
    // The browser's size stays; every other field it reaches is the library's.
    FillBrowserPluginTable(*pluginFuncs, library.entries.plugin);
    return NPError(NPERR_NO_ERROR);
  });
}

NPError NP_Initialize(Library& library, NPNetscapeFuncs* browserFuncs) noexcept {
  return GuardedExport(library, NPError(NPERR_GENERIC_ERROR), [&]() -> NPError {
    if (library.configuration.UseLogFile) library.log.WriteLine("NP_Initialize");
    // A missing table is refused before any field of library.browser changes, so earlier values
    // stay.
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
    entries.later = LaterEntriesOf(*browserFuncs);
    // Runs after entries.later is set, since that is what it is handed.
    OfferBrowserTable(library.forwardingTable, library.entries.forwarding, entries.later,
                      *browserFuncs);
    return NPError(NPERR_NO_ERROR);
  });
}

NPError NP_Shutdown(Library& library) noexcept {
  return GuardedExport(library, NPError(NPERR_GENERIC_ERROR), [&]() -> NPError {
    // Modules go before the forwarding table is cleared, so calls a module makes on the browser
    // while being released still find their entries.
    ReleaseAllModules(library);
    if (library.configuration.UseLogFile) library.log.WriteLine("NP_Shutdown");
    // Clearing keeps the table's size and version but drops every function.
    ClearForwardingTable(library.forwardingTable);
    return NPError(NPERR_NO_ERROR);
  });
}

}  // namespace quorvex
