// Dialog templates and menus in resource scripts: the bytes of the layouts PM loads, and the
// errors of faulty statements with their lines.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "parser.h"

namespace {

using Bytes = std::vector<uint8_t>;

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

TEST(TemplateScriptTest, MenuItemsFollowTheMenuHeader) {
  Bytes expected = {
      26,   0, 0,    0,    0x52, 0x03, 10,  0,
      2,    0,                                  // size, version, code page 850, items at 10, two
      0x01, 0, 0,    0,    5,    0,    'A', 0,  // MIS_TEXT, no attributes, id 5, "A"
      0x01, 0, 0x00, 0x40, 6,    0,    'B', 0,  // MIA_DISABLED
  };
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
  for (const Case& c : cases) {
    auto result = Compile(c.script);
    const auto* error = std::get_if<rescomp::CompileError>(&result);
    ASSERT_NE(error, nullptr) << c.what;
    EXPECT_EQ(error->Text(), c.message) << c.what;
  }
}

}  // namespace
