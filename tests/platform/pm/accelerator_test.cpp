// Accelerator tables: the reader of their resource layout, loading them from the program's
// resources, and the translation of keys into commands before dispatch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os2/os2.h"
#include "platform/os2/pmext.h"
#include "platform/pm/accel_table.h"
#include "tests/platform/pm/pm_test_ids.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Two entries: VK_F6 to command 0x0191, and Alt+"s" to 0x0194.
const Bytes kGoodTable = {
    2,    0, 0x52, 0x03,              // count, code page 850
    0x02, 0, 0x25, 0,    0x91, 0x01,  // AF_VIRTUALKEY, VK_F6, 401
    0x21, 0, 's',  0,    0x94, 0x01,  // AF_CHAR | AF_ALT, 's', 404
};

// Each damaged copy is one change to the 16-byte sample, and each must give no table at all, not a
// shortened one. The layout is a 4-byte header followed by 6-byte entries, all of it little-endian
// 16-bit values: the header holds the count and the code page (0x0352 = 850), and each entry holds
// options, key and command (0x0191 = 401).
TEST(AccelTableReader, ReadsTheLayoutAndRefusesEveryDamagedField) {
  auto good = pm::ReadAccelTable(kGoodTable.data(), kGoodTable.size());
  ASSERT_TRUE(good.has_value());
  ASSERT_EQ(good->size(), 2u);
  EXPECT_EQ((*good)[0].options, AF_VIRTUALKEY);
  EXPECT_EQ((*good)[0].key, VK_F6);
  EXPECT_EQ((*good)[0].command, 401);
  EXPECT_EQ((*good)[1].options, AF_CHAR | AF_ALT);
  EXPECT_EQ((*good)[1].key, 's');
  EXPECT_EQ((*good)[1].command, 404);

  // A count of 0 with the bare header is accepted and gives an empty vector, so "a table with no
  // entries" stays distinct from "no table".
  const Bytes empty = {0, 0, 0x52, 0x03};
  auto none = pm::ReadAccelTable(empty.data(), empty.size());
  ASSERT_TRUE(none.has_value()) << "a table without entries";
  EXPECT_TRUE(none->empty());

  struct Case {
    const char* name;
    size_t offset;  // the byte changed, or kCut: the size changed
    int value;      // the new byte, or the size change
  };
  // kCut is the largest size_t, which no offset into the 16-byte sample can equal, so it marks the
  // cases that change the size instead of a byte.
  constexpr size_t kCut = ~size_t(0);
  // Worked sizes: the cuts leave 15, 2 and 3 bytes, and "one byte more" gives 17. A count of 3
  // needs 4 + 3*6 = 22 bytes and a count of 1 needs 10, so the size must match the count exactly.
  // Offset 1 is the count's high byte (count 0xFF02). Offsets 4 and 5 are the first entry's
  // options, offsets 6 and 7 its key (so offset 6 set to 0 makes key 0), and offset 10 is the
  // second entry's options.
  const Case cases[] = {
      {"one byte short", kCut, -1},
      {"one byte more", kCut, 1},
      {"no room for the header", kCut, -14},
      {"header cut in half", kCut, -13},
      {"count one too many", 0, 3},
      {"count one too few", 0, 1},
      {"count beyond the bytes", 1, 0xFF},
      {"both CHAR and VIRTUALKEY", 4, 0x03},
      {"neither CHAR nor VIRTUALKEY", 4, 0x08},
      {"an option the table does not know", 10, 0x61},
      {"an option in the high byte", 5, 0x01},
      {"key 0", 6, 0},
  };
  for (const Case& c : cases) {
    Bytes bytes = kGoodTable;
    if (c.offset == kCut) {
      // Going through ptrdiff_t lets a negative change shrink the vector, e.g. 16 + (-14) = 2.
      bytes.resize(size_t(ptrdiff_t(bytes.size()) + c.value));
    } else {
      bytes[c.offset] = static_cast<unsigned char>(c.value);
    }
    EXPECT_FALSE(pm::ReadAccelTable(bytes.data(), bytes.size()).has_value()) << c.name;
  }
  // A null pointer with size 0 has no header at all, unlike the empty table above, which is why it
  // is refused.
  EXPECT_FALSE(pm::ReadAccelTable(nullptr, 0).has_value());
}

// One message as KeyListener saw it. Command and Char build expected values of the same shape, so
// whole records compare with ==.
struct Heard {
  HWND hwnd;
  ULONG msg;
  ULONG mp1;
  ULONG mp2;
  bool operator==(const Heard&) const = default;
};

// Shared by every window of the KeyListener class, and cleared in SetUp and before each case so
// that a check sees only the key it posted.
std::vector<Heard> heard;

