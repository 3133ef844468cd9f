// The standard controls outside dialogs: notebook pages and their turning, popup menus, list
// boxes, entry fields, multi-line edits and the clipboard, and message boxes inside a script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os2/os2.h"
#include "platform/os2/os2ext.h"
#include "platform/os2/pmext.h"
#include "tests/platform/pm/pm_test_ids.h"

namespace {

// For WM_CONTROL the pair is the control id and notify code, for WM_COMMAND the command id and its
// source, and for WM_MENUEND both are zero, because the menu handle changes from run to run.
struct Event {
  ULONG msg;
  USHORT first;
  USHORT second;
  bool operator==(const Event&) const = default;
};

// Shared by OwnerProcedure and ContextProcedure; cleared in SetUp and within tests so that each
// comparison covers only its own steps.
std::vector<Event> events;
bool vetoTurning = false;

MRESULT OwnerProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CONTROL:
      events.push_back({msg, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)});
      // Writing 0 into ulPageIdNew of the pending notice makes the notebook keep its current page;
      // the turn then fails and sends no BKN_PAGESELECTED.
      if (SHORT2FROMMP(mp1) == BKN_PAGESELECTEDPENDING && vetoTurning)
        static_cast<PPAGESELECTNOTIFY>(PVOIDFROMMP(mp2))->ulPageIdNew = 0;
      return MRFROMLONG(0);
    case WM_COMMAND:
      events.push_back({msg, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2)});
      return MRFROMLONG(0);
    case WM_MENUEND:
      events.push_back({msg, 0, 0});
      return MRFROMLONG(0);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// Filled by ContextProcedure so that the test can find the menu it opened and choose from it.
HWND popup = NULLHANDLE;

// Opens the sample menu where the pointer is, as a plug-in window does on WM_CONTEXTMENU.
MRESULT ContextProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // WinPopupMenu takes coordinates relative to the window it is given, so the desktop pointer
  // position is mapped into hwnd first. For example, pointer 30 inside a window at 5 inside an
  // owner at 10 gives a menu at 45.
  if (msg == WM_CONTEXTMENU) {
    POINTL pointer;
    WinQueryPointerPos(HWND_DESKTOP, &pointer);
    WinMapWindowPoints(HWND_DESKTOP, hwnd, &pointer, 1);
    // A fresh menu each time, owned by hwnd; it is destroyed on WM_MENUEND, whose mp2 carries the
    // menu's handle.
    popup = WinLoadMenu(hwnd, NULLHANDLE, ID_SAMPLE_MENU);
    WinPopupMenu(hwnd, hwnd, popup, pointer.x, pointer.y, 0,
                 PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_KEYBOARD);
    return MRFROMLONG(TRUE);
  }
  // After destroying the menu it falls through, so OwnerProcedure still records WM_MENUEND and the
  // command that follows.
  if (msg == WM_MENUEND) WinDestroyWindow(HWNDFROMMP(mp2));
  return OwnerProcedure(hwnd, msg, mp1, mp2);
}

class ControlsTest : public ::testing::Test {
 protected:
  // Registration runs in every SetUp and is asserted to succeed, so registering the same class
  // name again must not fail.
  void SetUp() override {
    events.clear();
    vetoTurning = false;
    ASSERT_TRUE(WinRegisterClass(1, "Owner", OwnerProcedure, 0, 0));
    owner_ = WinCreateWindow(HWND_DESKTOP, "Owner", "", WS_VISIBLE, 10, 10, 400, 300, NULLHANDLE,
                             HWND_TOP, 1, nullptr, nullptr);
  }
  void TearDown() override { WinDestroyWindow(owner_); }
  // Each control is both a child and owned by owner_, so its WM_CONTROL notices reach
  // OwnerProcedure and it goes when owner_ is destroyed.
  HWND Control(PCSZ windowClass, ULONG style, ULONG id, LONG cx = 200, LONG cy = 150) {
    return WinCreateWindow(owner_, windowClass, "", WS_VISIBLE | style, 0, 0, cx, cy, owner_,
                           HWND_TOP, id, nullptr, nullptr);
  }
  HWND owner_ = NULLHANDLE;
};

// The 256-byte buffer truncates longer text.
std::string Text(HWND hwnd) {
  char text[256];
  WinQueryWindowText(hwnd, sizeof text, text);
  return text;
}

