// The notebook wrapper with dialog pages, and the pages' say over turning.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/os2/pmext.h"
#include "registry/own_module.h"
#include "settings_ui/notebook.h"
#include "settings_ui/window.h"

namespace quorvex {
namespace {

// Page whose willingness to be left or entered is read from two booleans owned by the test, so
// each case can change them between turns without touching the page.
class ProbePage : public NotebookPage {
 public:
  // The flags are held by reference, not copied, so the test's later writes to its arrays are what
  // CanLeave and CanEnter return.
  ProbePage(WindowObject* parent, bool& mayLeave, bool& mayEnter)
      : NotebookPage(parent, OwnModuleHandle(), 910), mayLeave_(mayLeave), mayEnter_(mayEnter) {}
  bool CanLeave() override { return mayLeave_; }
  bool CanEnter() override { return mayEnter_; }

 private:
  bool& mayLeave_;
  bool& mayEnter_;
};

TEST(Notebook, PagesAreInsertedFoundAndTurnedUnlessTheyRefuse) {
  Window owner(nullptr, {WS_VISIBLE, 1, 0, 0, 300, 200, NULLHANDLE});
  ASSERT_TRUE(owner.Create(HWND_DESKTOP, "NotebookOwner"));
  Notebook* notebook = owner.Adopt(
      std::make_unique<Notebook>(&owner, WindowObject::Attributes{WS_VISIBLE, 20, 0, 0, 300, 200},
                                 BKA_MAJOR | BKA_AUTOPAGESIZE));
  ASSERT_TRUE(notebook->Create(owner.Handle(), WC_NOTEBOOK, ""));
  // All pages start out agreeing, so neither the insertions nor the first top page can be refused.
  bool mayLeave[3] = {true, true, true};
  bool mayEnter[3] = {true, true, true};
  const char* tabs[3] = {"Plug-ins", "Info", "About"};
  ULONG ids[3] = {};
  for (int i = 0; i < 3; ++i) {
    ids[i] = notebook->InsertPage(std::make_unique<ProbePage>(notebook, mayLeave[i], mayEnter[i]),
                                  tabs[i]);
    ASSERT_NE(ids[i], 0u) << tabs[i];
    EXPECT_EQ(notebook->PageWindow(ids[i]), notebook->Page(ids[i])->Handle()) << tabs[i];
    char text[16] = "";
    // BKM_QUERYTABTEXT fills the caller's buffer; 16 bytes hold the longest tab, "Plug-ins" (8
    // characters plus the terminator).
    BOOKTEXT query{text, sizeof text};
    WinSendMsg(notebook->Handle(), BKM_QUERYTABTEXT, MPFROMLONG(ids[i]), MPFROMP(&query));
    EXPECT_STREQ(text, tabs[i]);
  }
  EXPECT_EQ(notebook->FirstPageId(), ids[0]);
  EXPECT_EQ(notebook->NextPageId(ids[0]), ids[1]);
  // Asking past the last page gives 0, not a wrap to the first.
  EXPECT_EQ(notebook->NextPageId(ids[2]), 0u);
  EXPECT_EQ(notebook->TopPageId(), ids[0]);

  struct Case {
    const char* name;
    int index;
    int refusesLeaving;  // -1: none
    int refusesEntering;
    ULONG top;
  };
  // Cases run in order, and each starts from the top page the previous one left: the second case
  // starts on ids[1] and aims at index 2, but page 1 refuses leaving, so ids[1] stays on top.
  const Case cases[] = {
      {"to the second page", 1, -1, -1, ids[1]},
      {"the second page cannot be left", 2, 1, -1, ids[1]},
      {"the third page cannot be entered", 2, -1, 2, ids[1]},
      {"to the third page", 2, -1, -1, ids[2]},
      {"back to the first page", 0, -1, -1, ids[0]},
      {"no such page", 3, -1, -1, ids[0]},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) {
      // Every flag is reset for each case, so only the page the case names refuses.
      mayLeave[i] = i != c.refusesLeaving;
      mayEnter[i] = i != c.refusesEntering;
    }
    // TurnToPage must report success only when the expected top is the target page. std::min keeps
    // index 3 inside ids, and `c.index < 3` makes the expectation false for that case. For "the
    // third page cannot be entered", the target is ids[2] but the expected top is ids[1], so the
    // expectation is false.
    EXPECT_EQ(notebook->TurnToPage(c.index), c.top == ids[std::min(c.index, 2)] && c.index < 3)
        << c.name;
    EXPECT_EQ(notebook->TopPageId(), c.top) << c.name;
  }
  // The page left on top by the last case now refuses leaving, and a simulated user selection must
  // be refused in the same way as TurnToPage.
  mayLeave[0] = false;
  Os2Select(notebook->Handle(), 1);
  EXPECT_EQ(notebook->TopPageId(), ids[0]) << "the user's turn is refused too";
}

}  // namespace
}  // namespace quorvex
