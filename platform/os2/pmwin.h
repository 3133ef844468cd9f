// Presentation Manager window services: windows, classes and procedures, messages and queues,
// timers, focus, presentation parameters, dialogs, the standard controls, menus, painting and
// message boxes. MPARAM and MRESULT are pointer-sized, so a pointer travels in one parameter.
#pragma once

#include "platform/os2/os2def.h"
#include "platform/os2/pmres.h"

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

// --- Window basics -------------------------------------------------------------------------------
typedef ULONG ERRORID;
typedef SHORT* PSHORT;
typedef void* MPARAM;
typedef void* MRESULT;
typedef MRESULT (*PFNWP)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
typedef HWND* PHWND;
typedef LHANDLE HPS;
typedef LHANDLE HBITMAP;
typedef LHANDLE HPOINTER;

struct POINTL {
  LONG x;
  LONG y;
};
typedef POINTL* PPOINTL;

// Inclusive lower-left, exclusive upper-right corner.
struct RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;
  LONG yTop;
};
typedef RECTL* PRECTL;

struct SWP {
  ULONG fl;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  HWND hwndInsertBehind;
  HWND hwnd;
  ULONG ulReserved1;
  ULONG ulReserved2;
};
typedef SWP* PSWP;

struct QMSG {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
  ULONG reserved;
};
typedef QMSG* PQMSG;

// Text and control data of a window, as WM_SETWINDOWPARAMS and WM_QUERYWINDOWPARAMS carry them.
struct WNDPARAMS {
  ULONG fsStatus;
  ULONG cchText;
  PSZ pszText;
  ULONG cbPresParams;
  PVOID pPresParams;
  ULONG cbCtlData;
  PVOID pCtlData;
};
typedef WNDPARAMS* PWNDPARAMS;
#define WPM_TEXT 0x0001
#define WPM_CTLDATA 0x0002
#define WPM_PRESPARAMS 0x0004
#define WPM_CCHTEXT 0x0008
#define WPM_CBCTLDATA 0x0010
#define WPM_CBPRESPARAMS 0x0020

// What WM_CREATE carries in mp2.
struct CREATESTRUCT {
  PVOID pPresParams;
  PVOID pCtlData;
  ULONG id;
  HWND hwndInsertBehind;
  HWND hwndOwner;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  ULONG flStyle;
  PCSZ pszText;
  PCSZ pszClass;
  HWND hwndParent;
};
typedef CREATESTRUCT* PCREATESTRUCT;

// Presentation parameters as WinCreateWindow and dialog templates give them: cb bytes of PARAM
// records follow, each an id, a byte count and that many bytes.
struct PARAM {
  ULONG id;
  ULONG cb;
  BYTE ab[1];
};
struct PRESPARAMS {
  ULONG cb;
  PARAM aparam[1];
};

// Packing and unpacking message parameters and results.
#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(hwnd) ((MPARAM)(uintptr_t)(ULONG)(hwnd))
#define MPFROMCHAR(ch) ((MPARAM)(uintptr_t)(UCHAR)(ch))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
#define MPFROM2SHORT(s1, s2) \
  ((MPARAM)(uintptr_t)((ULONG)(USHORT)(s1) | ((ULONG)(USHORT)(s2) << 16)))
#define MPFROMSH2CH(s, ch1, ch2)                                          \
  ((MPARAM)(uintptr_t)((ULONG)(USHORT)(s) | ((ULONG)(UCHAR)(ch1) << 16) | \
                       ((ULONG)(UCHAR)(ch2) << 24)))
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))
#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define HWNDFROMMP(mp) ((HWND)(uintptr_t)(mp))
#define CHAR1FROMMP(mp) ((UCHAR)(uintptr_t)(mp))
#define CHAR2FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 8))
#define CHAR3FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 24))
#define SHORT1FROMMP(mp) ((USHORT)(uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)((uintptr_t)(mp) >> 16))
#define LONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))
#define MRFROMP(p) ((MRESULT)(p))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) \
  ((MRESULT)(uintptr_t)((ULONG)(USHORT)(s1) | ((ULONG)(USHORT)(s2) << 16)))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define PVOIDFROMMR(mr) ((PVOID)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(uintptr_t)(mr))
