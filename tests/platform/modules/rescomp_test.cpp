// The resource compiler: scripts and the bytes they must give, scripts and the errors they must
// give, and the program's files and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/rescomp/parser.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One resource a compiled script must produce, compared field by field against the compiler's
// results at the same index.
struct ExpectedResource {
  uint32_t type;
  uint32_t id;
  Bytes bytes;
};

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// Concatenates the parts in order: Join({Text("<"), blob, Text(">")}) gives '<', 'b', 0, 'b', '>'.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// An OS/2 string bundle: code page 850, then 16 entries of length byte (text + NUL), text, NUL.
Bytes Bundle(const std::map<size_t, std::string>& texts) {
  Bytes bundle = {0x52, 0x03};
  for (size_t slot = 0; slot < 16; ++slot) {
    auto found = texts.find(slot);
    std::string text = found != texts.end() ? found->second : "";
    // The length byte counts the NUL, so an empty slot is 1 followed by 0, and an all-empty bundle
    // is 2 + 16 * 2 = 34 bytes.
    bundle.push_back(uint8_t(text.size() + 1));
    bundle.insert(bundle.end(), text.begin(), text.end());
    bundle.push_back(0);
  }
  return bundle;
}

const char* kScript = "/s/main.rc";

// The script under test plus a few files it may name.
std::variant<rescomp::CompiledScript, rescomp::CompileError> Compile(
    const std::string& script, std::map<std::string, std::string> extraFiles = {}) {
  // An in-memory file system: ids.h defines ID_A as 10 and ID_B as 0x0203, and blob.bin holds
  // three bytes with a NUL in the middle, which the explicit length of 3 keeps.
  std::map<std::string, std::string> files = {
      {kScript, script},
      {"/s/ids.h", "#pragma once\n#define ID_A 10\n#define ID_B 0x0203\n"},
      {"/s/data/blob.bin", std::string("b\0b", 3)},
  };
  // std::map::merge leaves a key already present in files untouched, so extra files can add paths
  // but never replace the script, ids.h or blob.bin.
  files.merge(extraFiles);
  // The reader returns nullopt for an unknown path; the missing-file and missing-include cases
  // expect the compiler to turn that into a "cannot read file" error.
  return rescomp::CompileScript(kScript, [&](const std::string& path) {
    auto found = files.find(path);
    return found != files.end() ? std::optional<std::string>(found->second) : std::nullopt;
  });
}

struct ScriptCase {
  const char* description;
  std::string script;
  std::vector<ExpectedResource> expected;
};

