// The help manager: help instances that serve an application's windows from help libraries.
// Headless, it shows no help; it finds the libraries, keeps the associations, and reports its
// failures to the windows it serves with HM_ERROR (mp1: the HMERR_* code). Included by pmwin.h.
#pragma once

#include "platform/os2/pmwin.h"

struct HELPINIT {
  ULONG cb;
  ULONG ulReturnCode;  // 0, or the HMERR_* code of a failed WinCreateHelpInstance
  PSZ pszTutorialName;
  PVOID phtHelpTable;
  HMODULE hmodHelpTableModule;
  HMODULE hmodAccelActionBarModule;
  ULONG idAccelTable;
  ULONG idActionBar;
  PSZ pszHelpWindowTitle;
  ULONG fShowPanelId;
  // Library file names separated by blanks; a bare name is looked for in the current directory,
  // then in each directory of the HELP environment variable (";" between them).
  PSZ pszHelpLibraryName;
};
typedef HELPINIT* PHELPINIT;

#define HMERR_OPEN_LIB_FILE 0x00002003

// A help instance (a window of its own), or NULLHANDLE with ulReturnCode set when a library
// named in phinit cannot be found.
OS2API HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinit);
// Makes the instance (NULLHANDLE: none) serve hwndApp and the windows below it.
OS2API BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
// The instance that serves the window: its own, or that of its nearest parent that has one.
OS2API HWND WinQueryHelpInstance(HWND hwndApp);
// Ends the instance; the windows it served have none afterwards.
OS2API BOOL WinDestroyHelpInstance(HWND hwndHelpInstance);
