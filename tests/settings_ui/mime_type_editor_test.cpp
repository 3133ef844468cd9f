// The MIME type editor run as the user meets it: the real dialog from its template, driven by a
// script of clicks, typing and choices, on plug-in records split as the Info page splits them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os2/os2ext.h"
#include "platform/os2/pmext.h"
#include "registry/own_module.h"
#include "settings_ui/mime_type_editor.h"

namespace quorvex {
namespace {

// The ids by which the script steps and Describe reach the editor's controls: the Select list, the
// Delete, Add, Up and Down buttons, and the Type, Name and Extents fields.
constexpr ULONG kSelect = 100, kDelete = 101, kAdd = 102, kUp = 103, kDown = 104, kType = 105,
                kName = 106, kExtents = 107;

// A record as the Info page hands it over: its three texts split into their lists.
PluginRecord Record(Text types, Text names, Text extents) {
  PluginRecord record("1.0", std::move(types), std::move(names), std::move(extents));
  // Blanks separate types as well as "|" does. Record("a/x b/y", "A", std::nullopt) gives two
  // types, one name and no extensions, as the test of missing names shows.
  record.SplitMIMETypes(true);
  record.SplitFileOpenNames(true);
  record.SplitFileExtents(true);
  return record;
}

// Each entry's type, name and extensions share a letter (entry 1 is b/y, B, xb). A moved, copied
// or deleted entry therefore shows the same way in all three joined texts.
PluginRecord ThreeTypes() {
  return Record("a/x|b/y|c/z", "A|B|C", "xa|xb|xc");
}

std::string TextOf(const Text& text) {
  // "(absent)" keeps a missing text apart from an empty one when the joined strings are compared.
  return text ? *text : "(absent)";
}

// The record's three joined texts.
std::string Joined(const PluginRecord& record) {
  // An untouched ThreeTypes record reads "a/x|b/y|c/z ; A|B|C ; xa|xb|xc". One comparison of this
  // string checks all three texts and their order.
  return TextOf(record.Description(DescriptionField::MIMEType)) + " ; " +
         TextOf(record.Description(DescriptionField::FileOpenName)) + " ; " +
         TextOf(record.Description(DescriptionField::FileExtents));
}

std::string WindowText(HWND window) {
  // 512 bytes is more than the 200 characters a field or list item takes, so Describe never cuts
  // what the dialog shows.
  char text[512] = "";
  WinQueryWindowText(window, sizeof text, text);
  return text;
}

// What the dialog shows: the Select list's items, its selection and entry text, the three fields
// and the names of the enabled controls.
std::string Describe(HWND dialog) {
  HWND select = Os2FindControl(dialog, kSelect);
  std::string items;
  // The reply is cast through SHORT so that a negative answer stays negative.
  LONG count = SHORT(SHORT1FROMMR(WinSendMsg(select, LM_QUERYITEMCOUNT, MPVOID, MPVOID)));
  for (LONG i = 0; i < count; ++i) {
    char item[512] = "";
    WinSendMsg(select, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof item), MPFROMP(item));
    // Items are joined with commas and no trailing separator. An empty list reads "[]".
    items += (i > 0 ? "," : "") + std::string(item);
  }
  // LIT_NONE (-1) comes back when nothing is selected. That is the "-1" the tests of an empty list
  // expect.
  LONG selected =
      SHORT(SHORT1FROMMR(WinSendMsg(select, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
  std::string enabled;
  // The enabled controls are listed in this fixed order, whatever order the dialog enabled them
  // in. OK and Cancel are not listed.
  const std::pair<ULONG, const char*> controls[] = {
      {kDelete, "Delete"}, {kAdd, "Add"},   {kUp, "Up"},          {kDown, "Down"},
      {kType, "Type"},     {kName, "Name"}, {kExtents, "Extents"}};
  for (const auto& [id, name] : controls)
    if (WinIsWindowEnabled(Os2FindControl(dialog, id)))
      enabled += (enabled.empty() ? "" : " ") + std::string(name);
  // The format is "[items] selection 'entry text' | type | name | extents | enabled". Tests cut at
  // the last " | " to drop the enabled names, or at the first to keep only the list and its
  // selection.
  return "[" + items + "] " + std::to_string(selected) + " '" + WindowText(select) + "' | " +
         WindowText(Os2FindControl(dialog, kType)) + " | " +
         WindowText(Os2FindControl(dialog, kName)) + " | " +
         WindowText(Os2FindControl(dialog, kExtents)) + " | " + enabled;
}

// A step that keeps what the dialog shows at this point of the script.
Os2DialogStep Look(std::string& into) {
  // The string is captured by reference. It must outlive Run, and it holds the dialog as it was
  // when the script reached this step.
  return Os2DialogStep::Do("look", [&into](HWND dialog) { into = Describe(dialog); });
}

std::vector<std::string> BoxTexts() {
  std::vector<std::string> texts;
  // The journal holds every box since it was last cleared. Loops that clear it per case see only
  // that case's boxes, and loops that don't see the whole test's boxes.
  for (const Os2MessageBoxRecord& box : Os2MessageBoxJournal()) texts.push_back(box.text);
  return texts;
}

class MimeTypeEditorTest : public testing::Test {
 protected:
  void SetUp() override {
    // Cleared here so that a test's box expectations never see boxes from an earlier test.
    Os2ClearMessageBoxJournal();
    testing::internal::CaptureStderr();  // the boxes' lines
  }
  // This ends the capture begun in SetUp, so the next test can capture again. The captured text is
  // dropped.
  void TearDown() override { testing::internal::GetCapturedStderr(); }

  // Runs the editor on the record through the whole script; its result.
  static ULONG Run(PluginRecord& record, std::vector<Os2DialogStep> steps) {
    // The editor holds the record by reference. The tests read the record after Execute to see
    // what the editor wrote back.
    MimeTypeEditor editor(nullptr, OwnModuleHandle(), record);
    // The script must be in place before Execute, which runs the dialog and plays the steps inside
    // it.
    Os2SetDialogScript(std::move(steps));
    ULONG result = editor.Execute();
    // A step left over means the dialog closed before the script reached it, for example when OK
    // was accepted earlier than the test intends.
    EXPECT_EQ(Os2RemainingSteps(), std::vector<std::string>{}) << "the dialog ended early";
    return result;
  }
};

TEST_F(MimeTypeEditorTest, OpensOnTheFirstEntry) {
  PluginRecord record = ThreeTypes();
  std::string shown;
  // The script ends without a closing click. Once its steps are used up the dialog ends with
  // DID_CANCEL, as this result shows.
  EXPECT_EQ(Run(record, {Look(shown)}), ULONG(DID_CANCEL));
  // On the first of three entries Up is disabled and Down is enabled.
  EXPECT_EQ(shown, "[a/x,b/y,c/z] 0 'a/x' | a/x | A | xa | Delete Add Down Type Name Extents");
}

TEST_F(MimeTypeEditorTest, WithoutTypesOnlyAddIsUsableAndAddsTheDefaults) {
  // Two kinds of empty record: texts absent and never split, and lists set explicitly empty.
  for (bool emptyLists : {false, true}) {
    SCOPED_TRACE(emptyLists ? "empty lists" : "absent texts and lists");
    PluginRecord record = Record(std::nullopt, std::nullopt, std::nullopt);
    if (emptyLists) {
      record.SetMIMETypeList(TextList{});
      record.SetFileOpenNameList(TextList{});
      record.SetFileExtentsList(TextList{});
    }
    std::string empty, added, again;
    EXPECT_EQ(Run(record, {Look(empty), Os2DialogStep::Click(kAdd), Look(added),
                           Os2DialogStep::Click(kDelete), Look(again), Os2DialogStep::Click(kAdd),
                           Os2DialogStep::Click(DID_OK)}),
              ULONG(DID_OK));
    // No items, no selection (-1), empty fields, and only Add enabled.
    EXPECT_EQ(empty, "[] -1 '' |  |  |  | Add");
    // Add on an empty list makes the default entry. With a single entry, Up and Down both stay
    // disabled.
    EXPECT_EQ(added,
              "[unknown/unknown] 0 'unknown/unknown' | unknown/unknown | No name | NoExt | "
              "Delete Add Type Name Extents");
    // After the only entry is deleted, just the empty list, the missing selection and Add alone
    // are checked. The entry text and the fields between them are left out.
    EXPECT_EQ(again.substr(0, 7), "[] -1 '") << again;
    EXPECT_EQ(again.substr(again.rfind('|')), "| Add") << again;
    // The second Add makes the default entry again, and OK stores it as the record's only entry.
    EXPECT_EQ(Joined(record), "unknown/unknown ; No name ; NoExt");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
  }
}

// Blanks and "|" separate the joined texts: they are taken out while the user types or pastes.
TEST_F(MimeTypeEditorTest, SeparatorsAreRemovedFromTheFieldsAsTheyChange) {
  struct Case {
    const char* name;
    ULONG field;
    bool typed;  // else pasted as a whole
    const char* text;
    const char* shown;
    const char* joined;
  };
  // Blanks are dropped only from the type field. " text/ plain|x " becomes "text/plainx", while
  // the name "a|b c" keeps its blank as "ab c" and the extents keep theirs.
  const Case cases[] = {
      {"typed type", kType, true, "image/x foo|bar",
       "[image/xfoobar,b/y,c/z] 0 'image/xfoobar' | image/xfoobar | A | xa",
       "image/xfoobar|b/y|c/z ; A|B|C ; xa|xb|xc"},
      {"pasted type", kType, false, " text/ plain|x ",
       "[text/plainx,b/y,c/z] 0 'text/plainx' | text/plainx | A | xa",
       "text/plainx|b/y|c/z ; A|B|C ; xa|xb|xc"},
      {"typed name keeps its blank", kName, true, "a|b c",
       "[a/x,b/y,c/z] 0 'a/x' | a/x | ab c | xa", "a/x|b/y|c/z ; ab c|B|C ; xa|xb|xc"},
      {"pasted extents", kExtents, false, "|*.x, *.y|",
       "[a/x,b/y,c/z] 0 'a/x' | a/x | A | *.x, *.y", "a/x|b/y|c/z ; A|B|C ; *.x, *.y|xb|xc"},
  };
  for (const Case& c : cases) {
    PluginRecord record = ThreeTypes();
    std::string shown;
    std::vector<Os2DialogStep> steps;
    if (c.typed) {
      // The field is emptied first so that Type adds the text character by character and each
      // keystroke passes the filter.
      steps.push_back(Os2DialogStep::SetText(c.field, ""));
      steps.push_back(Os2DialogStep::Type(c.field, c.text));
    } else {
      steps.push_back(Os2DialogStep::SetText(c.field, c.text));
    }
    steps.push_back(Look(shown));
    steps.push_back(Os2DialogStep::Click(DID_OK));
    EXPECT_EQ(Run(record, std::move(steps)), ULONG(DID_OK)) << c.name;
    // The enabled names are cut off; only the list, the selection and the three fields are
    // compared.
    EXPECT_EQ(shown.substr(0, shown.rfind(" | ")), c.shown) << c.name;
    EXPECT_EQ(Joined(record), c.joined) << c.name;
  }
}

TEST_F(MimeTypeEditorTest, FieldsAndTheSelectListHoldAtMost200Characters) {
  PluginRecord record = ThreeTypes();
  // Each field gets 250 characters. All three keep the first 200, and the list item follows the
  // shortened type.
  std::string longText(250, 'n');
  EXPECT_EQ(
      Run(record, {Os2DialogStep::SetText(kType, longText), Os2DialogStep::SetText(kName, longText),
                   Os2DialogStep::SetText(kExtents, longText), Os2DialogStep::Click(DID_OK)}),
      ULONG(DID_OK));
  std::string kept(200, 'n');
  EXPECT_EQ(Joined(record), kept + "|b/y|c/z ; " + kept + "|B|C ; " + kept + "|xb|xc");
}

// An empty field keeps its entry selected, with a box; what was stored before it stays stored.
TEST_F(MimeTypeEditorTest, AnEmptyFieldBlocksTheChoiceOfAnotherEntry) {
  struct Case {
    ULONG field;
    const char* message;
    const char* shown;
    const char* joined;
  };
  // Emptying the type also empties the list item ("[,b/y,c/z]"). Emptying the name or extents
  // leaves the earlier type change "new/t" standing in the list.
  const Case cases[] = {
      {kType, "Type not valid!", "[,b/y,c/z] 0 '' |  | A | xa",
       "filled|b/y|c/z ; A|B|C ; xa|xb|xc"},
      {kName, "Name not valid!", "[new/t,b/y,c/z] 0 'new/t' | new/t |  | xa",
       "new/t|b/y|c/z ; filled|B|C ; xa|xb|xc"},
      {kExtents, "Extents not valid!", "[new/t,b/y,c/z] 0 'new/t' | new/t | A | ",
       "new/t|b/y|c/z ; A|B|C ; filled|xb|xc"},
  };
  for (const Case& c : cases) {
    PluginRecord record = ThreeTypes();
    Os2ClearMessageBoxJournal();
    std::string shown, after;
    // Script: change the type, empty one field, and try entry 2, which is refused with a box. Then
    // fill the field and choose 2 again, which is allowed. Then return to entry 0 and press OK.
    EXPECT_EQ(
        Run(record, {Os2DialogStep::SetText(kType, "new/t"), Os2DialogStep::SetText(c.field, ""),
                     Os2DialogStep::Select(kSelect, 2), Look(shown),
                     Os2DialogStep::SetText(c.field, "filled"), Os2DialogStep::Select(kSelect, 2),
                     Look(after), Os2DialogStep::Select(kSelect, 0), Os2DialogStep::Click(DID_OK)}),
        ULONG(DID_OK))
        << c.message;
    EXPECT_EQ(shown.substr(0, shown.rfind(" | ")), c.shown) << c.message;
    // The second choice of entry 2 is allowed. By then entry 0's item shows its stored type,
    // "filled" or "new/t".
    EXPECT_EQ(after.substr(0, after.find(" | ")),
              std::string(c.field == kType ? "[filled" : "[new/t") + ",b/y,c/z] 2 'c/z'")
        << c.message;
    // The filled field is stored in entry 0. In the name and extents cases the type change "new/t"
    // made before the empty field is stored as well.
    EXPECT_EQ(Joined(record), c.joined) << c.message;
    // There is exactly one box: only the first, blocked choice raises one. The later choices pass
    // without a box.
    ASSERT_EQ(Os2MessageBoxJournal().size(), 1u) << c.message;
    const Os2MessageBoxRecord& box = Os2MessageBoxJournal()[0];
    EXPECT_EQ(box.text, c.message);
    EXPECT_EQ(box.caption, "Edit") << c.message;
    EXPECT_EQ(box.style, ULONG(MB_OK | MB_MOVEABLE)) << c.message;
  }
}

TEST_F(MimeTypeEditorTest, NameClearedAfterATypeChangeKeepsTheTypeChange) {
  PluginRecord record = ThreeTypes();
  std::string shown;
  EXPECT_EQ(Run(record, {Os2DialogStep::Select(kSelect, 1), Os2DialogStep::SetText(kType, "b/new"),
                         Os2DialogStep::SetText(kName, ""), Os2DialogStep::Select(kSelect, 0),
                         Look(shown), Os2DialogStep::Click(DID_CANCEL)}),
            ULONG(DID_CANCEL));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Name not valid!"});
  // The blocked choice keeps entry 1 selected, and the list already shows its changed type
  // "b/new".
  EXPECT_EQ(shown,
            "[a/x,b/new,c/z] 1 'b/new' | b/new |  | xb | Delete Add Up Down Type Name Extents");
  EXPECT_EQ(Joined(record), "a/x|b/y|c/z ; A|B|C ; xa|xb|xc") << "Cancel leaves the texts";
}

TEST_F(MimeTypeEditorTest, AddStoresTheEntryAndSelectsItsCopyBeforeIt) {
  PluginRecord record = ThreeTypes();
  std::string added, original;
  EXPECT_EQ(Run(record, {Os2DialogStep::Select(kSelect, 1), Os2DialogStep::SetText(kName, "B2"),
                         Os2DialogStep::Click(kAdd), Look(added),
                         // The copy and the entry read the same: choosing the entry still counts.
                         Os2DialogStep::Select(kSelect, 2), Os2DialogStep::SetText(kName, "Orig"),
                         Look(original), Os2DialogStep::Click(DID_OK)}),
            ULONG(DID_OK));
  EXPECT_EQ(added,
            "[a/x,b/y,b/y,c/z] 1 'b/y' | b/y | B2 | xb | Delete Add Up Down Type Name Extents");
  EXPECT_EQ(original,
            "[a/x,b/y,b/y,c/z] 2 'b/y' | b/y | Orig | xb | Delete Add Up Down Type Name Extents");
  // Add stored B2 and put a copy of the entry before it, so index 1 keeps B2. Index 2, chosen
  // although its text matches, took "Orig"; this gives names A|B2|Orig|C.
  EXPECT_EQ(Joined(record), "a/x|b/y|b/y|c/z ; A|B2|Orig|C ; xa|xb|xb|xc");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}

TEST_F(MimeTypeEditorTest, AddOnTheLastEntryLetsTheCopyMoveDown) {
  PluginRecord record = ThreeTypes();
  std::string added;
  // Add on entry 2 selects the copy at 2. Down swaps it with the equal entry at 3, so the joined
  // texts show two identical c/z entries.
  EXPECT_EQ(Run(record, {Os2DialogStep::Select(kSelect, 2), Os2DialogStep::Click(kAdd), Look(added),
                         Os2DialogStep::Click(kDown), Os2DialogStep::Click(DID_OK)}),
            ULONG(DID_OK));
  EXPECT_EQ(added,
            "[a/x,b/y,c/z,c/z] 2 'c/z' | c/z | C | xc | Delete Add Up Down Type Name Extents");
  EXPECT_EQ(Joined(record), "a/x|b/y|c/z|c/z ; A|B|C|C ; xa|xb|xc|xc");
}

TEST_F(MimeTypeEditorTest, AddWithAnEmptyFieldOnlyShowsItsMessage) {
  struct Case {
    ULONG field;
    const char* message;
  };
  for (const Case& c : {Case{kType, "Type not valid!"}, Case{kName, "Name not valid!"},
                        Case{kExtents, "Extents not valid!"}}) {
    PluginRecord record = ThreeTypes();
    Os2ClearMessageBoxJournal();
    std::string shown;
    // The script ends without a close, so the result is not checked; only the box and the list
    // matter here.
    Run(record, {Os2DialogStep::SetText(c.field, ""), Os2DialogStep::Click(kAdd), Look(shown)});
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message});
    // Add only shows its message: the list keeps three items. Only an emptied type blanks entry
    // 0's item.
    EXPECT_EQ(shown.substr(0, shown.find(" | ")),
              c.field == kType ? "[,b/y,c/z] 0 ''" : "[a/x,b/y,c/z] 0 'a/x'")
        << c.message;
  }
}

TEST_F(MimeTypeEditorTest, DeleteSelectsTheNextEntryOrTheNewLast) {
  struct Case {
    const char* name;
    LONG selected;
    int deletions;
    const char* shown;  // null: only the list and the buttons, the fields being disabled
    const char* joined;
  };
  const Case cases[] = {
      {"the last of three", 2, 1,
       "[a/x,b/y] 1 'b/y' | b/y | B | xb | Delete Add Up Type Name Extents",
       "a/x|b/y ; A|B ; xa|xb"},
      {"the middle one", 1, 1, "[a/x,c/z] 1 'c/z' | c/z | C | xc | Delete Add Up Type Name Extents",
       "a/x|c/z ; A|C ; xa|xc"},
      {"the first one", 0, 1,
       "[b/y,c/z] 0 'b/y' | b/y | B | xb | Delete Add Down Type Name Extents",
       "b/y|c/z ; B|C ; xb|xc"},
      // "~Ok" refuses a record left without a type, which could never be edited again.
      {"all three", 0, 3, nullptr, "a/x|b/y|c/z ; A|B|C ; xa|xb|xc"},
  };
  for (const Case& c : cases) {
    PluginRecord record = ThreeTypes();
    std::string shown;
    std::vector<Os2DialogStep> steps{Os2DialogStep::Select(kSelect, c.selected)};
    for (int i = 0; i < c.deletions; ++i) steps.push_back(Os2DialogStep::Click(kDelete));
    steps.push_back(Look(shown));
    steps.push_back(Os2DialogStep::Click(DID_OK));
    // When OK is refused the dialog stays open, so Cancel is added to close it and Run returns
    // DID_CANCEL.
    bool refused = c.shown == nullptr;
    if (refused) steps.push_back(Os2DialogStep::Click(DID_CANCEL));
    EXPECT_EQ(Run(record, std::move(steps)), ULONG(refused ? DID_CANCEL : DID_OK)) << c.name;
    if (c.shown != nullptr) {
      EXPECT_EQ(shown, c.shown) << c.name;
    } else {
      // With all entries deleted the fields are disabled, so only the list prefix and the enabled
      // suffix are checked.
      EXPECT_EQ(shown.substr(0, shown.find(" '")), "[] -1") << c.name;
      EXPECT_EQ(shown.substr(shown.rfind(" | ")), " | Add") << c.name;
    }
    EXPECT_EQ(Joined(record), c.joined) << c.name;
  }
  // The journal is cleared only in SetUp, so this single box across all four cases comes from the
  // "all three" case.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"A plug-in needs at least one MIME type!"})
      << "no confirmation, only the refusal of an empty record";
}

// The same for a record that came without types: "~Ok" is refused until one is added.
TEST_F(MimeTypeEditorTest, OkWithoutAnyTypeIsRefusedUntilOneIsAdded) {
  PluginRecord record = Record(std::nullopt, std::nullopt, std::nullopt);
  std::string refused;
  // The first OK is refused and the dialog stays. Add then makes the default entry, and the second
  // OK is accepted.
  EXPECT_EQ(Run(record, {Os2DialogStep::Click(DID_OK), Look(refused), Os2DialogStep::Click(kAdd),
                         Os2DialogStep::Click(DID_OK)}),
            ULONG(DID_OK));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"A plug-in needs at least one MIME type!"});
  EXPECT_EQ(refused, "[] -1 '' |  |  |  | Add") << "the dialog stays as it was";
  EXPECT_EQ(Joined(record), "unknown/unknown ; No name ; NoExt");
}

