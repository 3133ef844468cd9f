// ACCELTABLE of the resource compiler: the table's layout (count, code page, then options, key
// and command of each entry), the layer's own table 3841, and the errors of faulty statements.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "settings_ui/resources/layer_ids.h"
#include "tools/rescomp/parser.h"

namespace {

using Bytes = std::vector<uint8_t>;

// TableOf picks out resources of this type.
constexpr uint32_t kAccelTableType = 8;  // RT_ACCELTABLE
// The include directory searched for headers such as pmres.h.
const std::string kPlatformHeaders = std::string(QUORVEX_SOURCE_DIR) + "/platform/os2";

// A script in memory; the files it includes come from the disk (the platform's pmres.h).
std::variant<rescomp::CompiledScript, rescomp::CompileError> Compile(const std::string& script) {
  // The reader serves the in-memory script for "/s/main.rc" and reads any other path from the host
  // disk, so error messages name "/s/main.rc" with the script's own line numbers.
  return rescomp::CompileScript("/s/main.rc",
                                [&](const std::string& path) {
                                  return path == "/s/main.rc" ? std::optional<std::string>(script)
                                                              : rescomp::ReadHostFile(path);
                                },
                                {kPlatformHeaders});
}

// Gives the first accelerator resource with the id; ADD_FAILURE is not fatal, and the empty Bytes
// it returns then fails the caller's comparison as well.
Bytes TableOf(const rescomp::CompiledScript& script, uint32_t id) {
  for (const rescomp::Resource& resource : script.resources)
    if (resource.type == kAccelTableType && resource.id == id) return resource.bytes;
  ADD_FAILURE() << "no accelerator table " << id;
  return {};
}

// Compiles a script and gives its table 1; a compile error is reported with its text and yields
// empty bytes.
Bytes Only(const std::string& script) {
  auto result = Compile(script);
  if (auto* error = std::get_if<rescomp::CompileError>(&result)) {
    ADD_FAILURE() << error->Text();
    return {};
  }
  return TableOf(std::get<rescomp::CompiledScript>(result), 1);
}

// The words of a table: count, code page 850, then (options, key, command) for each entry.
struct Entry {
  uint16_t options;
  uint16_t key;
  uint16_t command;
};
// Builds the expected bytes with each word little-endian: Table({}) is 00 00 52 03, a count of 0
// then 850 = 0x0352.
Bytes Table(const std::vector<Entry>& entries) {
  Bytes bytes;
  auto put = [&](uint16_t word) {
    bytes.push_back(uint8_t(word));
    bytes.push_back(uint8_t(word >> 8));
  };
  put(uint16_t(entries.size()));
  put(850);
  for (const Entry& entry : entries) {
    put(entry.options);
    put(entry.key);
    put(entry.command);
  }
  return bytes;
}

// The option bits of the layout; the virtual keys count from F1 = 0x20.
constexpr uint16_t kChar = 0x01, kVirtualKey = 0x02, kShift = 0x08, kControl = 0x10, kAlt = 0x20;
// F(1) = 0x20, F(2) = 0x21, F(11) = 0x2A.
constexpr uint16_t F(int n) {
  return uint16_t(0x1F + n);
}

// Options may follow the command in any order; a quoted one-character key without options gets
// kChar; a numeric key with CHAR is stored as given; 0xFFFF is the largest command id.
TEST(AccelTableScript, EntriesInTheirLayout) {
  Bytes expected = Table({
      {kVirtualKey, F(2), 101},
      {kVirtualKey | kShift, F(4), 102},
      {kVirtualKey | kControl | kAlt, 0x1B, 103},  // VK_DELETE
      {kChar, 'a', 104},                           // CHAR is the default
      {kChar | kControl, 'B', 0xFFFF},
      {kChar, 0x41, 106},
  });
  EXPECT_EQ(Only("#include \"pmres.h\"\n"
                 "ACCELTABLE 1 LOADONCALL MOVEABLE\nBEGIN\n"
                 "  VK_F2, 101, VIRTUALKEY\n"
                 "  VK_F4, 102, VIRTUALKEY, SHIFT\n"
                 "  VK_DELETE, 103, ALT, VIRTUALKEY, CONTROL\n"
                 "  \"a\", 104\n"
                 "  \"B\", 0xFFFF, CHAR, CONTROL\n"
                 "  0x41, 106, CHAR\n"
                 "END\n"),
            expected);
  // An empty BEGIN END still writes the count and the code page.
  EXPECT_EQ(Only("ACCELTABLE 1 BEGIN END"), Table({}));
}

// Compiles the layer's script from disk; the expected entries follow the script's order, with
// command ids from layer_ids.h.
TEST(AccelTableScript, TheLayersTableHoldsItsThirteenKeys) {
  auto result = rescomp::CompileScript(
      std::string(QUORVEX_SOURCE_DIR) + "/settings_ui/resources/layer_resources.rc",
      rescomp::ReadHostFile, {kPlatformHeaders});
  const auto* script = std::get_if<rescomp::CompiledScript>(&result);
  ASSERT_NE(script, nullptr) << std::get<rescomp::CompileError>(result).Text();
  Bytes expected = Table({
      {kVirtualKey, F(2), ID_LAYER_SAVE},
      {kVirtualKey, F(3), ID_LAYER_FIND},
      {kVirtualKey, F(4), ID_LAYER_FIND_NEXT},
      {kVirtualKey | kShift, F(4), ID_LAYER_TILE},
      {kVirtualKey | kShift, F(5), ID_LAYER_CASCADE},
      {kVirtualKey | kControl, F(4), ID_LAYER_CLOSE_WINDOW},
      {kVirtualKey | kControl, F(5), ID_LAYER_RESTORE_WINDOW},
      {kVirtualKey | kControl, F(6), ID_LAYER_NEXT_WINDOW},
      {kVirtualKey | kControl, F(7), ID_LAYER_MOVE_WINDOW},
      {kVirtualKey | kControl, F(8), ID_LAYER_SIZE_WINDOW},
      {kVirtualKey | kControl, F(9), ID_LAYER_MINIMIZE_WINDOW},
      {kVirtualKey | kControl, F(10), ID_LAYER_MAXIMIZE_WINDOW},
      {kVirtualKey | kControl, F(11), ID_LAYER_WINDOW_LIST},
  });
  EXPECT_EQ(TableOf(*script, ID_LAYER_ACCELERATORS), expected);
}

TEST(AccelTableScript, FaultyEntriesNameTheirLine) {
  struct Case {
    const char* what;
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"no BEGIN", "ACCELTABLE 1\n5, 6 END", "/s/main.rc:2: expected BEGIN"},
      {"missing command", "ACCELTABLE 1 BEGIN\n\"a\" END", "/s/main.rc:2: expected ','"},
      {"two-character key", "ACCELTABLE 1 BEGIN\n\"ab\", 5 END",
       "/s/main.rc:2: an accelerator's key string is one character"},
      {"key 0", "ACCELTABLE 1 BEGIN\n0, 5 END", "/s/main.rc:2: key out of range"},
      {"key beyond 16 bits", "ACCELTABLE 1 BEGIN\n0x10000, 5 END",
       "/s/main.rc:2: key out of range"},
      {"command beyond 16 bits", "ACCELTABLE 1 BEGIN\n\"a\",\n65536 END",
       "/s/main.rc:3: command id out of range"},
      {"unknown option", "ACCELTABLE 1 BEGIN\n\"a\", 5, SCANCODE END",
       "/s/main.rc:2: expected CHAR, VIRTUALKEY, SHIFT, CONTROL or ALT"},
      {"both kinds", "ACCELTABLE 1 BEGIN\n\"a\", 5, CHAR, VIRTUALKEY END",
       "/s/main.rc:2: an accelerator is CHAR or VIRTUALKEY, not both"},
      {"undefined key name", "ACCELTABLE 1 BEGIN\nVK_F99, 5, VIRTUALKEY END",
       "/s/main.rc:2: undefined name VK_F99"},
      {"no END", "ACCELTABLE 1 BEGIN\n\"a\", 5\n", "/s/main.rc:3: expected a key"},
  };
  // ASSERT_NE stops the test at the first script that compiles without error.
  for (const Case& c : cases) {
    auto result = Compile(c.script);
    const auto* error = std::get_if<rescomp::CompileError>(&result);
    ASSERT_NE(error, nullptr) << c.what;
    EXPECT_EQ(error->Text(), c.message) << c.what;
  }
}

}  // namespace
