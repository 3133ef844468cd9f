// Dialog templates and menus in resource scripts: the bytes of the layouts PM loads, the errors
// of faulty statements with their lines, and PM's readers taking the compiled bytes back.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/bytes/pm_resources.h"
#include "platform/pm/dialog_template.h"
#include "platform/pm/menu_template.h"
#include "tools/rescomp/parser.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Compiles a script kept in memory: the reader returns the text of /s/main.rc or /inc/pmres.h and
// nullopt for any other path, and /inc is passed as the include directory, so #include "pmres.h"
// finds the header there. The result holds either the compiled script or the error.
std::variant<rescomp::CompiledScript, rescomp::CompileError> Compile(const std::string& script) {
  std::map<std::string, std::string> files = {
      {"/s/main.rc", script},
      {"/inc/pmres.h", "#define WS_VISIBLE 0x80000000L\n#define FCF_TITLEBAR 1\n"},
  };
  return rescomp::CompileScript(
      "/s/main.rc",
      [&](const std::string& path) {
        auto found = files.find(path);
        return found != files.end() ? std::optional<std::string>(found->second) : std::nullopt;
      },
      {"/inc"});
}

// Returns the bytes of the one resource a script compiles to, after checking the count and the
// type number. On a compile error it records a non-fatal failure with the error text and returns
// no bytes, so the caller's comparison also fails instead of the test stopping.
Bytes Only(const std::string& script, uint32_t type) {
  auto result = Compile(script);
  if (auto* error = std::get_if<rescomp::CompileError>(&result)) {
    ADD_FAILURE() << error->Text();
    return {};
  }
  const auto& resources = std::get<rescomp::CompiledScript>(result).resources;
  EXPECT_EQ(resources.size(), 1u);
  EXPECT_EQ(resources.front().type, type);
  return resources.front().bytes;
}

// The layout is 10 header bytes and 8 bytes per item: 10 + 8 + 8 = 26, which is the leading size,
// and the items start at 10.
TEST(TemplateScriptTest, MenuItemsFollowTheMenuHeader) {
  Bytes expected = {
      26,   0, 0,    0,    0x52, 0x03, 10,  0,
      2,    0,                                  // size, version, code page 850, items at 10, two
      0x01, 0, 0,    0,    5,    0,    'A', 0,  // MIS_TEXT, no attributes, id 5, "A"
      0x01, 0, 0x00, 0x40, 6,    0,    'B', 0,  // MIA_DISABLED
  };
  // In the second item the third operand, 1, becomes the style word and the fourth, 0x4000, the
  // attribute word; the first item gives neither and is written with style 0x0001 and attribute 0.
  EXPECT_EQ(Only("MENU 1 BEGIN MENUITEM \"A\", 5\nMENUITEM \"B\", 6, 1, 0x4000 END", 3), expected);
}

TEST(TemplateScriptTest, DialogItemPointsAtItsTextAndFrameData) {
  // Header 14 bytes, one item of 30, then the text "T" with its NUL at 44 and the frame control
  // data at 46: cb 10, the frame flags, module 0, id 0.
  Bytes expected = {56,   0,    0,  0,    0x52, 0x03, 14, 0, 1, 0, 0xFF, 0xFF,
                    0,    0,    0,  0,     // status
                    0,    0,               // no children
                    0,    0,    1,  0,     // class: system class 1, the frame
                    1,    0,    44, 0,     // text: 1 character at 44
                    0,    0,    0,  0x80,  // the default style without what NOT removed
                    0xFE, 0xFF, 2,  0,    10,   0,    20, 0,  // x -2, y 2, cx 10, cy 20
                    7,    0,                                  // id
                    0xFF, 0xFF,                               // no presentation parameters
                    46,   0,                                  // control data
                    'T',  0,    10, 0,    1,    0,    0,  0, 0, 0, 0,    0};
  // The /inc include directory supplies pmres.h, whose FCF_TITLEBAR of 1 becomes the frame flags
  // 1, 0, 0, 0 in the control data. NOT 0x1C000090L leaves 0x80000000 of the default style, the
  // value pmres.h gives WS_VISIBLE, and x -2 is stored as the two-byte 0xFFFE. Type 4 is the
  // dialog template type, as 3 is the menu's.
  Bytes bytes = Only(
      "#include \"pmres.h\"\nDLGTEMPLATE 3 BEGIN\n"
      "DIALOG \"T\", 7, -2, 2, 10, 20, NOT 0x1C000090L, FCF_TITLEBAR\n"
      "BEGIN END END",
      4);
  EXPECT_EQ(bytes, expected);
}