#define SHORT2FROMMR(mr) ((USHORT)((uintptr_t)(mr) >> 16))
#define LONGFROMMR(mr) ((ULONG)(uintptr_t)(mr))

// The system's window classes, named by number.
#define WC_FRAME ((PCSZ)(uintptr_t)0xFFFF0001u)
#define WC_COMBOBOX ((PCSZ)(uintptr_t)0xFFFF0002u)
#define WC_BUTTON ((PCSZ)(uintptr_t)0xFFFF0003u)
#define WC_MENU ((PCSZ)(uintptr_t)0xFFFF0004u)
#define WC_STATIC ((PCSZ)(uintptr_t)0xFFFF0005u)
#define WC_ENTRYFIELD ((PCSZ)(uintptr_t)0xFFFF0006u)
#define WC_LISTBOX ((PCSZ)(uintptr_t)0xFFFF0007u)
#define WC_SCROLLBAR ((PCSZ)(uintptr_t)0xFFFF0008u)
#define WC_TITLEBAR ((PCSZ)(uintptr_t)0xFFFF0009u)
#define WC_MLE ((PCSZ)(uintptr_t)0xFFFF000Au)
#define WC_NOTEBOOK ((PCSZ)(uintptr_t)0xFFFF0028u)

// Class styles.
#define CS_MOVENOTIFY 0x00000001L
#define CS_SIZEREDRAW 0x00000004L
#define CS_HITTEST 0x00000008L
#define CS_PUBLIC 0x00000010L
#define CS_FRAME 0x00000020L
#define CS_CLIPCHILDREN 0x20000000L
#define CS_CLIPSIBLINGS 0x10000000L
#define CS_PARENTCLIP 0x08000000L
#define CS_SAVEBITS 0x04000000L
#define CS_SYNCPAINT 0x02000000L

// Relatives for WinQueryWindow and places in the z-order.
#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_NEXTTOP 6
#define QW_PREVTOP 7
#define QW_FRAMEOWNER 8
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

// WinSetWindowPos flags.
#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_EXTSTATECHANGE 0x0200
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000

// Window words. Positive indexes are the class's own bytes (QWL_USER: the first ones, present in
// every window); negative ones are the system's.
#define QWL_USER 0
#define QWS_ID (-1)
#define QWL_STYLE (-2)
#define QWP_PFNWP (-3)
#define QWL_HMQ (-4)

OS2API BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                             ULONG cbWindowData);
OS2API HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x,
                            LONG y, LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind,
                            ULONG id, PVOID pCtlData, PVOID pPresParams);
OS2API BOOL WinDestroyWindow(HWND hwnd);
OS2API BOOL WinIsWindow(HAB hab, HWND hwnd);
OS2API HWND WinQueryWindow(HWND hwnd, LONG cmd);
OS2API BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
OS2API BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner);
OS2API BOOL WinIsChild(HWND hwnd, HWND hwndParent);
OS2API HWND WinWindowFromID(HWND hwndParent, ULONG id);
OS2API LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCHAR pch);
OS2API HAB WinQueryAnchorBlock(HWND hwnd);

OS2API BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy,
                            ULONG fl);
OS2API BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
OS2API BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl);
// Maps points from one window's coordinates to another's (HWND_DESKTOP: the screen).
OS2API BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);

OS2API BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
OS2API ULONG WinQueryWindowULong(HWND hwnd, LONG index);
OS2API BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us);
OS2API USHORT WinQueryWindowUShort(HWND hwnd, LONG index);
// Pointer-sized window words: at QWL_USER they hold a whole pointer of this machine (the ULONG at
// QWL_USER is its low half).
OS2API BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
// Changes the bits of flMask in a ULONG window word (QWL_STYLE included) to those of flData.
OS2API BOOL WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask);
OS2API PVOID WinQueryWindowPtr(HWND hwnd, LONG index);

OS2API BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
OS2API LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCHAR pchBuffer);
OS2API LONG WinQueryWindowTextLength(HWND hwnd);

OS2API BOOL WinShowWindow(HWND hwnd, BOOL fShow);
OS2API BOOL WinIsWindowVisible(HWND hwnd);
OS2API BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
OS2API BOOL WinIsWindowEnabled(HWND hwnd);
OS2API BOOL WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus);
OS2API HWND WinQueryFocus(HWND hwndDesktop);