TEST_F(MimeTypeEditorTest, UpAndDownFollowTheSelection) {
  struct Case {
    const char* name;
    const char* types;
    std::vector<LONG> choices;
    const char* enabled;
  };
  // "first of two after the last" chooses 1 and then 0. It checks that Up and Down are set again
  // on each choice.
  const Case cases[] = {
      {"first of two after the last", "a/x|b/y", {1, 0}, "Delete Add Down Type Name Extents"},
      {"last of two", "a/x|b/y", {1}, "Delete Add Up Type Name Extents"},
      {"middle of three", "a/x|b/y|c/z", {1}, "Delete Add Up Down Type Name Extents"},
      {"only one", "a/x", {0}, "Delete Add Type Name Extents"},
  };
  for (const Case& c : cases) {
    // The same text serves as types, names and extensions, so every entry is complete and no field
    // blocks a choice.
    PluginRecord record = Record(c.types, c.types, c.types);
    std::string shown;
    std::vector<Os2DialogStep> steps;
    for (LONG choice : c.choices) steps.push_back(Os2DialogStep::Select(kSelect, choice));
    steps.push_back(Look(shown));
    Run(record, std::move(steps));
    EXPECT_EQ(shown.substr(shown.rfind(" | ") + 3), c.enabled) << c.name;
  }
}