TEST(RescompTest, ScriptsCompileToTheBytesOfTheirFormat) {
  const Bytes blob = {'b', 0, 'b'};
  // Resources are compared by index in the compiler's order: the bitmap case expects type 2 ids 5
  // and 7 before type 256 id 6, although the script defines 6 between them, so results come sorted
  // by type, then id. In the string table, ids 0 and 15 both fall in bundle 1 (id / 16 + 1), while
  // id 32 opens bundle 3 even with an empty text, so its bytes equal an all-empty bundle.
  const std::vector<ScriptCase> cases = {
      {"numbers are little-endian words, with L long words",
       "RCDATA 1 BEGIN 1, 0x1234, 0x12345678L, 65535 END",
       {{9, 1, {0x01, 0x00, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF}}}},
      {"strings take C escapes and get no implied NUL",
       R"(RCDATA 2 BEGIN "a\tb\n\\\"\x41\101\0" END)",
       {{9, 2, {'a', 0x09, 'b', 0x0A, '\\', '"', 'A', 'A', 0x00}}}},
      {"files are named relative to the script",
       "RCDATA 3 BEGIN \"<\", FILE \"data/blob.bin\", \">\" END\nRCDATA 4 \"data\\\\blob.bin\"",
       {{9, 3, Join({Text("<"), blob, Text(">")})}, {9, 4, blob}}},
      {"resource types by number or RT_ name; bitmaps",
       "RESOURCE RT_BITMAP 5 \"data/blob.bin\"\nRESOURCE 0x100 6 \"data/blob.bin\"\n"
       "BITMAP 7 \"data/blob.bin\"",
       {{2, 5, blob}, {2, 7, blob}, {256, 6, blob}}},
      {"names defined in an included file; comments",
       "#include \"ids.h\"\n/* block\n comment */ RCDATA ID_A BEGIN ID_B END // trailing",
       {{9, 10, {0x03, 0x02}}}},
      {"string tables become bundles of sixteen",
       "STRINGTABLE BEGIN\n 0, \"zero\"\n 15 \"fifteen\"\n 32, \"\"\nEND",
       {{5, 1, Bundle({{0, "zero"}, {15, "fifteen"}})}, {5, 3, Bundle({})}}},
      {"empty data", "RCDATA 8 BEGIN END", {{9, 8, {}}}},
  };
  for (const ScriptCase& test : cases) {
    auto result = Compile(test.script);
    const auto* error = std::get_if<rescomp::CompileError>(&result);
    // The streamed message is only evaluated when the assertion fails, that is when error is
    // non-null, so error->Text() is never reached through a null pointer.
    ASSERT_EQ(error, nullptr) << test.description << ": " << error->Text();
    const auto& resources = std::get<rescomp::CompiledScript>(result).resources;
    ASSERT_EQ(resources.size(), test.expected.size()) << test.description;
    for (size_t i = 0; i < resources.size(); ++i) {
      EXPECT_EQ(resources[i].type, test.expected[i].type) << test.description << " #" << i;
      EXPECT_EQ(resources[i].id, test.expected[i].id) << test.description << " #" << i;
      EXPECT_EQ(resources[i].bytes, test.expected[i].bytes) << test.description << " #" << i;
    }
  }
}

struct ErrorCase {
  const char* description;
  std::string script;
  std::string message;
};

TEST(RescompTest, FaultyScriptsNameFileLineAndProblem) {
  const std::vector<ErrorCase> cases = {
      {"help tables are not compiled", "HELPTABLE 1 BEGIN END",
       "/s/main.rc:1: unsupported statement HELPTABLE"},
      {"a dialog template holds a DIALOG", "\nDLGTEMPLATE 1 BEGIN END",
       "/s/main.rc:2: expected DIALOG"},
      {"word too large", "RCDATA 1 BEGIN 70000 END",
       "/s/main.rc:1: number does not fit in 16 bits; write it with L for 32 bits"},
      {"malformed number", "RCDATA 1 BEGIN 12ab END", "/s/main.rc:1: malformed number"},
      {"unterminated string", "RCDATA 1 BEGIN \"abc\nEND", "/s/main.rc:1: unterminated string"},
      {"unknown escape", R"(RCDATA 1 BEGIN "\q" END)", R"(/s/main.rc:1: unknown escape \q)"},
      {"missing comma", "RCDATA 1 BEGIN 1 2 END", "/s/main.rc:1: expected ',' or END"},
      {"comma before END", "RCDATA 1 BEGIN 1, END", "/s/main.rc:1: expected an item before END"},
      {"undefined name", "RCDATA X BEGIN END", "/s/main.rc:1: undefined name X"},
      {"id out of range", "RCDATA 65536 BEGIN END", "/s/main.rc:1: resource id out of range"},
      {"missing data file", "\n\nRCDATA 1 \"missing.bin\"",
       "/s/main.rc:3: cannot read file 'missing.bin'"},
      {"missing include", "#include \"missing.h\"", "/s/main.rc:1: cannot read file 'missing.h'"},
      {"error inside an included file", "#include \"bad.h\"", "/s/bad.h:2: #define needs a value"},
      {"duplicate resource", "RCDATA 1 BEGIN END\nRCDATA 1 \"data/blob.bin\"",
       "/s/main.rc:2: duplicate resource type 9 id 1"},
      {"string bundle clashing with a resource",
       "RESOURCE RT_STRING 1 \"data/blob.bin\"\nSTRINGTABLE BEGIN 3 \"x\" END",
       "/s/main.rc:2: duplicate resource type 5 id 1"},
      {"duplicate string", "STRINGTABLE BEGIN\n1 \"a\"\n1 \"b\"\nEND",
       "/s/main.rc:3: duplicate string id 1"},
      {"string too long", "STRINGTABLE BEGIN 1 \"" + std::string(255, 'x') + "\" END",
       "/s/main.rc:1: string longer than 254 bytes"},
      {"redefinition", "#define A 1\n#define A 2", "/s/main.rc:2: A redefined"},
      {"unterminated comment", "RCDATA 1 BEGIN END\n/* never closed",
       "/s/main.rc:2: unterminated comment"},
      {"unsupported directive", "#if 1", "/s/main.rc:1: unsupported directive #if"},
      {"script including itself", "#include \"main.rc\"",
       "/s/main.rc:1: includes nested too deeply"},
  };
  for (const ErrorCase& test : cases) {
    auto result = Compile(test.script, {{"/s/bad.h", "// ids\n#define A\nRCDATA 1 BEGIN END\n"}});
    const auto* error = std::get_if<rescomp::CompileError>(&result);
    // ASSERT returns from the test before the next line dereferences a null error when a faulty
    // script compiles.
    ASSERT_NE(error, nullptr) << test.description;
    EXPECT_EQ(error->Text(), test.message) << test.description;
  }
}