OS2API ERRORID WinGetLastError(HAB hab);
#define PMERR_INVALID_HWND 0x1001
#define PMERR_INVALID_HMQ 0x1002
#define PMERR_PARAMETER_OUT_OF_RANGE 0x1003
#define PMERR_INVALID_PARAMETERS 0x1208
#define PMERR_INVALID_INTEGER_ATOM 0x1016
#define PMERR_RESOURCE_NOT_FOUND 0x100A
#define PMERR_INVALID_HACCEL 0x101F
#define PMERR_WINDOW_NOT_LOCKED 0x1020

// --- Messages and queues -------------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_SETWINDOWPARAMS 0x000A
#define WM_QUERYWINDOWPARAMS 0x000B
#define WM_ACTIVATE 0x000D
#define WM_SETFOCUS 0x000F
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_SYSCOLORCHANGE 0x002B
#define WM_PRESPARAMCHANGED 0x002F
#define WM_CONTROL 0x0030
#define WM_VSCROLL 0x0031
#define WM_HSCROLL 0x0032
// Scroll commands (SHORT2FROMMP(mp2) of WM_VSCROLL / WM_HSCROLL; SHORT1 the slider position).
#define SB_LINEUP 1
#define SB_LINEDOWN 2
#define SB_LINELEFT 1
#define SB_LINERIGHT 2
#define SB_PAGEUP 3
#define SB_PAGEDOWN 4
#define SB_PAGELEFT 3
#define SB_PAGERIGHT 4
#define SB_SLIDERTRACK 5
#define SB_SLIDERPOSITION 6
#define SB_ENDSCROLL 7
#define WM_INITMENU 0x0033
#define WM_MENUSELECT 0x0034
#define WM_MENUEND 0x0035
#define WM_DRAWITEM 0x0036
#define WM_MEASUREITEM 0x0037
#define WM_QUERYDLGCODE 0x003A
#define WM_INITDLG 0x003B
#define WM_SAVEAPPLICATION 0x003E
#define WM_QUERYTRACKINFO 0x004C
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_CHAR 0x007A
#define WM_REALIZEPALETTE 0x0079
#define WM_BUTTON1CLICK 0x0413
#define WM_BUTTON2CLICK 0x0416
#define WM_CONTEXTMENU 0x0424
#define WM_USER 0x1000
// The help manager reports its failures to the window it serves.
#define HM_ERROR 0x022E

// Sources of WM_COMMAND (low word of mp2).
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_FONTDLG 4
#define CMDSRC_FILEDLG 5
#define CMDSRC_OTHER 0

// WM_CHAR: mp1 = flags, repeat count, scan code; mp2 = character, virtual key.
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040
// The virtual keys (VK_*) are in pmres.h, where accelerator tables in scripts find them.

// WinPeekMsg options.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

OS2API MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
OS2API BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
OS2API MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Replaces the window's procedure and returns the one it had.
OS2API PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
// Waits for the next message for the filter (0, 0: any). With nothing left to do the headless
// queue answers WM_QUIT, so that no loop waits forever; the result is FALSE for WM_QUIT.
OS2API BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst,
                      ULONG msgFilterLast);
OS2API BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst,
                       ULONG msgFilterLast, ULONG fl);
OS2API MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
OS2API ULONG WinGetCurrentTime(HAB hab);
OS2API BOOL WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl);
OS2API BOOL WinSetPointerPos(HWND hwndDesktop, LONG x, LONG y);