TEST_F(MimeTypeEditorTest, UpAndDownMoveTheEntryWithItsEdits) {
  PluginRecord record = ThreeTypes();
  std::string once, twice, back;
  // Trace: entry 2 named C2 moves up to 1, then to 0. The third Up does nothing, since Up is
  // disabled at the top. Two Downs bring it back to 2, the Down at the bottom does nothing, and
  // the last Up leaves it at 1.
  EXPECT_EQ(Run(record, {Os2DialogStep::Select(kSelect, 2), Os2DialogStep::SetText(kName, "C2"),
                         Os2DialogStep::Click(kUp), Look(once), Os2DialogStep::Click(kUp),
                         Look(twice), Os2DialogStep::Click(kUp), Os2DialogStep::Click(kDown),
                         Os2DialogStep::Click(kDown), Look(back), Os2DialogStep::Click(kDown),
                         Os2DialogStep::Click(kUp), Os2DialogStep::Click(DID_OK)}),
            ULONG(DID_OK));
  EXPECT_EQ(once, "[a/x,c/z,b/y] 1 'c/z' | c/z | C2 | xc | Delete Add Up Down Type Name Extents");
  EXPECT_EQ(twice, "[c/z,a/x,b/y] 0 'c/z' | c/z | C2 | xc | Delete Add Down Type Name Extents");
  EXPECT_EQ(back, "[a/x,b/y,c/z] 2 'c/z' | c/z | C2 | xc | Delete Add Up Type Name Extents");
  // The name edit C2 travelled with the entry through every move and is stored at index 1.
  EXPECT_EQ(Joined(record), "a/x|c/z|b/y ; A|C2|B ; xa|xc|xb");
}

