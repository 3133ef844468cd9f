/*
 * WinMessageBox shows no box here: it writes one line with the caption and text to standard error,
 * journals each box and returns an answer at once. The answer comes first from answers queued by
 * Os2AnswerNextMessageBox, in the order they were queued, and then from PM_MSGBOX_ANSWER, matched
 * without regard to case. It falls back to the box's first button when the setting is unset,
 * unknown or names a button the box lacks. The fixture clears the journal and unsets the setting
 * before each test.
 */
#include <gtest/gtest.h>

#include "platform/os2/os2ext.h"
#include "platform/os2/pmwin.h"
#include "tests/support/scoped_environment.h"

namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { Os2ClearMessageBoxJournal(); }
  testing_support::ScopedEnvironment noAnswer_{"PM_MSGBOX_ANSWER", nullptr};
};

TEST_F(MessageBoxTest, WritesOneLineAndJournalsTheBox) {
  testing::internal::CaptureStderr();
  ULONG answer = WinMessageBox(HWND_DESKTOP, NULLHANDLE, "Can't create log file!", "Quorvex", 0,
                               MB_OK | MB_SYSTEMMODAL | MB_MOVEABLE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "MessageBox [Quorvex] Can't create log file!\n");
  EXPECT_EQ(answer, ULONG(MBID_OK));
  ASSERT_EQ(Os2MessageBoxJournal().size(), 1u);
  EXPECT_EQ(Os2MessageBoxJournal()[0].caption, "Quorvex");
  EXPECT_EQ(Os2MessageBoxJournal()[0].text, "Can't create log file!");
  EXPECT_EQ(Os2MessageBoxJournal()[0].style, ULONG(MB_OK | MB_SYSTEMMODAL | MB_MOVEABLE));
}

TEST_F(MessageBoxTest, AnswersFromTheEnvironmentWithinTheBoxButtons) {
  struct Case {
    const char* answer;  // nullptr: unset
    ULONG buttons;
    ULONG expected;
  } cases[] = {
      {nullptr, MB_YESNO, MBID_YES},        {"no", MB_YESNO, MBID_NO},
      {"NO", MB_YESNOCANCEL, MBID_NO},      {"cancel", MB_YESNOCANCEL, MBID_CANCEL},
      {"cancel", MB_YESNO, MBID_YES},       {"no", MB_OK, MBID_OK},
      {"cancel", MB_OKCANCEL, MBID_CANCEL}, {"yes", MB_OKCANCEL, MBID_OK},
      {"nonsense", MB_YESNO, MBID_YES},
  };
  for (const Case& c : cases) {
    // Each case sets the answer for its own call only, and the captured output is read just to end
    // the capture.
    testing_support::ScopedEnvironment answerSetting("PM_MSGBOX_ANSWER", c.answer);
    testing::internal::CaptureStderr();
    ULONG answer = WinMessageBox(HWND_DESKTOP, NULLHANDLE, "text", "title", 0, c.buttons);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.expected) << (c.answer ? c.answer : "unset") << " buttons " << c.buttons;
  }
}

TEST_F(MessageBoxTest, QueuedAnswersComeFirstInOrder) {
  testing_support::ScopedEnvironment answerSetting("PM_MSGBOX_ANSWER", "yes");
  Os2AnswerNextMessageBox(MBID_NO);
  Os2AnswerNextMessageBox(MBID_CANCEL);
  testing::internal::CaptureStderr();
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, NULLHANDLE, "1", "t", 0, MB_YESNOCANCEL), ULONG(MBID_NO));
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, NULLHANDLE, "2", "t", 0, MB_YESNOCANCEL),
            ULONG(MBID_CANCEL));
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, NULLHANDLE, "3", "t", 0, MB_YESNOCANCEL), ULONG(MBID_YES));
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(Os2MessageBoxJournal().size(), 3u);
  // The journal keeps the answer each box returned, here the second queued one.
  EXPECT_EQ(Os2MessageBoxJournal()[1].answer, ULONG(MBID_CANCEL));
}

}  // namespace