// --- Accelerators --------------------------------------------------------------------------------
// A WM_CHAR taken from the queue that matches an entry of the active table (the one set on the
// window or its nearest ancestor that has one, else the queue's) becomes WM_COMMAND (mp1: the
// command, mp2: CMDSRC_ACCELERATOR) for the window whose table matched (the queue's: the
// top-level window), before it is dispatched. Key-up messages are never translated.
typedef LHANDLE HACCEL;
// An accelerator table from an ACCELTABLE resource; NULLHANDLE when it is missing or malformed.
OS2API HACCEL WinLoadAccelTable(HAB hab, HMODULE hmod, ULONG idAccelTable);
// Makes haccel (NULLHANDLE: none) the table of hwndFrame, or of the queue for NULLHANDLE.
OS2API BOOL WinSetAccelTable(HAB hab, HACCEL haccel, HWND hwndFrame);
OS2API HACCEL WinQueryAccelTable(HAB hab, HWND hwndFrame);
// Frees the table; the windows and the queue that used it have no table afterwards.
OS2API BOOL WinDestroyAccelTable(HACCEL haccel);
// Turns the WM_CHAR in pqmsg into the WM_COMMAND for hwnd when it matches an entry of haccel.
OS2API BOOL WinTranslateAccel(HAB hab, HWND hwnd, HACCEL haccel, PQMSG pqmsg);

// --- Timers --------------------------------------------------------------------------------------
// Timers run on the platform's clock (see Os2AdvanceClock); each expiry posts WM_TIMER (mp1: id).
OS2API ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
OS2API BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);

// --- Presentation parameters ---------------------------------------------------------------------
// Colours are RGB values (0xRRGGBB); fonts are "points.face" texts with their NUL.
#define QPF_NOINHERIT 0x0001
#define QPF_ID1COLORINDEX 0x0002
#define QPF_ID2COLORINDEX 0x0004
#define QPF_PURERGBCOLOR 0x0008
#define QPF_VALIDFLAGS 0x000F
OS2API BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
OS2API BOOL WinRemovePresParam(HWND hwnd, ULONG id);
OS2API ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf,
                               PVOID pbBuf, ULONG fs);

// --- Painting ------------------------------------------------------------------------------------
OS2API BOOL WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren);
OS2API BOOL WinUpdateWindow(HWND hwnd);
// A presentation space of the window for drawing outside the paint cycle.
OS2API HPS WinGetPS(HWND hwnd);
OS2API BOOL WinReleasePS(HPS hps);
// Begins painting an invalid window: the window becomes valid; prclPaint receives the update
// rectangle (the whole window).
OS2API HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
OS2API BOOL WinEndPaint(HPS hps);
OS2API BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor);
OS2API LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore,
                        LONG clrBack, ULONG flCmd);
#define DBM_NORMAL 0x0000
#define DBM_INVERT 0x0001
#define DBM_HALFTONE 0x0002
#define DBM_STRETCH 0x0004
#define DBM_IMAGEATTRS 0x0008
// Draws the bitmap's part pwrcSrc (null: all) with its lower-left corner at pptlDst, or into the
// rectangle that pptlDst points to with DBM_STRETCH.
OS2API BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PRECTL pwrcSrc, PPOINTL pptlDst, LONG clrFore,
                          LONG clrBack, ULONG fl);
OS2API BOOL WinDrawBorder(HPS hps, PRECTL prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack,
                          ULONG flCmd);
#define DB_PATCOPY 0x0000
#define DB_INTERIOR 0x0008
#define DB_AREAATTRS 0x0010
#define DB_STANDARD 0x0100
#define DB_DLGBORDER 0x0200