MRESULT KeyListener(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // For WM_CHAR, mp1 holds flags, repeat count and scan code, which depend on how the key was
  // produced; storing 0 keeps the comparison to mp2's character and virtual key.
  if (msg == WM_COMMAND || msg == WM_CHAR)
    heard.push_back({hwnd, msg, msg == WM_COMMAND ? LONGFROMMP(mp1) : 0, LONGFROMMP(mp2)});
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A top-level window with the sample table and a child with the focus; the queue has the other
// table. Tables are process-wide state, so every test leaves none behind.
class AcceleratorTest : public ::testing::Test {
 protected:
  // The windows must exist before a table is bound to top_. Binding queue_ with NULLHANDLE gives
  // it to the queue. The focus goes to child_ so that posted keys start there, below the window
  // that owns the sample table.
  void SetUp() override {
    heard.clear();
    ASSERT_TRUE(WinRegisterClass(1, "KeyListener", KeyListener, 0, 0));
    top_ = WinCreateWindow(HWND_DESKTOP, "KeyListener", "", WS_VISIBLE, 0, 0, 100, 100, NULLHANDLE,
                           HWND_TOP, 1, nullptr, nullptr);
    child_ = WinCreateWindow(top_, "KeyListener", "", WS_VISIBLE, 0, 0, 50, 50, top_, HWND_TOP, 2,
                             nullptr, nullptr);
    // NULLHANDLE as module loads from the program's own resources, by the ids shared with the
    // resource script.
    sample_ = WinLoadAccelTable(1, NULLHANDLE, ID_SAMPLE_ACCELERATORS);
    queue_ = WinLoadAccelTable(1, NULLHANDLE, ID_QUEUE_ACCELERATORS);
    ASSERT_NE(sample_, NULLHANDLE);
    ASSERT_NE(queue_, NULLHANDLE);
    ASSERT_TRUE(WinSetAccelTable(1, sample_, top_));
    ASSERT_TRUE(WinSetAccelTable(1, queue_, NULLHANDLE));
    WinSetFocus(HWND_DESKTOP, child_);
  }
  // After WinDestroyAccelTable a table is also gone from its window or queue (see the destroy
  // test), so nothing is left bound for the next test.
  void TearDown() override {
    WinDestroyAccelTable(sample_);
    WinDestroyAccelTable(queue_);
    WinDestroyWindow(top_);
  }

  // A key as the keyboard delivers it: posted to the focus window, then the queue is run.
  static void Post(HWND hwnd, USHORT flags, USHORT character, USHORT virtualKey) {
    // MPFROMSH2CH packs the flags, a repeat count of 1 and scan code 0; mp2 has the character in
    // its low word and the virtual key in its high word, the same layout Char expects.
    WinPostMsg(hwnd, WM_CHAR, MPFROMSH2CH(flags, 1, 0), MPFROM2SHORT(character, virtualKey));
    // Posting only queues the key; translation happens while the pending messages are dispatched,
    // so heard is filled only after this call.
    Os2DispatchPending();
  }

  static Heard Command(HWND hwnd, ULONG command) {
    // CMDSRC_ACCELERATOR in mp2 marks the command as coming from a table rather than from a menu
    // or button.
    return {hwnd, WM_COMMAND, command, CMDSRC_ACCELERATOR};
  }
  static Heard Char(HWND hwnd, USHORT character, USHORT virtualKey) {
    return {hwnd, WM_CHAR, 0, ULONG(character) | ULONG(virtualKey) << 16};
  }

  HWND top_ = NULLHANDLE;
  HWND child_ = NULLHANDLE;
  HACCEL sample_ = NULLHANDLE;
  HACCEL queue_ = NULLHANDLE;
};

TEST_F(AcceleratorTest, KeysBecomeCommandsOfTheTableThatMatches) {
  struct Case {
    const char* name;
    USHORT flags;
    USHORT character;
    USHORT virtualKey;
    Heard expected;
  };
  // Each case expects exactly one message: either the command, sent to the window that owns the
  // matching table, or the untouched WM_CHAR, arriving at child_. Virtual keys need their
  // modifiers to match exactly. Shift makes Alt+S the character 'S', a different key from 's'. A
  // key release is never translated. F1 is only in the queue's table, yet its command still goes
  // to top_.
  const Case cases[] = {
      {"F6", KC_VIRTUALKEY, 0, VK_F6, Command(top_, ID_NEXT)},
      {"Shift+F6", KC_VIRTUALKEY | KC_SHIFT, 0, VK_F6, Command(top_, ID_PREVIOUS)},
      {"Ctrl+F4", KC_VIRTUALKEY | KC_CTRL, 0, VK_F4, Command(top_, ID_CLOSE)},
      {"Ctrl+Shift+F4: modifiers of a virtual key must be exact",
       KC_VIRTUALKEY | KC_CTRL | KC_SHIFT, 0, VK_F4, Char(child_, 0, VK_F4)},
      {"F4 alone is in no table", KC_VIRTUALKEY, 0, VK_F4, Char(child_, 0, VK_F4)},
      {"Alt+s", KC_CHAR | KC_ALT, 's', 0, Command(top_, ID_SAVE)},
      {"s without Alt", KC_CHAR, 's', 0, Char(child_, 's', 0)},
      {"Alt+S: another character", KC_CHAR | KC_ALT | KC_SHIFT, 'S', 0, Char(child_, 'S', 0)},
      {"F1: the queue's table, for the top-level window", KC_VIRTUALKEY, 0, VK_F1,
       Command(top_, ID_QUEUE_HELP)},
      {"F6 released", KC_VIRTUALKEY | KC_KEYUP, 0, VK_F6, Char(child_, 0, VK_F6)},
  };
  for (const Case& c : cases) {
    heard.clear();
    Post(child_, c.flags, c.character, c.virtualKey);
    ASSERT_EQ(heard.size(), 1u) << c.name;
    EXPECT_EQ(heard[0], c.expected) << c.name;
  }
  heard.clear();
  // A key pressed through the test helper passes through the same translation as a posted one;
  // here Shift+F6 gives ID_PREVIOUS.
  Os2PressKey(child_, VK_F6, KC_SHIFT);
  EXPECT_EQ(heard, std::vector<Heard>{Command(top_, ID_PREVIOUS)}) << "a key pressed by a test";
}

TEST_F(AcceleratorTest, TheWindowsOwnTableComesFirst) {
  // child_ now has a table of its own, so it is the first one asked, before sample_ on top_ and
  // before the queue.
  ASSERT_TRUE(WinSetAccelTable(1, queue_, child_));
  EXPECT_EQ(WinQueryAccelTable(1, child_), queue_);
  EXPECT_EQ(WinQueryAccelTable(1, top_), sample_);
  EXPECT_EQ(WinQueryAccelTable(1, NULLHANDLE), queue_);
  // F6 matches in queue_ on child_, so its command goes to child_. Ctrl+F4, which sample_ would
  // turn into ID_CLOSE, is not in queue_ and arrives as a plain key: once the nearest table has
  // been asked, the tables above it are not.
  Post(child_, KC_VIRTUALKEY, 0, VK_F6);
  Post(child_, KC_VIRTUALKEY | KC_CTRL, 0, VK_F4);
  std::vector<Heard> expected = {Command(child_, ID_QUEUE_HELP), Char(child_, 0, VK_F4)};
  EXPECT_EQ(heard, expected) << "the nearest table decides; the frame's is not asked after it";
}

TEST_F(AcceleratorTest, DestroyedTablesTranslateNothingAndAreForgotten) {
  // Destroying sample_ also unbinds it from top_; afterwards the stale handle is refused by set,
  // with PMERR_INVALID_HACCEL, and by a second destroy.
  ASSERT_TRUE(WinDestroyAccelTable(sample_));
  EXPECT_EQ(WinQueryAccelTable(1, top_), NULLHANDLE);
  EXPECT_FALSE(WinSetAccelTable(1, sample_, top_));
  EXPECT_EQ(WinGetLastError(1), ULONG(PMERR_INVALID_HACCEL));
  EXPECT_FALSE(WinDestroyAccelTable(sample_));
  Post(child_, KC_VIRTUALKEY, 0, VK_F6);
  EXPECT_EQ(heard, std::vector<Heard>{Command(top_, ID_QUEUE_HELP)}) << "the queue's table is left";
  // Setting NULLHANDLE for the queue only unbinds queue_ without destroying it, so TearDown can
  // still destroy it; with no table left, F6 reaches child_ untouched.
  ASSERT_TRUE(WinSetAccelTable(1, NULLHANDLE, NULLHANDLE));
  heard.clear();
  Post(child_, KC_VIRTUALKEY, 0, VK_F6);
  EXPECT_EQ(heard, std::vector<Heard>{Char(child_, 0, VK_F6)});
  // Cleared so that TearDown does not pass the already destroyed handle again.
  sample_ = NULLHANDLE;
}

TEST(AcceleratorLoading, MissingTablesAreReported) {
  // WinGetLastError returns and resets the last error, so this call discards any error from
  // earlier tests before the check below.
  WinGetLastError(1);
  EXPECT_EQ(WinLoadAccelTable(1, NULLHANDLE, 999), NULLHANDLE);
  EXPECT_EQ(WinGetLastError(1), ULONG(PMERR_RESOURCE_NOT_FOUND));
  // ID_SAMPLE_DIALOG names an existing resource, but not an accelerator table, so loading by that
  // id still fails.
  EXPECT_EQ(WinLoadAccelTable(1, NULLHANDLE, ID_SAMPLE_DIALOG), NULLHANDLE) << "not a table";
}

}  // namespace
