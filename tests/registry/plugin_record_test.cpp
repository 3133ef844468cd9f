/*
 * Tests the plug-in record: its defaults, when it counts as valid, how the MIME type, open name
 * and extents texts split into lists and join back, and what a clone copies. SplitField lets one
 * table of cases run against all three split fields by picking, from its kind, the matching
 * description field, list accessors and split or join call. Texts and lists are optionals, so
 * absent and empty are separate cases throughout.
 */
#include "registry/plugin_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvex {
namespace {

using List = std::optional<TextList>;

enum class Kind { MIMETypes, FileOpenNames, FileExtents };

// Names a kind in failure messages; every value but the first two falls to "extents".
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::MIMETypes:
      return "MIME types";
    case Kind::FileOpenNames:
      return "open names";
    default:
      return "extents";
  }
}

// The text, list and operations of one of the three split fields.
struct SplitField {
  // The only state: each method maps it onto the matching record member.
  Kind kind;
  // The description field whose text the split and join calls for this kind read and write.
  DescriptionField field() const {
    return kind == Kind::MIMETypes       ? DescriptionField::MIMEType
           : kind == Kind::FileOpenNames ? DescriptionField::FileOpenName
                                         : DescriptionField::FileExtents;
  }
  const List& list(const PluginRecord& record) const {
    return kind == Kind::MIMETypes       ? record.MIMETypeList()
           : kind == Kind::FileOpenNames ? record.FileOpenNameList()
                                         : record.FileExtentsList();
  }
  // For any kind exactly one condition holds, so the list is moved only once.
  void setList(PluginRecord& record, List list) const {
    if (kind == Kind::MIMETypes) record.SetMIMETypeList(std::move(list));
    if (kind == Kind::FileOpenNames) record.SetFileOpenNameList(std::move(list));
    if (kind == Kind::FileExtents) record.SetFileExtentsList(std::move(list));
  }
  // force decides whether a list that already holds entries is replaced; the force cases below
  // show each outcome.
  void split(PluginRecord& record, bool force) const {
    if (kind == Kind::MIMETypes) record.SplitMIMETypes(force);
    if (kind == Kind::FileOpenNames) record.SplitFileOpenNames(force);
    if (kind == Kind::FileExtents) record.SplitFileExtents(force);
  }
  void join(PluginRecord& record) const {
    if (kind == Kind::MIMETypes) record.JoinMIMETypes();
    if (kind == Kind::FileOpenNames) record.JoinFileOpenNames();
    if (kind == Kind::FileExtents) record.JoinFileExtents();
  }
};

// One entry per kind, so loops over this array cover every split field.
constexpr SplitField kAllFields[] = {{Kind::MIMETypes}, {Kind::FileOpenNames}, {Kind::FileExtents}};

TEST(PluginRecord, Defaults) {
  PluginRecord record;
  // Fields are numbered from 1, and each one starts absent.
  for (int number = 1; number <= kDescriptionFieldCount; ++number)
    EXPECT_EQ(record.Description(DescriptionField(number)), std::nullopt) << number;
  EXPECT_EQ(record.IsWin32(), 0u);
  EXPECT_EQ(record.ModulePath(), std::nullopt);
  EXPECT_EQ(record.Enabled(), 1u);
  EXPECT_EQ(record.MIMETypeList(), std::nullopt);
  EXPECT_EQ(record.FileOpenNameList(), std::nullopt);
  EXPECT_EQ(record.FileExtentsList(), std::nullopt);

  // The four-argument constructor fills the first four description fields in order, leaves the
  // rest absent and keeps the record enabled.
  PluginRecord four("1.0", "a/x", "A Files", "xa");
  EXPECT_EQ(four.Description(DescriptionField::ProductVersion), "1.0");
  EXPECT_EQ(four.Description(DescriptionField::MIMEType), "a/x");
  EXPECT_EQ(four.Description(DescriptionField::FileOpenName), "A Files");
  EXPECT_EQ(four.Description(DescriptionField::FileExtents), "xa");
  EXPECT_EQ(four.Description(DescriptionField::FileDescription), std::nullopt);
  EXPECT_EQ(four.Enabled(), 1u);
}

