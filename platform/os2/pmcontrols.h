// The messages, notifications and helpers of the standard controls (buttons, entry fields, list
// boxes, combo boxes, multi-line edits, notebooks) and of menus. Included by pmwin.h.
#pragma once

#include "platform/os2/pmwin.h"

// --- Controls ------------------------------------------------------------------------------------
// Buttons. BM_CLICK clicks; a push button then posts WM_COMMAND (id, CMDSRC_PUSHBUTTON) to its
// owner, a check box or radio button sends WM_CONTROL (id, BN_CLICKED).
#define BM_CLICK 0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126
#define BN_CLICKED 1
#define BN_DBLCLICKED 2
#define BN_PAINT 3
// The reply is converted through uintptr_t and cut to its low 16 bits; WinCheckButton returns what
// BM_SETCHECK answers.
#define WinCheckButton(hwndDlg, id, usCheckState) \
  ((USHORT)(uintptr_t)WinSendDlgItemMsg((hwndDlg), (id), BM_SETCHECK, MPFROMSHORT(usCheckState), 0))
#define WinQueryButtonCheckstate(hwndDlg, id) \
  ((USHORT)(uintptr_t)WinSendDlgItemMsg((hwndDlg), (id), BM_QUERYCHECK, 0, 0))

// Entry fields.
#define EM_QUERYCHANGED 0x0140
#define EM_QUERYSEL 0x0141
#define EM_SETSEL 0x0142
#define EM_SETTEXTLIMIT 0x0143
#define EM_CUT 0x0144
#define EM_COPY 0x0145
#define EM_CLEAR 0x0146
#define EM_PASTE 0x0147
#define EM_QUERYFIRSTCHAR 0x0148
#define EM_SETFIRSTCHAR 0x0149
#define EM_QUERYREADONLY 0x014A
#define EM_SETREADONLY 0x014B
#define EM_SETINSERTMODE 0x014C
// The EN_ codes are distinct single bits (0x01 to 0x40), while the LN_ and CBN_ codes are
// consecutive values that are compared for equality.
#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004
#define EN_SCROLL 0x0008
#define EN_MEMERROR 0x0010
#define EN_OVERFLOW 0x0020
#define EN_INSERTMODETOGGLE 0x0040

// List boxes (combo boxes take the LM_ messages too).
#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161
#define LM_SETTOPINDEX 0x0162
#define LM_DELETEITEM 0x0163
#define LM_SELECTITEM 0x0164
#define LM_QUERYSELECTION 0x0165
#define LM_SETITEMTEXT 0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168
#define LM_SETITEMHANDLE 0x0169
#define LM_QUERYITEMHANDLE 0x016A
#define LM_SEARCHSTRING 0x016B
#define LM_SETITEMHEIGHT 0x016C
#define LM_QUERYTOPINDEX 0x016D
#define LM_DELETEALL 0x016E
// Several LIT_ names share a number: NONE, FIRST and END are all -1, MEMERROR and SORTASCENDING
// are -2, ERROR and SORTDESCENDING are -3; the message and argument they appear in decide which
// meaning applies.
#define LIT_CURSOR (-4)
#define LIT_ERROR (-3)
#define LIT_MEMERROR (-2)
#define LIT_NONE (-1)
#define LIT_FIRST (-1)
#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_SORTDESCENDING (-3)
#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5
// The reply is cut to SHORT and then sign-extended, so the negative LIT_ codes survive: a low word
// of 0xFFFF becomes LONG -1, that is LIT_NONE.
#define WinQueryLboxCount(hwndLbox) \
  ((LONG)(SHORT)(uintptr_t)WinSendMsg((hwndLbox), LM_QUERYITEMCOUNT, 0, 0))
#define WinInsertLboxItem(hwndLbox, index, psz) \
  ((LONG)(SHORT)(uintptr_t)WinSendMsg((hwndLbox), LM_INSERTITEM, MPFROMLONG(index), MPFROMP(psz)))
#define WinDeleteLboxItem(hwndLbox, index) \
  ((LONG)(SHORT)(uintptr_t)WinSendMsg((hwndLbox), LM_DELETEITEM, MPFROMLONG(index), 0))