TEST_F(MimeTypeEditorTest, AMoveWithAnEmptyFieldStaysPut) {
  for (ULONG button : {kUp, kDown}) {
    PluginRecord record = ThreeTypes();
    Os2ClearMessageBoxJournal();
    std::string shown;
    Run(record, {Os2DialogStep::Select(kSelect, 1), Os2DialogStep::SetText(kExtents, ""),
                 Os2DialogStep::Click(button), Look(shown)});
    // The move is refused with a box, and entry 1 stays where it was with its empty extents.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Extents not valid!"}) << button;
    EXPECT_EQ(shown, "[a/x,b/y,c/z] 1 'b/y' | b/y | B |  | Delete Add Up Down Type Name Extents")
        << button;
  }
}

TEST_F(MimeTypeEditorTest, OkWithEmptyExtentsKeepsTheDialogAndTheRecord) {
  PluginRecord record = ThreeTypes();
  std::string whileOpen;
  // The first OK is refused for the empty extents and the record stays untouched. The second OK
  // stores the type change and the new extents together.
  EXPECT_EQ(Run(record, {Os2DialogStep::Select(kSelect, 1), Os2DialogStep::SetText(kType, "b/new"),
                         Os2DialogStep::SetText(kExtents, ""), Os2DialogStep::Click(DID_OK),
                         Os2DialogStep::Do("the record meanwhile",
                                           [&](HWND) { whileOpen = Joined(record); }),
                         Os2DialogStep::SetText(kExtents, "xn"), Os2DialogStep::Click(DID_OK)}),
            ULONG(DID_OK));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Extents not valid!"});
  EXPECT_EQ(whileOpen, "a/x|b/y|c/z ; A|B|C ; xa|xb|xc");
  EXPECT_EQ(Joined(record), "a/x|b/new|c/z ; A|B|C ; xa|xn|xc");
  // OK updates the split lists along with the joined texts.
  EXPECT_EQ(*record.MIMETypeList(), (TextList{"a/x", "b/new", "c/z"})) << "the lists go with it";
  EXPECT_EQ(*record.FileExtentsList(), (TextList{"xa", "xn", "xc"}));
}

