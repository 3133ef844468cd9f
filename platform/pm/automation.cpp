// Driving the user interface from tests: actions on controls and scripts for modal dialogs.
#include <algorithm>
#include <deque>

#include "platform/os2/os2ext.h"
#include "platform/os2/pmext.h"
#include "platform/pm/accelerators.h"
#include "platform/pm/frame.h"
#include "platform/pm/message_queue.h"
#include "platform/pm/window_table.h"

namespace pm {
namespace {

// The scripted steps still to play, front first. It is allocated once and never deleted, so it
// stays valid whatever the order of static destruction.
std::deque<Os2DialogStep>& Script() {
  static auto* script = new std::deque<Os2DialogStep>;
  return *script;
}

// Plays the next step on the innermost modal dialog; false when there is none.
bool PlayNextStep() {
  // A step is taken only while a modal dialog is up, so steps wait between dialogs. An empty
  // script also answers false.
  HWND dialog = Os2ActiveDialog();
  if (dialog == NULLHANDLE || Script().empty()) return false;
  // The step is moved out and popped before its action runs. If the action causes this function to
  // run again, that nested call takes the next step rather than replaying this one.
  Os2DialogStep step = std::move(Script().front());
  Script().pop_front();
  // A step with an empty action still counts as played.
  if (step.action) step.action(dialog);
  return true;
}

// A key goes to the window as keyboard input does: through accelerator translation.
void Key(HWND hwnd, USHORT flags, USHORT character, USHORT virtualKey) {
  // mp1 packs the flags, a repeat count of 1 and scan code 0; mp2 packs the character and the
  // virtual key. The time and pointer position stay zero.
  QMSG message = {hwnd,   WM_CHAR, MPFROMSH2CH(flags, 1, 0), MPFROM2SHORT(character, virtualKey), 0,
                  {0, 0}, 0};
  // This may rewrite the message's window, id and parameters into a WM_COMMAND, which is why the
  // send below uses the message's fields rather than the arguments.
  TranslateAccelerators(message);
  WinSendMsg(message.hwnd, message.msg, message.mp1, message.mp2);
  // The send is synchronous, but anything the handler posted is only dispatched here, before
  // returning.
  Os2DispatchPending();
}

bool IsClass(HWND hwnd, const char* className) {
  const Window* window = FindWindow(hwnd);
  // False both for an unknown handle and for a window of another class.
  return window != nullptr && window->className == className;
}

}  // namespace
}  // namespace pm

HWND Os2FindControl(HWND hwndParent, ULONG id) {
  const pm::Window* parent = pm::FindWindow(hwndParent);
  if (parent == nullptr) return NULLHANDLE;
  // Direct children are searched before any grandchild, so a direct child wins over a deeper
  // control with the same id. Gives NULLHANDLE for an unknown parent or no match.
  for (HWND child : parent->children)
    if (pm::FindWindow(child)->id == id) return child;
  for (HWND child : parent->children)
    if (HWND found = Os2FindControl(child, id); found != NULLHANDLE) return found;
  return NULLHANDLE;
}

int Os2DispatchPending() {
  int count = 0;
  QMSG message;
  // Loops until nothing is left, so messages posted while dispatching are handled and counted in
  // the same call.
  while (pm::TakeMessage(message, NULLHANDLE, 0, 0, true)) {
    WinDispatchMsg(1, &message);
    ++count;
  }
  return count;
}