// LIT_FIRST starts the search at the top, so the result is the first selected index, or LIT_NONE
// when nothing is selected.
#define WinQueryLboxSelectedItem(hwndLbox) \
  ((LONG)(SHORT)(uintptr_t)WinSendMsg((hwndLbox), LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), 0))

// Combo boxes.
#define CBM_SHOWLIST 0x0170
#define CBM_HILITE 0x0171
#define CBM_ISLISTSHOWING 0x0172
#define CBN_EFCHANGE 1
#define CBN_EFSCROLL 2
#define CBN_MEMERROR 3
#define CBN_LBSELECT 4
#define CBN_LBSCROLL 5
#define CBN_SHOWLIST 6
#define CBN_ENTER 7

// Multi-line edits.
#define MLM_SETTEXTLIMIT 0x01B0
#define MLM_QUERYTEXTLIMIT 0x01B1
#define MLM_SETREADONLY 0x01B8
#define MLM_QUERYREADONLY 0x01B9
#define MLM_QUERYCHANGED 0x01BA
#define MLM_SETCHANGED 0x01BB
#define MLM_QUERYLINECOUNT 0x01BC
#define MLM_QUERYTEXTLENGTH 0x01C0
#define MLM_DELETE 0x01C6
#define MLM_INSERT 0x01C9
#define MLM_SETSEL 0x01CA
#define MLM_QUERYSEL 0x01CB
#define MLM_QUERYFIRSTCHAR 0x01D6
#define MLM_SETFIRSTCHAR 0x01D7
#define MLM_CUT 0x01D8
#define MLM_COPY 0x01D9
#define MLM_PASTE 0x01DA
#define MLM_CLEAR 0x01DB
#define MLM_UNDO 0x01CE
// These choose which end of the selection MLM_QUERYSEL answers with: MINSEL the lower, MAXSEL the
// upper, and MINMAXSEL both in one reply.
#define MLFQS_MINMAXSEL 0
#define MLFQS_MINSEL 1
#define MLFQS_MAXSEL 2
#define MLN_OVERFLOW 0x0001
#define MLN_CHANGE 0x0007
#define MLN_SETFOCUS 0x0008
#define MLN_KILLFOCUS 0x0009

// Notebooks. Page ids are ULONG values issued by the notebook.
#define BKM_CALCPAGERECT 0x0353
#define BKM_DELETEPAGE 0x0354
#define BKM_INSERTPAGE 0x0355
#define BKM_INVALIDATETABS 0x0356
#define BKM_TURNTOPAGE 0x0357
#define BKM_QUERYPAGECOUNT 0x0358
#define BKM_QUERYPAGEID 0x0359
#define BKM_QUERYPAGEDATA 0x035A
#define BKM_QUERYPAGEWINDOWHWND 0x035B
#define BKM_QUERYTABBITMAP 0x035C
#define BKM_QUERYTABTEXT 0x035D
#define BKM_SETDIMENSIONS 0x035E
#define BKM_SETPAGEDATA 0x035F
#define BKM_SETPAGEWINDOWHWND 0x0360
#define BKM_SETSTATUSLINETEXT 0x0361
#define BKM_SETTABBITMAP 0x0362
#define BKM_SETTABTEXT 0x0363
#define BKM_SETNOTEBOOKCOLORS 0x0364
#define BKM_QUERYPAGESTYLE 0x0365
#define BKM_QUERYSTATUSLINETEXT 0x0366
// BKA_ numbers repeat across parameters: BKA_TAB and BKA_FIRST are both 0x0004, BKA_SINGLE and
// BKA_LAST are both 0x0002, and BKA_ALL, BKA_STATUSTEXTON and BKA_MAJORTAB are all 0x0001; the
// message and argument decide which is meant.
#define BKA_ALL 0x0001
#define BKA_SINGLE 0x0002
#define BKA_TAB 0x0004
#define BKA_FIRST 0x0004
#define BKA_LAST 0x0002
#define BKA_NEXT 0x0008
#define BKA_PREV 0x0010
#define BKA_TOP 0x0020
#define BKA_STATUSTEXTON 0x0001
// Page style bits are ORed, e.g. BKA_MAJOR | BKA_AUTOPAGESIZE gives 0x0140.
#define BKA_MAJOR 0x0040
#define BKA_MINOR 0x0080
#define BKA_AUTOPAGESIZE 0x0100
#define BKA_END 0x0200
// These are values 1 to 3, not bits; they name which part of the notebook BKM_SETDIMENSIONS sizes.
#define BKA_MAJORTAB 0x0001
#define BKA_MINORTAB 0x0002
#define BKA_PAGEBUTTON 0x0003
#define BKA_BACKGROUNDPAGECOLORINDEX 0x0001
#define BKA_BACKGROUNDPAGECOLOR 0x0002
#define BKA_BACKGROUNDMAJORCOLORINDEX 0x0003
#define BKA_BACKGROUNDMAJORCOLOR 0x0004
// BKN_PAGESELECTEDPENDING comes before BKN_PAGESELECTED; with both, PAGESELECTNOTIFY gives
// ulPageIdCur as the page being left and ulPageIdNew as the page turned to.
#define BKN_PAGESELECTED 130
#define BKN_NEWPAGESIZE 131
#define BKN_HELP 132
#define BKN_PAGEDELETED 133
#define BKN_PAGESELECTEDPENDING 134
struct PAGESELECTNOTIFY {
  HWND hwndBook;
  ULONG ulPageIdCur;
  ULONG ulPageIdNew;
};
typedef PAGESELECTNOTIFY* PPAGESELECTNOTIFY;
// pString is the caller's buffer and textLen its size in bytes.
struct BOOKTEXT {
  PSZ pString;
  ULONG textLen;
};
typedef BOOKTEXT* PBOOKTEXT;