TEST(TemplateScriptTest, FaultyStatementsNameTheirLine) {
  struct Case {
    const char* what;
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"unknown control", "DLGTEMPLATE 1 BEGIN DIALOG \"\", 1, 0, 0, 1, 1\nBEGIN\nBUTTON END END",
       "/s/main.rc:3: expected a control statement or END"},
      {"missing comma", "DLGTEMPLATE 1 BEGIN DIALOG \"\" 1, 0, 0, 1, 1 BEGIN END END",
       "/s/main.rc:1: expected ','"},
      {"unknown style name",
       "DLGTEMPLATE 1 BEGIN DIALOG \"\", 1, 0, 0, 1, 1\nBEGIN\nLTEXT \"a\", 1, 0, 0, 1, 1, SS_ODD "
       "END END",
       "/s/main.rc:3: undefined name SS_ODD"},
      {"unknown class",
       "DLGTEMPLATE 1 BEGIN DIALOG \"\", 1, 0, 0, 1, 1 BEGIN\n"
       "CONTROL \"\", 2, 0, 0, 1, 1, WC_GAUGE, 0 END END",
       "/s/main.rc:2: expected a WC_ class or a quoted class name"},
      {"position out of range", "DLGTEMPLATE 1 BEGIN DIALOG \"\", 1, 70000, 0, 1, 1 BEGIN END END",
       "/s/main.rc:1: x out of range"},
      {"presentation parameter without value",
       "DLGTEMPLATE 1 BEGIN DIALOG \"\", 1, 0, 0, 1, 1\nPRESPARAMS 15\nBEGIN END END",
       "/s/main.rc:2: PRESPARAMS needs a value"},
      {"menu item without id", "MENU 1 BEGIN\nMENUITEM \"A\" END", "/s/main.rc:2: expected ','"},
      {"menu item without text", "MENU 1 BEGIN\nMENUITEM 5 END",
       "/s/main.rc:2: expected a quoted text"},
  };
  // A script that compiles ends the whole test at ASSERT_NE, labelled by its what, because there
  // is then no error to compare.
  for (const Case& c : cases) {
    auto result = Compile(c.script);
    const auto* error = std::get_if<rescomp::CompileError>(&result);
    ASSERT_NE(error, nullptr) << c.what;
    EXPECT_EQ(error->Text(), c.message) << c.what;
  }
}

// What rescomp writes, PM's readers read back the same.
TEST(TemplateScriptTest, ReadersTakeBackWhatTheCompilerWrites) {
  Bytes dialog = Only(
      "DLGTEMPLATE 3 BEGIN\n"
      "DIALOG \"Title\", 7, 1, 2, 100, 50\n"
      "BEGIN\n"
      "  PUSHBUTTON \"~Ok\", 8, 5, 6, 40, 12\n"
      "  CONTROL \"\", 9, 0, 0, 10, 10, \"MyClass\", 0\n"
      "END END",
      4);
  // The items come back flattened, the dialog first and then its two children, which makes three.
  // On a refusal the ASSERT prints the table and the reason the reader gives.
  auto items = pm::ReadDialogTemplate(dialog.data(), dialog.size());
  ASSERT_TRUE(items) << items.refusal().table << ": " << items.refusal().reason;
  ASSERT_EQ(items->size(), 3u);
  EXPECT_EQ((*items)[0].text, "Title");
  EXPECT_EQ((*items)[0].classNumber, pm_layout::kFrameClass);
  EXPECT_EQ((*items)[0].children, 2);
  EXPECT_EQ(((*items)[0].x), 1);
  EXPECT_EQ(((*items)[0].cy), 50);
  EXPECT_EQ((*items)[1].text, "~Ok");
  EXPECT_EQ((*items)[1].id, 8);
  EXPECT_EQ((*items)[2].className, "MyClass");

  // Items of a submenu follow the item that opens it, so C, inside B, is read back third.
  Bytes menu =
      Only("MENU 1 BEGIN MENUITEM \"A\", 5\nSUBMENU \"B\", 6 BEGIN MENUITEM \"C\", 7 END END", 3);
  auto menuItems = pm::ReadMenuTemplate(menu.data(), menu.size());
  ASSERT_TRUE(menuItems) << menuItems.refusal().table << ": " << menuItems.refusal().reason;
  ASSERT_EQ(menuItems->size(), 3u);
  EXPECT_EQ((*menuItems)[2].text, "C");
  EXPECT_EQ((*menuItems)[2].id, 7);
}