void Os2Click(HWND hwnd) {
  if (!WinIsWindow(1, hwnd)) return;
  // Windows of class "#3" take BM_CLICK. Any other window gets a button-1 click at x 1, two units
  // below the top of its rectangle; for example, a window 20 high is clicked at (1, 18).
  if (pm::IsClass(hwnd, "#3")) {
    WinSendMsg(hwnd, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
  } else {
    RECTL rect;
    WinQueryWindowRect(hwnd, &rect);
    WinSendMsg(hwnd, WM_BUTTON1CLICK, MPFROM2SHORT(1, rect.yTop - 2), MPVOID);
  }
  Os2DispatchPending();
}

void Os2Type(HWND hwnd, const std::string& text) {
  for (char c : text) {
    // A newline becomes the VK_NEWLINE key. Any other char goes through uint8_t, so bytes above
    // 127 become 128 to 255 instead of sign-extended values.
    if (c == '\n')
      pm::Key(hwnd, KC_VIRTUALKEY, 0, VK_NEWLINE);
    else
      pm::Key(hwnd, KC_CHAR, USHORT(uint8_t(c)), 0);
  }
}

void Os2Select(HWND hwnd, LONG index) {
  // For class "#40", index counts pages from the first: index 2 follows BKA_NEXT twice. A page ID
  // of 0 means there are no more pages, and then no page is turned.
  if (pm::IsClass(hwnd, "#40")) {
    ULONG page = LONGFROMMR(WinSendMsg(hwnd, BKM_QUERYPAGEID, MPVOID, MPFROM2SHORT(BKA_FIRST, 0)));
    for (LONG i = 0; i < index && page != 0; ++i)
      page = LONGFROMMR(
          WinSendMsg(hwnd, BKM_QUERYPAGEID, MPFROMLONG(page), MPFROM2SHORT(BKA_NEXT, 0)));
    if (page != 0) WinSendMsg(hwnd, BKM_TURNTOPAGE, MPFROMLONG(page), MPVOID);
  } else {
    // The select flag is FALSE only when index is LIT_NONE.
    WinSendMsg(hwnd, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(index != LIT_NONE));
  }
  Os2DispatchPending();
}

void Os2PressEnter(HWND hwnd) {
  pm::Key(hwnd, KC_VIRTUALKEY, 0, VK_ENTER);
}

void Os2PressEscape(HWND hwnd) {
  pm::Key(hwnd, KC_VIRTUALKEY, 0, VK_ESC);
}

void Os2PressKey(HWND hwnd, ULONG virtualKey, ULONG modifiers) {
  // Only the shift, control and alt bits of modifiers are kept, and they are added to
  // KC_VIRTUALKEY.
  pm::Key(hwnd, USHORT(KC_VIRTUALKEY | (modifiers & (KC_SHIFT | KC_CTRL | KC_ALT))), 0,
          USHORT(virtualKey));
}

void Os2ResizeFrame(HWND hwndFrame, LONG cx, LONG cy) {
  SWP swp;
  // An unknown frame is left as it is.
  if (!WinQueryWindowPos(hwndFrame, &swp)) return;
  // The request is preset as the maximum, and the frame then reports its own limits through
  // WM_QUERYTRACKINFO.
  TRACKINFO track = {};
  track.ptlMaxTrackSize = {cx, cy};
  WinSendMsg(hwndFrame, WM_QUERYTRACKINFO, MPFROMSHORT(TF_RIGHT | TF_TOP), MPFROMP(&track));
  // The max() keeps the upper bound from falling below the minimum, which std::clamp does not
  // allow. For example, min 100, max 80 and a request of 50 gives the range 100 to 100, so 100.
  cx = std::clamp(cx, track.ptlMinTrackSize.x,
                  std::max(track.ptlMinTrackSize.x, track.ptlMaxTrackSize.x));
  cy = std::clamp(cy, track.ptlMinTrackSize.y,
                  std::max(track.ptlMinTrackSize.y, track.ptlMaxTrackSize.y));
  // Only the size changes; the zero position is ignored under SWP_SIZE.
  WinSetWindowPos(hwndFrame, NULLHANDLE, 0, 0, cx, cy, SWP_SIZE);
  Os2DispatchPending();
}

void Os2ContextMenu(HWND hwnd, LONG x, LONG y) {
  POINTL point = {x, y};
  // The pointer moves to the desktop position of the point, but the message keeps the
  // window-relative x and y. If mapping fails, nothing is sent.
  if (!WinMapWindowPoints(hwnd, HWND_DESKTOP, &point, 1)) return;
  WinSetPointerPos(HWND_DESKTOP, point.x, point.y);
  WinSendMsg(hwnd, WM_CONTEXTMENU, MPFROM2SHORT(x, y), MPFROM2SHORT(FALSE, TRUE));
  Os2DispatchPending();
}

void Os2ChooseMenuItem(HWND hwndMenu, ULONG id) {
  WinSendMsg(hwndMenu, MM_SELECTITEM, MPFROM2SHORT(id, FALSE), MPFROMSHORT(TRUE));
  Os2DispatchPending();
}

HWND Os2ActiveDialog() {
  auto& dialogs = pm::ModalDialogs();
  // The innermost modal dialog is the last entry of ModalDialogs; NULLHANDLE when none is running.
  return dialogs.empty() ? NULLHANDLE : dialogs.back();
}

void Os2SetDialogScript(std::vector<Os2DialogStep> steps) {
  // Replaces any steps still pending rather than appending to them, then installs PlayNextStep as
  // the idle hook that plays them.
  pm::Script().assign(std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end()));
  pm::SetIdleHook(pm::PlayNextStep);
}