TEST_F(ControlsTest, NotebookTurnsPagesUnlessTheOwnerCancels) {
  HWND book = Control(WC_NOTEBOOK, BKS_MAJORTABRIGHT | BKS_TABBEDDIALOG, 50);
  USHORT style = BKA_MAJOR | BKA_AUTOPAGESIZE | BKA_STATUSTEXTON;
  // BKA_LAST appends the page; the returned page id is nonzero on success, and the two ids must
  // differ.
  ULONG first = LONGFROMMR(WinSendMsg(book, BKM_INSERTPAGE, MPVOID, MPFROM2SHORT(style, BKA_LAST)));
  ULONG second =
      LONGFROMMR(WinSendMsg(book, BKM_INSERTPAGE, MPVOID, MPFROM2SHORT(style, BKA_LAST)));
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, first);
  HWND pages[2];
  for (int i = 0; i < 2; ++i) {
    // The page windows start hidden on the desktop. The notebook takes the top page into itself
    // and shows it, and hides a page it turns away from.
    pages[i] = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP,
                               0, nullptr, nullptr);
    WinSendMsg(book, BKM_SETPAGEWINDOWHWND, MPFROMLONG(i == 0 ? first : second),
               MPFROMHWND(pages[i]));
  }
  WinSendMsg(book, BKM_SETTABTEXT, MPFROMLONG(second), MPFROMP("Info"));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(book, BKM_QUERYPAGECOUNT, MPVOID, MPVOID)), 2);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGEID, MPVOID, MPFROM2SHORT(BKA_TOP, 0))), first);
  EXPECT_EQ(
      LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGEID, MPFROMLONG(first), MPFROM2SHORT(BKA_NEXT, 0))),
      second);
  char tab[16];
  BOOKTEXT text = {tab, sizeof tab};
  WinSendMsg(book, BKM_QUERYTABTEXT, MPFROMLONG(second), MPFROMP(&text));
  EXPECT_STREQ(tab, "Info");
  EXPECT_EQ(WinQueryWindow(pages[0], QW_PARENT), book);  // the top page sits in the notebook
  EXPECT_TRUE(WinIsWindowVisible(pages[0]));

  // With the veto set, BKM_TURNTOPAGE returns FALSE and the top page stays first. Os2Select then
  // turns to the page at index 1 as a user would. The events show two pending notices, the vetoed
  // one and the allowed one, and one BKN_PAGESELECTED.
  vetoTurning = true;
  EXPECT_FALSE(WinSendMsg(book, BKM_TURNTOPAGE, MPFROMLONG(second), MPVOID));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGEID, MPVOID, MPFROM2SHORT(BKA_TOP, 0))), first);
  vetoTurning = false;
  Os2Select(book, 1);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGEID, MPVOID, MPFROM2SHORT(BKA_TOP, 0))),
            second);
  EXPECT_FALSE(WinIsWindowVisible(pages[0]));
  EXPECT_TRUE(WinIsWindowVisible(pages[1]));
  EXPECT_EQ(events, (std::vector<Event>{{WM_CONTROL, 50, BKN_PAGESELECTEDPENDING},
                                        {WM_CONTROL, 50, BKN_PAGESELECTEDPENDING},
                                        {WM_CONTROL, 50, BKN_PAGESELECTED}}));
}

TEST_F(ControlsTest, PopupMenuPostsTheCommandAndEnds) {
  HWND menu = WinLoadMenu(owner_, NULLHANDLE, ID_SAMPLE_MENU);
  ASSERT_NE(menu, NULLHANDLE);
  // Three items, with "~" marking the mnemonic letter in their text. The menu is hidden until
  // WinPopupMenu shows it.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 3);
  char text[32];
  WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(ID_SETTINGS, sizeof text), MPFROMP(text));
  EXPECT_STREQ(text, "~Settings...");
  EXPECT_FALSE(WinIsWindowVisible(menu));
  ASSERT_TRUE(WinPopupMenu(owner_, owner_, menu, 20, 200, 0,
                           PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_KEYBOARD));
  EXPECT_TRUE(WinIsWindowVisible(menu));
  SWP swp;
  WinQueryWindowPos(menu, &swp);
  // Position worked out: x = owner's 10 + 20, and the top edge is 10 + 200 = 210, with the menu
  // hanging below the point.
  EXPECT_EQ(swp.x, 30);               // owner at 10 + 20
  EXPECT_EQ(swp.y + swp.cy, 210);     // hangs from the point
  // ID_ABOUT is disabled in the template, so choosing it neither posts a command nor ends the
  // menu.
  Os2ChooseMenuItem(menu, ID_ABOUT);  // disabled: nothing
  EXPECT_TRUE(events.empty());
  Os2ChooseMenuItem(menu, ID_SETTINGS);
  // WM_MENUEND comes before WM_COMMAND, so an owner that destroys the menu at its end still
  // receives the command.
  EXPECT_EQ(events,
            (std::vector<Event>{{WM_MENUEND, 0, 0}, {WM_COMMAND, ID_SETTINGS, CMDSRC_MENU}}));
  EXPECT_FALSE(WinIsWindowVisible(menu));
  events.clear();
  // The same menu can be shown again. Esc ends it with WM_MENUEND and no command.
  WinPopupMenu(owner_, owner_, menu, 0, 0, 0, 0);
  Os2PressEscape(menu);
  EXPECT_EQ(events, (std::vector<Event>{{WM_MENUEND, 0, 0}}));
  WinDestroyWindow(owner_);
  // The menu was loaded with owner_ as its owner, so destroying owner_ destroys it too.
  EXPECT_FALSE(WinIsWindow(1, menu));  // owned windows go with their owner
}