// --- Menus ---------------------------------------------------------------------------------------
#define MM_INSERTITEM 0x0180
#define MM_DELETEITEM 0x0181
#define MM_QUERYITEM 0x0182
#define MM_SETITEM 0x0183
#define MM_QUERYITEMCOUNT 0x0184
#define MM_STARTMENUMODE 0x0185
#define MM_ENDMENUMODE 0x0186
#define MM_REMOVEITEM 0x0188
#define MM_SELECTITEM 0x0189
#define MM_QUERYSELITEMID 0x018A
#define MM_QUERYITEMTEXT 0x018B
#define MM_QUERYITEMTEXTLENGTH 0x018C
#define MM_SETITEMHANDLE 0x018D
#define MM_SETITEMTEXT 0x018E
#define MM_ITEMPOSITIONFROMID 0x018F
#define MM_ITEMIDFROMPOSITION 0x0190
#define MM_QUERYITEMATTR 0x0191
#define MM_SETITEMATTR 0x0192
// All three are -1: passed as an index, MIT_END means after the last item, and as a reply -1 means
// none or error, so only the context tells them apart.
#define MIT_END (-1)
#define MIT_NONE (-1)
#define MIT_ERROR (-1)
#define PU_POSITIONONITEM 0x0001
#define PU_HCONSTRAIN 0x0002
#define PU_VCONSTRAIN 0x0004
#define PU_NONE 0x0000
// The ...DOWN values share one two-bit field (0x18 is 0x08 | 0x10), whereas PU_MOUSEBUTTON1..3 and
// PU_KEYBOARD are separate bits, e.g. PU_POSITIONONITEM | PU_HCONSTRAIN | PU_VCONSTRAIN |
// PU_MOUSEBUTTON1 | PU_KEYBOARD gives 0x0247.
#define PU_MOUSEBUTTON1DOWN 0x0008
#define PU_MOUSEBUTTON2DOWN 0x0010
#define PU_MOUSEBUTTON3DOWN 0x0018
// PU_SELECTITEM and PU_POSITIONONITEM act on the item given as idItem to WinPopupMenu.
#define PU_SELECTITEM 0x0020
#define PU_MOUSEBUTTON1 0x0040
#define PU_MOUSEBUTTON2 0x0080
#define PU_MOUSEBUTTON3 0x0100
#define PU_KEYBOARD 0x0200
// A menu from a MENU resource, owned by hwndFrame; it stays hidden until WinPopupMenu shows it.
OS2API HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu);
// Shows the menu at (x, y) in hwndParent's coordinates. Choosing an item posts WM_COMMAND
// (id, CMDSRC_MENU) to the owner; the menu then sends WM_MENUEND to the owner and hides.
OS2API BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y,
                         LONG idItem, ULONG fs);