std::vector<std::string> Os2RemainingSteps() {
  std::vector<std::string> descriptions;
  // Descriptions of the unplayed steps, front first.
  for (const Os2DialogStep& step : pm::Script()) descriptions.push_back(step.description);
  return descriptions;
}

Os2DialogStep Os2DialogStep::Click(ULONG id) {
  // The control is looked up at play time inside whichever dialog is then innermost.
  return {"click " + std::to_string(id),
          [id](HWND dialog) { Os2Click(Os2FindControl(dialog, id)); }};
}

Os2DialogStep Os2DialogStep::Type(ULONG id, std::string text) {
  return {"type '" + text + "' into " + std::to_string(id), [id, text](HWND dialog) {
            HWND control = Os2FindControl(dialog, id);
            // Focus moves first, so the Enter and Escape steps later find this control focused.
            WinSetFocus(HWND_DESKTOP, control);
            Os2Type(control, text);
          }};
}

Os2DialogStep Os2DialogStep::SetText(ULONG id, std::string text) {
  return {"set " + std::to_string(id) + " to '" + text + "'", [id, text](HWND dialog) {
            WinSetWindowText(Os2FindControl(dialog, id), text.c_str());
            Os2DispatchPending();
          }};
}

Os2DialogStep Os2DialogStep::Select(ULONG id, LONG index) {
  return {"select " + std::to_string(index) + " in " + std::to_string(id),
          [id, index](HWND dialog) { Os2Select(Os2FindControl(dialog, id), index); }};
}

Os2DialogStep Os2DialogStep::Enter() {
  return {"Enter", [](HWND dialog) {
            HWND focus = WinQueryFocus(HWND_DESKTOP);
            // The key goes to the focused window only when it lies inside the dialog; otherwise it
            // goes to the dialog itself.
            Os2PressEnter(focus != NULLHANDLE && WinIsChild(focus, dialog) ? focus : dialog);
          }};
}

Os2DialogStep Os2DialogStep::Escape() {
  return {"Esc", [](HWND dialog) {
            HWND focus = WinQueryFocus(HWND_DESKTOP);
            Os2PressEscape(focus != NULLHANDLE && WinIsChild(focus, dialog) ? focus : dialog);
          }};
}

Os2DialogStep Os2DialogStep::AnswerNextBox(ULONG mbid) {
  // The dialog handle is ignored; the step only passes mbid to Os2AnswerNextMessageBox.
  return {"answer the next box with " + std::to_string(mbid),
          [mbid](HWND) { Os2AnswerNextMessageBox(mbid); }};
}

Os2DialogStep Os2DialogStep::Do(std::string description, std::function<void(HWND)> action) {
  // The description is what Os2RemainingSteps reports while this step is unplayed.
  return {std::move(description), std::move(action)};
}
