// The control wrappers attached by id to the controls of a dialog template.
#include <gtest/gtest.h>

#include "platform/os2/pmext.h"
#include "registry/own_module.h"
#include "settings_ui/check_box.h"
#include "settings_ui/combo_box.h"
#include "settings_ui/dialog.h"
#include "settings_ui/entry_field.h"
#include "settings_ui/list_box.h"
#include "settings_ui/multi_line_edit.h"
#include "settings_ui/static_text.h"

namespace quorvex {
namespace {

// A dialog whose set-up attaches a wrapper to each control and then exercises them.
class ControlsDialog : public Dialog {
 public:
  // The wrapper fields below are initialised after this base constructor runs, so each Adopt call
  // acts on a constructed Dialog. Adopt takes ownership of each unique_ptr and returns a typed
  // pointer, which leaves the fields as non-owning handles.
  ControlsDialog() : Dialog(nullptr, OwnModuleHandle(), 900) {}

  void SetUp() override {
    // The && chain stops at the first failing Attach. The wrappers after it stay unattached and
    // attached stays false, which the script step asserts before it touches any control.
    attached = entry->Attach() && check->Attach() && list->Attach() && combo->Attach() &&
               label->Attach() && edit->Attach();
  }

  bool attached = false;
  // The second Attributes value is the control id inside template 900. The controls use ids 901 to
  // 906.
  EntryField* entry = Adopt(std::make_unique<EntryField>(this, Attributes{0, 901}));
  CheckBox* check = Adopt(std::make_unique<CheckBox>(this, Attributes{0, 902}));
  ListBox* list = Adopt(std::make_unique<ListBox>(this, Attributes{0, 903}));
  ComboBox* combo = Adopt(std::make_unique<ComboBox>(this, Attributes{0, 904}));
  StaticText* label = Adopt(std::make_unique<StaticText>(this, Attributes{0, 905}));
  MultiLineEdit* edit = Adopt(std::make_unique<MultiLineEdit>(this, Attributes{0, 906}));
};

TEST(Controls, WrappersAttachedByIdDriveTheirControls) {
  ControlsDialog dialog;
  Os2SetDialogScript({Os2DialogStep::Do("exercise the controls", [&](HWND) {
    ASSERT_TRUE(dialog.attached);
    SWP place{};
    WinQueryWindowPos(dialog.entry->Handle(), &place);
    // The wrapper was given width 0, yet its width must equal the window's cx. Attach therefore
    // takes the size from the real window.
    EXPECT_EQ(dialog.entry->Attr().width, place.cx) << "size read from the window";
    EXPECT_GT(place.cx, 0);

    dialog.entry->SetTextLimit(5);
    // The eight-character text meets the limit of 5 and is cut to "abcde".
    dialog.entry->SetText("abcdefgh");
    EXPECT_EQ(dialog.entry->Text(), "abcde");
    EXPECT_EQ(dialog.entry->TextLength(), 5);
    dialog.label->SetText("Label text");
    EXPECT_EQ(dialog.label->Text(), "Label text");
    dialog.edit->SetText("two\nlines");
    // "two\nlines" is 3 + 1 + 5 = 9 characters, so the newline counts as one.
    EXPECT_EQ(dialog.edit->TextLength(), 9);

    EXPECT_FALSE(dialog.check->Checked());
    dialog.check->SetChecked(true);
    EXPECT_TRUE(dialog.check->Checked());

    // The list box and the combo box are both driven through ListControl, so one sequence checks
    // both.
    for (ListControl* control :
         {static_cast<ListControl*>(dialog.list), static_cast<ListControl*>(dialog.combo)}) {
      EXPECT_EQ(control->AddItem("b"), 0);
      EXPECT_EQ(control->AddItem("c"), 1);
      // Inserting at 0 returns 0 and shifts "b" and "c" to 1 and 2. Select(2) therefore picks "c".
      EXPECT_EQ(control->InsertItem(0, "a"), 0);
      EXPECT_EQ(control->ItemCount(), 3);
      EXPECT_EQ(control->SelectedIndex(), -1);
      control->Select(2);
      EXPECT_EQ(control->SelectedIndex(), 2);
      control->DeleteItem(0);
      EXPECT_EQ(control->ItemCount(), 2);
      control->DeleteAll();
      EXPECT_EQ(control->ItemCount(), 0);
    }
    // Ending from inside the step makes Execute return DID_OK.
    dialog.End(DID_OK);
  })});
  EXPECT_EQ(dialog.Execute(), ULONG(DID_OK));
  // An empty remainder proves the single step actually ran.
  EXPECT_TRUE(Os2RemainingSteps().empty());
}

}  // namespace
}  // namespace quorvex