// Runs the program; its exit status.
int RunRescomp(const std::string& arguments, const std::string& errorFile) {
  // RESCOMP_PATH comes from the build; stderr goes into errorFile so the test can compare the
  // exact message.
  std::string command = std::string(RESCOMP_PATH) + " " + arguments + " 2>" + errorFile;
  int status = std::system(command.c_str());
  // A process ended by a signal yields -1, which matches neither the 0 nor the 1 the test expects.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RescompTest, ProgramWritesTheTableAndTheDependenciesOrFailsWithTheMessage) {
  testing_support::TempDir directory;
  directory.Write("ids.h", "#define ID 5\n");
  directory.Write("data.bin", "xy");
  std::string script =
      directory.Write("good.rc", "#include \"ids.h\"\nRCDATA ID BEGIN FILE \"data.bin\" END\n");
  std::string output = directory.File("out.cpp");
  std::string errors = directory.File("errors.txt");
  ASSERT_EQ(RunRescomp(script + " -o " + output + " -d " + output + ".d", errors), 0);
  std::string source = directory.Read("out.cpp");
  EXPECT_NE(source.find("Os2ModuleResources[]"), std::string::npos) << source;
  // The table entry for type 9, id 5 from ID in ids.h, and size 2 for the two bytes "xy".
  EXPECT_NE(source.find("{9, 5, 2, kResource0}"), std::string::npos) << source;
  // The dependency file names the output as target, then the script, the header it includes and
  // the data file, one per line joined by backslash continuations.
  EXPECT_EQ(directory.Read("out.cpp.d"), output + ": \\\n  " + script + " \\\n  " +
                                             directory.File("ids.h") + " \\\n  " +
                                             directory.File("data.bin") + "\n");

  std::string bad = directory.Write("bad.rc", "RCDATA 1 BEGIN END\nHELPTABLE 2 BEGIN END\n");
  EXPECT_EQ(RunRescomp(bad + " -o " + directory.File("bad.cpp"), errors), 1);
  EXPECT_EQ(directory.Read("errors.txt"), bad + ":2: unsupported statement HELPTABLE\n");

  // Without -o the program prints its usage line and exits with 1.
  EXPECT_EQ(RunRescomp(script, errors), 1);
  EXPECT_EQ(directory.Read("errors.txt"), "usage: rescomp SCRIPT -o OUTPUT.cpp [-d DEPFILE]\n");
}

}  // namespace