TEST(PluginRecord, ValidWhenTheFirstFourTextsArePresent) {
  EXPECT_TRUE(PluginRecord("1", "a/x", "A", "xa").IsValid());
  // Validity needs presence, not content, so four empty strings pass.
  EXPECT_TRUE(PluginRecord("", "", "", "").IsValid());  // present, though empty
  // Removing any one of fields 1 to 4 makes the record invalid.
  for (int missing = 1; missing <= 4; ++missing) {
    PluginRecord record("1", "a/x", "A", "xa");
    record.SetDescription(DescriptionField(missing), std::nullopt);
    EXPECT_FALSE(record.IsValid()) << "field " << missing << " absent";
  }
}

// For MIME types a space ends an entry as a bar does, so "a | b" gives "a", then an empty entry
// between the space and the bar, then "b"; open names and extents split only at bars, and a comma
// or tab never splits. A text with no entry gives no list rather than an empty one.
TEST(PluginRecord, Splitting) {
  struct Case {
    Kind kind;
    Text text;
    List expected;
  } cases[] = {
      {Kind::MIMETypes, "application/x-a|application/x-b",
       TextList{"application/x-a", "application/x-b"}},
      {Kind::MIMETypes, "audio/x-a audio/x-b", TextList{"audio/x-a", "audio/x-b"}},
      {Kind::MIMETypes, "a||b", TextList{"a", "", "b"}},
      {Kind::MIMETypes, "a | b", TextList{"a", "", "b"}},
      {Kind::MIMETypes, "a  b", TextList{"a", "b"}},  // spaces before an entry are skipped
      {Kind::MIMETypes, "  a/x", TextList{"a/x"}},
      {Kind::MIMETypes, "a|", TextList{"a"}},  // a trailing separator gives no entry
      {Kind::MIMETypes, "a| ", TextList{"a"}},
      {Kind::MIMETypes, "|", TextList{""}},
      {Kind::MIMETypes, "a\tb", TextList{"a\tb"}},
      {Kind::MIMETypes, "", std::nullopt},  // no entry: no list
      {Kind::MIMETypes, "   ", std::nullopt},
      {Kind::MIMETypes, std::nullopt, std::nullopt},
      {Kind::FileOpenNames, "Audio Files (*.xa)|Video Files (*.xb)",
       TextList{"Audio Files (*.xa)", "Video Files (*.xb)"}},
      {Kind::FileOpenNames, "A |B", TextList{"A ", "B"}},  // spaces before "|" are kept
      {Kind::FileOpenNames, " x| y", TextList{"x", "y"}},
      {Kind::FileOpenNames, "a||b", TextList{"a", "", "b"}},
      {Kind::FileExtents, "xa|xb,xc", TextList{"xa", "xb,xc"}},
      {Kind::FileExtents, "xa xb", TextList{"xa xb"}},
      {Kind::FileExtents, "xa|", TextList{"xa"}},
  };
  for (const Case& c : cases) {
    SplitField field{c.kind};
    PluginRecord record;
    // The text is set directly and split without force on a record that has no list yet.
    record.SetDescription(field.field(), c.text);
    field.split(record, false);
    EXPECT_EQ(field.list(record), c.expected)
        << KindName(c.kind) << " of \"" << c.text.value_or("(absent)") << "\"";
  }
}

// Without force, a list that already holds entries is left alone, while an empty or absent list is
// filled from the text. With force the list is rebuilt, and a missing or blank text then leaves an
// empty list. Only no list with no text stays absent.
TEST(PluginRecord, SplittingWithoutForceKeepsAListInUse) {
  struct Case {
    const char* name;
    List before;
    Text text;
    bool force;
    List after;
  } cases[] = {
      {"filled list kept", TextList{"old"}, "a|b", false, TextList{"old"}},
      {"filled list forced", TextList{"old"}, "a|b", true, TextList{"a", "b"}},
      {"empty list filled", TextList{}, "a|b", false, TextList{"a", "b"}},
      {"no list made", std::nullopt, "a|b", false, TextList{"a", "b"}},
      {"empty list, no text: kept", TextList{}, std::nullopt, false, TextList{}},
      {"filled list, no text, forced: emptied", TextList{"old"}, std::nullopt, true, TextList{}},
      {"filled list, blank text, forced: emptied", TextList{"old"}, "  ", true, TextList{}},
      {"no list, no text", std::nullopt, std::nullopt, true, std::nullopt},
  };
  for (const SplitField& field : kAllFields) {
    for (const Case& c : cases) {
      PluginRecord record;
      record.SetDescription(field.field(), c.text);
      // The list is set after the text, so the split sees both the earlier list and the text.
      field.setList(record, c.before);
      field.split(record, c.force);
      EXPECT_EQ(field.list(record), c.after) << KindName(field.kind) << ": " << c.name;
    }
  }
}

