// Presentation Manager window services. The message box is the part every subsystem uses;
// windows, controls and dialogs are added as the user interface needs them.
#pragma once

#include "os2def.h"

#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)

// Message box buttons.
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008
// Icons.
#define MB_NOICON 0x0000
#define MB_ICONQUESTION 0x0010
#define MB_ICONEXCLAMATION 0x0020
#define MB_ICONASTERISK 0x0030
#define MB_ICONHAND 0x0040
#define MB_QUERY MB_ICONQUESTION
#define MB_WARNING MB_ICONEXCLAMATION
#define MB_INFORMATION MB_ICONASTERISK
#define MB_CRITICAL MB_ICONHAND
#define MB_ERROR MB_ICONHAND
// Modality and behaviour.
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_HELP 0x2000
#define MB_MOVEABLE 0x4000

// Message box results.
#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_HELP 8
#define MBID_ENTER 9
#define MBID_ERROR 0xFFFF

OS2API ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                           ULONG idWindow, ULONG flStyle);

OS2API HAB WinInitialize(ULONG flOptions);
OS2API BOOL WinTerminate(HAB hab);
OS2API HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
OS2API BOOL WinDestroyMsgQueue(HMQ hmq);
