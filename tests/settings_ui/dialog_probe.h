// Reading the state of a running settings dialog: its notebook pages, their controls, lists
// and check boxes.
#pragma once

#include <string>
#include <vector>

#include "platform/os2/os2.h"

namespace settings_ui_test {

// Every helper reaches the pages through this notebook id.
constexpr ULONG kNotebookId = 100;

inline HWND NotebookOf(HWND dialog) {
  return WinWindowFromID(dialog, kNotebookId);
}

inline ULONG TopPageId(HWND dialog) {
  // BKA_TOP yields the id of the page now shown.
  return LONGFROMMR(
      WinSendMsg(NotebookOf(dialog), BKM_QUERYPAGEID, MPVOID, MPFROM2SHORT(BKA_TOP, 0)));
}

inline std::string TabText(HWND dialog, ULONG pageId) {
  // The query is bounded by this 101-byte buffer, so a longer tab text comes back cut.
  char text[101] = "";
  BOOKTEXT query{text, sizeof text};
  WinSendMsg(NotebookOf(dialog), BKM_QUERYTABTEXT, MPFROMLONG(pageId), MPFROMP(&query));
  return text;
}

// The tab texts in page order.
inline std::vector<std::string> Tabs(HWND dialog) {
  std::vector<std::string> tabs;
  HWND notebook = NotebookOf(dialog);
  // The loop starts at BKA_FIRST and steps with BKA_NEXT until the notebook answers 0, meaning
  // there is no further page.
  for (ULONG id =
           LONGFROMMR(WinSendMsg(notebook, BKM_QUERYPAGEID, MPVOID, MPFROM2SHORT(BKA_FIRST, 0)));
       id != 0; id = LONGFROMMR(WinSendMsg(notebook, BKM_QUERYPAGEID, MPFROMLONG(id),
                                           MPFROM2SHORT(BKA_NEXT, 0))))
    tabs.push_back(TabText(dialog, id));
  return tabs;
}

inline std::string TopTab(HWND dialog) {
  return TabText(dialog, TopPageId(dialog));
}

inline HWND TopPage(HWND dialog) {
  return HWND(LONGFROMMR(WinSendMsg(NotebookOf(dialog), BKM_QUERYPAGEWINDOWHWND,
                                    MPFROMLONG(TopPageId(dialog)), MPVOID)));
}

// A control of the page on top.
inline HWND PageControl(HWND dialog, ULONG id) {
  return WinWindowFromID(TopPage(dialog), id);
}

inline std::string Text(HWND window) {
  // The buffer is one byte longer than the text so it can hold the terminating nul. Resizing to
  // the count that WinQueryWindowText returns drops that nul.
  std::string text(size_t(WinQueryWindowTextLength(window)) + 1, '\0');
  text.resize(size_t(WinQueryWindowText(window, LONG(text.size()), text.data())));
  return text;
}

inline std::vector<std::string> Items(HWND list) {
  std::vector<std::string> items;
  LONG count = SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
  for (LONG i = 0; i < count; ++i) {
    char text[256] = "";
    // Items longer than 255 characters are cut to fit the 256-byte buffer.
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
    items.push_back(text);
  }
  return items;
}

inline LONG Selected(HWND list) {
  // The SHORT cast turns LIT_NONE into -1 rather than 65535.
  return SHORT(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
}

inline bool Checked(HWND box) {
  // Only 1 counts as checked. A three-state box's indeterminate value 2 reads as false.
  return SHORT1FROMMR(WinSendMsg(box, BM_QUERYCHECK, MPVOID, MPVOID)) == 1;
}

inline bool Enabled(HWND window) {
  return WinIsWindowEnabled(window) != FALSE;
}

inline SWP Place(HWND window) {
  SWP place{};
  WinQueryWindowPos(window, &place);
  return place;
}

}  // namespace settings_ui_test