TEST_F(ControlsTest, ContextMenuOpensAtThePointerAndItsCommandArrivesAfterItsEnd) {
  ASSERT_TRUE(WinRegisterClass(1, "Context", ContextProcedure, 0, 0));
  HWND window = WinCreateWindow(owner_, "Context", "", WS_VISIBLE, 5, 5, 200, 40, owner_, HWND_TOP,
                                9, nullptr, nullptr);
  // Raises WM_CONTEXTMENU in window with the pointer at (30, 20) in window coordinates;
  // ContextProcedure opens the menu there.
  Os2ContextMenu(window, 30, 20);
  ASSERT_TRUE(WinIsWindowVisible(popup));
  SWP swp;
  WinQueryWindowPos(popup, &swp);
  EXPECT_EQ(swp.x, 10 + 5 + 30);  // owner, window, pointer
  Os2ChooseMenuItem(popup, ID_SETTINGS);
  // ContextProcedure destroyed the menu at its end, yet the command still arrived after
  // WM_MENUEND.
  EXPECT_FALSE(WinIsWindow(1, popup));  // destroyed on WM_MENUEND
  EXPECT_EQ(events,
            (std::vector<Event>{{WM_MENUEND, 0, 0}, {WM_COMMAND, ID_SETTINGS, CMDSRC_MENU}}));
}

// The sorted inserts give "b", "d"; inserting "c" lands at index 1 and moves the selection from 1
// to 2, so it stays on "d". Deleting index 2 removes the selected item, leaving no selection. The
// SHORT cast is needed because LIT_NONE is negative and SHORT1FROMMR is unsigned.
TEST_F(ControlsTest, ListBoxKeepsItsSelectionOnTheSameItem) {
  HWND list = Control(WC_LISTBOX, 0, 60);
  for (PCSZ item : {"b", "d"})
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(item));
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));  // "d"
  EXPECT_EQ(
      SHORT1FROMMR(WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP("c"))),
      1);
  EXPECT_EQ(
      SHORT(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID))), 2);
  WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(2), MPVOID);
  EXPECT_EQ(
      SHORT(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID))),
      LIT_NONE);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID)), 2);
  Os2Select(list, 0);
  Os2PressEnter(list);
  // Inserting and deleting send no notice: there is one LN_SELECT from LM_SELECTITEM, one from
  // Os2Select, and LN_ENTER from Enter.
  EXPECT_EQ(events, (std::vector<Event>{{WM_CONTROL, 60, LN_SELECT},
                                        {WM_CONTROL, 60, LN_SELECT},
                                        {WM_CONTROL, 60, LN_ENTER}}));
}