// Each case damages one field of a valid compiled dialog, and the reader must refuse it and name
// the table where the damage lies.
TEST(TemplateScriptTest, DialogReaderNamesTheTableItRefuses) {
  using pm_layout::DialogHeader;
  using pm_layout::DialogItem;
  const Bytes good = Only(
      "DLGTEMPLATE 3 BEGIN DIALOG \"T\", 7, 0, 0, 10, 10\n"
      "BEGIN PUSHBUTTON \"B\", 8, 0, 0, 5, 5 END END",
      4);
  // The dialog's item lies directly after the header, and the button's item directly after the
  // dialog's.
  const size_t dialog = DialogHeader::kSize;
  const size_t button = dialog + DialogItem::kSize;
  // Writes value little-endian into the width bytes of the field, at the record offset plus the
  // field offset; at() throws if the field falls outside the bytes.
  auto put = [](Bytes& bytes, size_t record, byteio::Field field, uint32_t value) {
    for (size_t i = 0; i < field.width; ++i)
      bytes.at(record + field.offset + i) = uint8_t(value >> (8 * i));
  };
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    std::string_view table;
  };
  // Cases that write at offset 0 damage the header, and the others damage one item. The frame data
  // case leaves only 4 bytes for the 10 bytes of frame control data.
  const Case cases[] = {
      {"header cut off", [](Bytes& b) { b.resize(DialogHeader::kSize - 1); }, "dialog header"},
      {"type not 0", [&](Bytes& b) { put(b, 0, DialogHeader::kType, 1); }, "dialog header"},
      {"items past the end",
       [&](Bytes& b) { put(b, 0, DialogHeader::kFirstItem, uint32_t(b.size())); }, "dialog item"},
      {"more children than items", [&](Bytes& b) { put(b, dialog, DialogItem::kChildren, 2); },
       "dialog item"},
      {"text past the end",
       [&](Bytes& b) { put(b, button, DialogItem::kTextLength, uint32_t(b.size())); },
       "dialog item's text"},
      {"class name past the end",
       [&](Bytes& b) {
         // A class name of 2 bytes that starts at the last byte: one byte lies inside the buffer
         // and one lies beyond it.
         put(b, button, DialogItem::kClassNameLength, 2);
         put(b, button, DialogItem::kClassName, uint32_t(b.size()) - 1);
       },
       "dialog item's class name"},
      {"presentation parameters past the end",
       [&](Bytes& b) { put(b, button, DialogItem::kPresParams, uint32_t(b.size()) - 2); },
       "presentation parameters"},
      {"presentation parameters that claim 2^32 - 1 bytes",
       [&](Bytes& b) {
         // The presentation parameters start at the old end, where the four appended 0xFF bytes
         // read as a length of 2^32 - 1. The length field itself is inside the buffer, so only its
         // value can cause the refusal, and a 32-bit sum of offset and length would wrap.
         put(b, button, DialogItem::kPresParams, uint32_t(b.size()));
         b.insert(b.end(), {0xFF, 0xFF, 0xFF, 0xFF});
       },
       "presentation parameters"},
      {"frame data past the end",
       [&](Bytes& b) { put(b, dialog, DialogItem::kControlData, uint32_t(b.size()) - 4); },
       "frame control data"},
  };
  // The undamaged bytes must read, so each refusal below comes from its own damage alone.
  ASSERT_TRUE(pm::ReadDialogTemplate(good.data(), good.size()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = good;
    c.damage(bytes);
    auto items = pm::ReadDialogTemplate(bytes.data(), bytes.size());
    ASSERT_FALSE(items);
    EXPECT_EQ(items.refusal().table, c.table);
  }
}

}  // namespace
