// Message boxes: shown as one line on standard error, journalled, and answered without blocking.
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/os2/os2ext.h"
#include "platform/os2/pmwin.h"

namespace {

// journal records every box shown, with its answer; answers holds replies queued by
// Os2AnswerNextMessageBox, taken first-in first-out before any other rule.
struct MessageBoxState {
  std::vector<Os2MessageBoxRecord> journal;
  std::deque<ULONG> answers;
};

MessageBoxState& State() {
  static MessageBoxState* state = new MessageBoxState;  // outlives every module's detach
  return *state;
}

// The answer PM_MSGBOX_ANSWER names, if the box offers it.
ULONG AnswerFromEnvironment(ULONG buttons) {
  const char* wanted = getenv("PM_MSGBOX_ANSWER");
  struct Choice {
    const char* word;
    ULONG mbid;
  };
  static const Choice choices[] = {
      {"yes", MBID_YES},     {"no", MBID_NO},       {"cancel", MBID_CANCEL}, {"ok", MBID_OK},
      {"retry", MBID_RETRY}, {"abort", MBID_ABORT}, {"ignore", MBID_IGNORE}, {"enter", MBID_ENTER}};
  // Unset or unrecognised values leave MBID_YES, which the switch then maps to whatever the box
  // offers.
  ULONG mbid = MBID_YES;
  if (wanted != nullptr) {
    for (const Choice& choice : choices) {
      // strcasecmp makes the match case-insensitive, so "Retry" and "RETRY" both select
      // MBID_RETRY.
      if (strcasecmp(wanted, choice.word) == 0) mbid = choice.mbid;
    }
  }
  // A box without that button is answered with its first one.
  switch (buttons) {
    case MB_YESNO:
      return mbid == MBID_NO ? MBID_NO : MBID_YES;
    case MB_YESNOCANCEL:
      return mbid == MBID_NO || mbid == MBID_CANCEL ? mbid : MBID_YES;
    case MB_OKCANCEL:
      return mbid == MBID_CANCEL ? MBID_CANCEL : MBID_OK;
    case MB_RETRYCANCEL:
      // Example: PM_MSGBOX_ANSWER=retry on MB_RETRYCANCEL gives MBID_RETRY, while on MB_OKCANCEL
      // it falls back to MBID_OK.
      return mbid == MBID_CANCEL ? MBID_CANCEL : MBID_RETRY;
    case MB_ABORTRETRYIGNORE:
      return mbid == MBID_RETRY || mbid == MBID_IGNORE ? mbid : MBID_ABORT;
    case MB_CANCEL:
      return MBID_CANCEL;
    case MB_ENTER:
      return MBID_ENTER;
    case MB_ENTERCANCEL:
      return mbid == MBID_CANCEL ? MBID_CANCEL : MBID_ENTER;
    default:
      return MBID_OK;
  }
}

void WriteLine(const std::string& line) {
  size_t done = 0;
  while (done < line.size()) {
    ssize_t written = write(STDERR_FILENO, line.data() + done, line.size() - done);
    // A failed or zero-length write abandons the rest of the line; the box is still journalled and
    // answered.
    if (written <= 0) return;
    done += size_t(written);
  }
}

}  // namespace

ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle) {
  (void)hwndParent;
  (void)hwndOwner;
  (void)idWindow;
  std::string caption = pszCaption != nullptr ? pszCaption : "Error";
  std::string text = pszText != nullptr ? pszText : "";
  MessageBoxState& state = State();
  ULONG answer;
  // A queued answer is returned even when the box has no such button.
  if (!state.answers.empty()) {
    answer = state.answers.front();
    state.answers.pop_front();
  } else {
    // The low four bits of flStyle select the button set; an MB_OK box never consults the
    // environment.
    answer = (flStyle & 0x000F) == MB_OK ? MBID_OK : AnswerFromEnvironment(flStyle & 0x000F);
  }
  WriteLine("MessageBox [" + caption + "] " + text + "\n");
  state.journal.push_back({caption, text, flStyle, answer});
  return answer;
}

const std::vector<Os2MessageBoxRecord>& Os2MessageBoxJournal() {
  return State().journal;
}

void Os2ClearMessageBoxJournal() {
  State().journal.clear();
}

void Os2AnswerNextMessageBox(ULONG mbid) {
  State().answers.push_back(mbid);
}

HAB WinInitialize(ULONG flOptions) {
  (void)flOptions;
  // Any nonzero handle works; WinTerminate, WinCreateMsgQueue and WinDestroyMsgQueue only check
  // that their handle is not NULLHANDLE.
  return 1;
}

BOOL WinTerminate(HAB hab) {
  return hab != NULLHANDLE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG cmsg) {
  (void)cmsg;
  return hab != NULLHANDLE ? 1 : NULLHANDLE;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
  return hmq != NULLHANDLE;
}