// System colours: negative values that every colour argument accepts.
#define SYSCLR_SHADOWHILITEBGND (-50L)
#define SYSCLR_SHADOWHILITEFGND (-49L)
#define SYSCLR_SHADOWTEXT (-48L)
#define SYSCLR_ENTRYFIELD (-47L)
#define SYSCLR_MENUDISABLEDTEXT (-46L)
#define SYSCLR_MENUHILITE (-45L)
#define SYSCLR_MENUHILITEBGND (-44L)
#define SYSCLR_PAGEBACKGROUND (-43L)
#define SYSCLR_FIELDBACKGROUND (-42L)
#define SYSCLR_BUTTONLIGHT (-41L)
#define SYSCLR_BUTTONMIDDLE (-40L)
#define SYSCLR_BUTTONDARK (-39L)
#define SYSCLR_BUTTONDEFAULT (-38L)
#define SYSCLR_TITLEBOTTOM (-37L)
#define SYSCLR_SHADOW (-36L)
#define SYSCLR_ICONTEXT (-35L)
#define SYSCLR_DIALOGBACKGROUND (-34L)
#define SYSCLR_HILITEFOREGROUND (-33L)
#define SYSCLR_HILITEBACKGROUND (-32L)
#define SYSCLR_INACTIVETITLETEXTBGND (-31L)
#define SYSCLR_ACTIVETITLETEXTBGND (-30L)
#define SYSCLR_INACTIVETITLETEXT (-29L)
#define SYSCLR_ACTIVETITLETEXT (-28L)
#define SYSCLR_OUTPUTTEXT (-27L)
#define SYSCLR_WINDOWSTATICTEXT (-26L)
#define SYSCLR_SCROLLBAR (-25L)
#define SYSCLR_BACKGROUND (-24L)
#define SYSCLR_ACTIVETITLE (-23L)
#define SYSCLR_INACTIVETITLE (-22L)
#define SYSCLR_MENU (-21L)
#define SYSCLR_WINDOW (-20L)
#define SYSCLR_WINDOWFRAME (-19L)
#define SYSCLR_MENUTEXT (-18L)
#define SYSCLR_WINDOWTEXT (-17L)
#define SYSCLR_TITLETEXT (-16L)
#define SYSCLR_ACTIVEBORDER (-15L)
#define SYSCLR_INACTIVEBORDER (-14L)
#define SYSCLR_APPWORKSPACE (-13L)
#define SYSCLR_HELPBACKGROUND (-12L)
#define SYSCLR_HELPTEXT (-11L)
#define SYSCLR_HELPHILITE (-10L)
// The RGB value of a system colour.
OS2API LONG WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved);

// System values.
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXBORDER 4
#define SV_CYBORDER 5
#define SV_CXSIZEBORDER 6
#define SV_CYSIZEBORDER 7
#define SV_CXDLGFRAME 9
#define SV_CYDLGFRAME 10
#define SV_CYTITLEBAR 30
#define SV_CYMENU 31
OS2API LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);

// --- Dialogs -------------------------------------------------------------------------------------
// What a frame's WM_CREATE receives as control data.
struct FRAMECDATA {
  USHORT cb;
  ULONG flCreateFlags;
  USHORT hmodResources;
  USHORT idResources;
};
typedef FRAMECDATA* PFRAMECDATA;

// Dialog templates give positions and sizes in dialog units: a quarter of the average character
// width across, an eighth of the character height up.
OS2API BOOL WinMapDlgPoints(HWND hwndDlg, PPOINTL prgwptl, ULONG cwpt, BOOL fCalcWindowCoords);
OS2API HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                       PVOID pCreateParams);
// Runs the dialog modally: its owner is disabled meanwhile; returns the result it was dismissed
// with. When the queue has nothing left and no automation step remains, the dialog is cancelled
// (DID_CANCEL), so that no headless run waits for ever.
OS2API ULONG WinProcessDlg(HWND hwndDlg);
OS2API ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                       PVOID pCreateParams);
OS2API BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
OS2API MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
OS2API MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
OS2API BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
OS2API ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer);
OS2API BOOL WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned);
OS2API BOOL WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned);
#define WinEnableControl(hwndDlg, id, fEnable) \
  WinEnableWindow(WinWindowFromID((hwndDlg), (id)), (fEnable))
#define WinIsControlEnabled(hwndDlg, id) WinIsWindowEnabled(WinWindowFromID((hwndDlg), (id)))

// Sizing a frame: WM_QUERYTRACKINFO (mp1: tracking flags, mp2: PTRACKINFO) lets the frame set
// the smallest and largest size before the user drags its border.
struct TRACKINFO {
  LONG cxBorder;
  LONG cyBorder;
  LONG cxGrid;
  LONG cyGrid;
  LONG cxKeyboard;
  LONG cyKeyboard;
  RECTL rclTrack;
  RECTL rclBoundary;
  POINTL ptlMinTrackSize;
  POINTL ptlMaxTrackSize;
  ULONG fs;
};
typedef TRACKINFO* PTRACKINFO;
#define TF_LEFT 0x0001
#define TF_TOP 0x0002
#define TF_RIGHT 0x0004
#define TF_BOTTOM 0x0008
#define TF_MOVE 0x000F

// The standard controls and menus, and the help manager.
#include "platform/os2/pmcontrols.h"
#include "platform/os2/pmhelp.h"