TEST_F(MimeTypeEditorTest, CancelLeavesTheRecordAlone) {
  PluginRecord record = ThreeTypes();
  // An add, a move, a choice and a delete, all discarded by Cancel.
  EXPECT_EQ(Run(record, {Os2DialogStep::SetText(kType, "q/q"), Os2DialogStep::Click(kAdd),
                         Os2DialogStep::Click(kDown), Os2DialogStep::Select(kSelect, 3),
                         Os2DialogStep::Click(kDelete), Os2DialogStep::Click(DID_CANCEL)}),
            ULONG(DID_CANCEL));
  EXPECT_EQ(Joined(record), "a/x|b/y|c/z ; A|B|C ; xa|xb|xc");
  EXPECT_EQ(*record.MIMETypeList(), (TextList{"a/x", "b/y", "c/z"}));
  EXPECT_EQ(*record.FileOpenNameList(), (TextList{"A", "B", "C"}));
  EXPECT_EQ(*record.FileExtentsList(), (TextList{"xa", "xb", "xc"}));
}

// Texts that list fewer names or extensions than types: each type still has its entry, empty
// where the text had none, to be filled before the entry can be left.
TEST_F(MimeTypeEditorTest, MissingNamesAndExtensionsShowAsEmptyFields) {
  // Entry 0 has name A but no extension. Entry 1 has neither, and both must be filled before it
  // can be left.
  PluginRecord record = Record("a/x b/y", "A", std::nullopt);
  std::string first, second;
  EXPECT_EQ(Run(record, {Look(first), Os2DialogStep::SetText(kExtents, "xa"),
                         Os2DialogStep::Select(kSelect, 1), Look(second),
                         Os2DialogStep::SetText(kName, "B"), Os2DialogStep::SetText(kExtents, "xb"),
                         Os2DialogStep::Click(DID_OK)}),
            ULONG(DID_OK));
  EXPECT_EQ(first, "[a/x,b/y] 0 'a/x' | a/x | A |  | Delete Add Down Type Name Extents");
  EXPECT_EQ(second, "[a/x,b/y] 1 'b/y' | b/y |  |  | Delete Add Up Type Name Extents");
  EXPECT_EQ(Joined(record), "a/x|b/y ; A|B ; xa|xb");
}

// Names or extensions beyond the last type belong to no entry: the editor leaves them after the
// entries, whatever it does to those.
TEST_F(MimeTypeEditorTest, NamesBeyondTheTypesStayBehindTheEntries) {
  PluginRecord record = Record("a/x", "A|B|C", "xa");
  EXPECT_EQ(Run(record, {Os2DialogStep::Click(kDelete), Os2DialogStep::Click(kAdd),
                         Os2DialogStep::Click(kAdd), Os2DialogStep::Click(DID_OK)}),
            ULONG(DID_OK));
  // Trace: deleting a/x leaves no entries, with the extra names B and C still behind. Two Adds
  // make two default entries in front of them. The only extension, xa, went with the deleted
  // entry.
  EXPECT_EQ(Joined(record), "unknown/unknown|unknown/unknown ; No name|No name|B|C ; NoExt|NoExt");
}

}  // namespace
}  // namespace quorvex