// "hello" with the selection 1 to 3 cuts "el", leaving "hlo" and "el" on the clipboard. Typing
// into and pasting into the read-only MLE change nothing and notify nothing. Once writable, the
// insert and the paste give "line one\nel", two lines, with one MLN_CHANGE each. The entry's two
// EN_CHANGE come from the set text and the cut.
TEST_F(ControlsTest, EditsShareTheClipboardAndRespectReadOnly) {
  HWND entry = Control(WC_ENTRYFIELD, ES_MARGIN, 70);
  HWND edit = Control(WC_MLE, MLS_READONLY, 71);
  WinSetWindowText(entry, "hello");
  WinSendMsg(entry, EM_SETSEL, MPFROM2SHORT(1, 3), MPVOID);
  WinSendMsg(entry, EM_CUT, MPVOID, MPVOID);
  EXPECT_EQ(Text(entry), "hlo");
  Os2Type(edit, "typed");
  WinSendMsg(edit, MLM_PASTE, MPVOID, MPVOID);
  EXPECT_EQ(Text(edit), "");  // read-only
  WinSendMsg(edit, MLM_SETREADONLY, MPFROMSHORT(FALSE), MPVOID);
  WinSendMsg(edit, MLM_INSERT, MPFROMP("line one\n"), MPVOID);
  WinSendMsg(edit, MLM_PASTE, MPVOID, MPVOID);
  EXPECT_EQ(Text(edit), "line one\nel");
  EXPECT_EQ(LONGFROMMR(WinSendMsg(edit, MLM_QUERYLINECOUNT, MPVOID, MPVOID)), 2u);
  EXPECT_EQ(events, (std::vector<Event>{{WM_CONTROL, 70, EN_CHANGE},
                                        {WM_CONTROL, 70, EN_CHANGE},
                                        {WM_CONTROL, 71, MLN_CHANGE},
                                        {WM_CONTROL, 71, MLN_CHANGE}}));
}

TEST_F(ControlsTest, DropDownListTakesNoTyping) {
  // A drop-down list has no typing entry: typed keys leave the text empty, and only choosing an
  // item copies its text into the entry.
  HWND combo = Control(WC_COMBOBOX, CBS_DROPDOWNLIST, 80);
  WinSendMsg(combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("one"));
  Os2Type(combo, "x");
  EXPECT_EQ(Text(combo), "");
  Os2Select(combo, 0);
  EXPECT_EQ(Text(combo), "one");
}

// An owner that follows the choices through the entry's change notice learns of every one, also
// of a choice between items that read the same.
TEST_F(ControlsTest, EveryChoiceInAComboBoxAnnouncesItsEntryText) {
  // Two items read the same. Choosing 0, then 1, then 1 again each sends CBN_LBSELECT and
  // CBN_EFCHANGE, although the entry's text never changes. Setting the text directly twice to the
  // same value sends only one CBN_EFCHANGE.
  HWND combo = Control(WC_COMBOBOX, CBS_DROPDOWNLIST, 80);
  for (const char* item : {"same", "same", "other"})
    WinSendMsg(combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
  for (LONG index : {0, 1, 1}) {
    events.clear();
    Os2Select(combo, index);
    EXPECT_EQ(events,
              (std::vector<Event>{{WM_CONTROL, 80, CBN_LBSELECT}, {WM_CONTROL, 80, CBN_EFCHANGE}}))
        << "choosing item " << index;
  }
  events.clear();
  WinSetWindowText(combo, "other");
  WinSetWindowText(combo, "other");
  EXPECT_EQ(events, (std::vector<Event>{{WM_CONTROL, 80, CBN_EFCHANGE}}))
      << "setting the entry's text announces only a change";
}

// On Ok the procedure asks a yes/no box. Any answer other than Yes swallows the command, so the
// dialog stays open; Yes falls through to WinDefDlgProc, which ends the dialog with DID_OK.
MRESULT AskingProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == DID_OK) {
    ULONG answer = WinMessageBox(HWND_DESKTOP, hwnd, "Sure?", "Edit", 0, MB_YESNO | MB_MOVEABLE);
    if (answer != MBID_YES) return MRFROMLONG(0);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(ControlsTest, ScriptAnswersTheBoxesADialogShows) {
  // The journal is cleared so that entries 0 and 1 are this dialog's two boxes.
  Os2ClearMessageBoxJournal();
  // The first Ok meets the scripted No and the dialog stays. The second Ok's box has no scripted
  // answer, and the journal records MBID_YES for it, so the dialog ends with DID_OK.
  Os2SetDialogScript({Os2DialogStep::AnswerNextBox(MBID_NO), Os2DialogStep::Click(DID_OK),
                      Os2DialogStep::Click(DID_OK)});
  ULONG result =
      WinDlgBox(HWND_DESKTOP, owner_, AskingProcedure, NULLHANDLE, ID_SAMPLE_DIALOG, nullptr);
  EXPECT_EQ(result, ULONG(DID_OK));
  ASSERT_EQ(Os2MessageBoxJournal().size(), 2u);
  EXPECT_EQ(Os2MessageBoxJournal()[0].answer, ULONG(MBID_NO));
  EXPECT_EQ(Os2MessageBoxJournal()[1].answer, ULONG(MBID_YES));
  EXPECT_EQ(Os2MessageBoxJournal()[1].caption, "Edit");
}

}  // namespace