// A join writes the list back as bar-separated text over "old|text". An absent or empty list
// leaves the text absent, while one empty entry gives an empty text. The list itself is left as it
// was.
TEST(PluginRecord, Joining) {
  struct Case {
    List list;
    Text expected;
  } cases[] = {
      {std::nullopt, std::nullopt},
      {TextList{}, std::nullopt},
      {TextList{"a/x"}, "a/x"},
      {TextList{"a", "", "b"}, "a||b"},
      {TextList{"Audio Files (*.xa)", "Video"}, "Audio Files (*.xa)|Video"},
      {TextList{""}, ""},
  };
  for (const SplitField& field : kAllFields) {
    for (const Case& c : cases) {
      PluginRecord record;
      record.SetDescription(field.field(), "old|text");
      field.setList(record, c.list);
      field.join(record);
      EXPECT_EQ(record.Description(field.field()), c.expected)
          << KindName(field.kind) << " joined to \"" << c.expected.value_or("(absent)") << "\"";
      EXPECT_EQ(field.list(record), c.list) << KindName(field.kind);
    }
  }
}

// Clone copies texts and flags but turns an empty text into an absent one: FileDescription, set to
// "", comes back absent just as Comments, set absent, does.
TEST(PluginRecord, CloneCopiesTextsAndFlagsAndDropsEmptyTexts) {
  PluginRecord record;
  for (int number = 1; number <= kDescriptionFieldCount; ++number)
    record.SetDescription(DescriptionField(number), "text " + std::to_string(number));
  record.SetDescription(DescriptionField::FileDescription, "");
  record.SetDescription(DescriptionField::Comments, std::nullopt);
  record.SetIsWin32();
  record.SetModulePath("C:\\NS\\WPA.DLL");
  record.SetEnabled(false);

  std::unique_ptr<PluginRecord> clone = record.Clone();
  for (int number = 1; number <= kDescriptionFieldCount; ++number) {
    Text expected = "text " + std::to_string(number);
    if (DescriptionField(number) == DescriptionField::FileDescription ||
        DescriptionField(number) == DescriptionField::Comments)
      expected = std::nullopt;
    EXPECT_EQ(clone->Description(DescriptionField(number)), expected) << "field " << number;
  }
  EXPECT_EQ(clone->IsWin32(), 1u);
  EXPECT_EQ(clone->ModulePath(), "C:\\NS\\WPA.DLL");
  EXPECT_EQ(clone->Enabled(), 0u);

  // The same empty-to-absent rule holds for the module path.
  record.SetModulePath("");
  EXPECT_EQ(record.Clone()->ModulePath(), std::nullopt);

  // The clone owns its texts.
  record.SetDescription(DescriptionField::ProductName, "changed");
  // Field 6 is ProductName, so the clone still holds its own copy, "text 6".
  EXPECT_EQ(clone->Description(DescriptionField::ProductName), "text 6");
}

// A clone gets lists by splitting its own copies of the texts, and only where the original has a
// list. No list in the original gives none in the clone. An edited list that was never joined is
// ignored in favour of the text "a|b". An empty text leaves the clone without a list.
TEST(PluginRecord, CloneSplitsItsTextsWhereTheOriginalHasLists) {
  for (const SplitField& field : kAllFields) {
    PluginRecord record;
    record.SetDescription(field.field(), "a|b");
    EXPECT_EQ(field.list(*record.Clone()), std::nullopt) << KindName(field.kind);

    // An edit of the list that was never joined does not reach the clone.
    field.setList(record, TextList{"edited"});
    EXPECT_EQ(field.list(*record.Clone()), (TextList{"a", "b"})) << KindName(field.kind);

    // A text that splits into nothing leaves the clone without a list.
    record.SetDescription(field.field(), "");
    EXPECT_EQ(field.list(*record.Clone()), std::nullopt) << KindName(field.kind);
  }
}

}  // namespace
}  // namespace quorvex
