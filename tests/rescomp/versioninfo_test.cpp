// VERSIONINFO of the resource compiler against the format: real version resources of Win32 DLLs
// read by an independent walker, the same resources restated as scripts, and the layout and
// errors of scripts of our own.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "tests/rescomp/version_walker.h"
#include "tools/rescomp/parser.h"

namespace {

using Bytes = std::vector<uint8_t>;
using version_walk::Block;

// Reads the whole fixture as bytes. A file that cannot be opened gives an empty vector instead of
// an error, so a missing fixture shows up only in the checks that follow.
Bytes FixtureBytes(const std::string& name) {
  std::ifstream file(std::string(QUORVEX_FIXTURES_DIR) + "/versioninfo/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

// Every file the fixture folder's manifest names.
std::vector<std::string> FixtureNames() {
  std::ifstream manifest(std::string(QUORVEX_FIXTURES_DIR) + "/versioninfo/MANIFEST.tsv");
  std::vector<std::string> names;
  std::string line;
  // The manifest's first line holds column titles, so it is read and dropped before the loop.
  std::getline(manifest, line);  // column titles
  while (std::getline(manifest, line))
    if (!line.empty()) names.push_back(line.substr(0, line.find('\t')));
  return names;
}

std::variant<Block, std::string> WalkFixture(const std::string& name) {
  return version_walk::Walk(FixtureBytes(name));
}

// The script compiled from memory; the bytes of its RCDATA 1, or the compiler's error text.
std::variant<Bytes, std::string> CompileVersionInfo(const std::string& script) {
  // The reader resolves only the script's own path. Any other path, such as one named by an
  // #include, comes back as nullopt.
  auto result = rescomp::CompileScript("/s/version.rc", [&](const std::string& path) {
    return path == "/s/version.rc" ? std::optional<std::string>(script) : std::nullopt;
  });
  // A compile failure is returned as its text, which begins with the file name and line, so
  // callers can match the message.
  if (const auto* error = std::get_if<rescomp::CompileError>(&result)) return error->Text();
  // The VERSIONINFO statement's resource is looked up as type 9, id 1, the same pair the
  // duplicate-resource error names. Other resources in the script, such as an RCDATA 2, are passed
  // over.
  for (const rescomp::Resource& resource : std::get<rescomp::CompiledScript>(result).resources)
    if (resource.type == 9 && resource.id == 1) return resource.bytes;
  return std::string("no RCDATA 1");
}

// Compiles and walks in one step, for tests that only look at the tree. Each failure is recorded
// with ADD_FAILURE and an empty Block is returned, so the test goes on and its later checks on the
// tree fail too.
Block WalkCompiled(const std::string& script) {
  auto bytes = CompileVersionInfo(script);
  if (const auto* error = std::get_if<std::string>(&bytes)) {
    ADD_FAILURE() << "compiling: " << *error;
    return {};
  }
  auto walked = version_walk::Walk(std::get<Bytes>(bytes));
  if (const auto* error = std::get_if<std::string>(&walked)) {
    ADD_FAILURE() << "walking: " << *error;
    return {};
  }
  return std::get<Block>(walked);
}

TEST(VersionWalker, ReadsEveryRealResource) {
  struct Case {
    std::string file;
    std::string key;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"wine-npmshtml.res", "MIMEType", "application/x-oleobject"},
      {"wine-comctl32.res", "ProductVersion", "5.81"},
      {"libgpg-error-0.res", "LegalCopyright", "Copyright \xC2\xA9 2022 g10 Code GmbH"},
  };
  std::vector<std::string> names = FixtureNames();
  // The manifest must list at least as many files as the cases name, so an empty or unreadable
  // manifest cannot pass the first loop with nothing checked.
  ASSERT_GE(names.size(), cases.size());
  for (const std::string& name : names) {
    auto walked = WalkFixture(name);
    ASSERT_TRUE(std::holds_alternative<Block>(walked))
        << "[" << name << "] " << std::get<std::string>(walked);
    const Block& root = std::get<Block>(walked);
    ASSERT_FALSE(root.children.empty()) << "[" << name << "]";
    // Every real fixture is expected to put StringFileInfo first among the root's children.
    EXPECT_EQ(root.children[0].key, "StringFileInfo") << "[" << name << "]";
    EXPECT_FALSE(version_walk::Strings(root).empty()) << "[" << name << "]";
  }
  for (const Case& c : cases) {
    auto walked = WalkFixture(c.file);
    ASSERT_TRUE(std::holds_alternative<Block>(walked)) << "[" << c.file << "]";
    // operator[] inserts an empty string for a key the tables lack, so a missing key fails as a
    // mismatch rather than throwing.
    EXPECT_EQ(version_walk::Strings(std::get<Block>(walked))[c.key], c.text)
        << "[" << c.file << "]";
  }
}

// One 16-bit word of wine-npmshtml.res changed; offsets from its own bytes: root at 0,
// its key's padding at 0x26, the fixed info at 0x28, StringFileInfo at 0x5C, CompanyName at
// 0x98 (76 bytes), Translation at 0x398 (36 bytes, a 4-byte value at 0x3B8).
TEST(VersionWalker, RefusesDamagedCopies) {
  struct Case {
    size_t offset;
    uint16_t word;
    std::string reason;
  };
  // Worked through the offsets above. At 0 the root's length becomes 0x03C0, which is 960, past
  // the 956-byte file. At 0x5C StringFileInfo's length becomes 0, less than the 6-byte header.
  // 0x9C is CompanyName's third header word, its type. 0x98 + 76 - 2 is CompanyName's last word,
  // its NUL, which is replaced by 'x'. At 0x398 Translation's length becomes 35, one byte short of
  // the 4-byte value ending at 0x3BC.
  const std::vector<Case> cases = {
      {0x00, 0x03C0, "runs past its parent"},
      {0x26, 0x0001, "padding not zero"},
      {0x28, 0x0000, "signature"},
      {0x5C, 0x0000, "shorter than a header"},
      {0x9C, 0x0002, "type neither"},
      {0x98 + 76 - 2, 'x', "without its NUL"},
      {0x398, 35, "value runs past the block"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Each case reloads the fixture, so exactly one word differs from the real bytes.
    Bytes bytes = FixtureBytes("wine-npmshtml.res");
    // The offsets in the cases hold only for this exact file. A changed fixture fails here instead
    // of having the wrong word damaged.
    ASSERT_EQ(bytes.size(), 956u);
    // The word is stored low byte first, the byte order of the resource's header words.
    bytes[cases[i].offset] = uint8_t(cases[i].word);
    bytes[cases[i].offset + 1] = uint8_t(cases[i].word >> 8);
    auto walked = version_walk::Walk(bytes);
    ASSERT_TRUE(std::holds_alternative<std::string>(walked)) << "[case " << i << "] walked";
    EXPECT_NE(std::get<std::string>(walked).find(cases[i].reason), std::string::npos)
        << "[case " << i << "] got " << std::get<std::string>(walked) << " want "
        << cases[i].reason;
  }
}

// Blocks that hold only blocks are written with type 1 by some compilers and 0 by others; that
// word is the one difference allowed.
void ExpectSameTree(const Block& ours, const Block& theirs, const std::string& path) {
  // here names the block by its path of keys, such as /VS_VERSION_INFO/StringFileInfo, so a
  // failure says which block differs.
  std::string here = path + "/" + theirs.key;
  EXPECT_EQ(ours.key, theirs.key) << here;
  EXPECT_EQ(ours.length, theirs.length) << here;
  EXPECT_EQ(ours.valueLength, theirs.valueLength) << here;
  // The type word is compared only for leaves, which leaves the container type as the one allowed
  // difference.
  if (theirs.children.empty()) {
    EXPECT_EQ(ours.type, theirs.type) << here;
  }
  EXPECT_EQ(ours.value, theirs.value) << here;
  // ASSERT returns from this call only. Unequal child counts stop the descent into this block,
  // while its sibling blocks are still compared.
  ASSERT_EQ(ours.children.size(), theirs.children.size()) << here;
  for (size_t i = 0; i < theirs.children.size(); ++i)
    ExpectSameTree(ours.children[i], theirs.children[i], here);
}

TEST(VersionInfoStatement, RestatesRealResources) {
  struct Case {
    std::string file;
    std::string script;
    bool sameBytes;  // the fixture's compiler writes blocks with type 1, as ours does
  };
  // The second script leaves out FILEFLAGS, FILEOS and the other statements and gives
  // PRODUCTVERSION only two parts. It therefore also checks that omitted statements and missing
  // parts give the same values as the fixture.
  const std::vector<Case> cases = {
      {"libgpg-error-0.res",
       "VERSIONINFO 1\n"
       "FILEVERSION 1,46,0,859\n"
       "PRODUCTVERSION 1,46,0,859\n"
       "FILEFLAGSMASK 0x3f\n"
       "FILEFLAGS 0x20\n"
       "FILEOS 0x40004\n"
       "FILETYPE 1\n"
       "BEGIN\n"
       "  BLOCK \"StringFileInfo\"\n"
       "  BEGIN\n"
       "    BLOCK \"040904b0\"\n"
       "    BEGIN\n"
       "      VALUE \"Comments\", \"Provided under the terms of the GNU Lesser General Public "
       "License.\"\n"
       "      VALUE \"CompanyName\", \"g10 Code GmbH\"\n"
       "      VALUE \"FileDescription\", \"libgpg-error - Common error codes\"\n"
       "      VALUE \"FileVersion\", \"33.33.1.000035b\"\n"
       "      VALUE \"InternalName\", \"libgpg-error\"\n"
       "      VALUE \"LegalCopyright\", \"Copyright \xC2\xA9 2022 g10 Code GmbH\"\n"
       "      VALUE \"LegalTrademarks\", \"\"\n"
       "      VALUE \"OriginalFilename\", \"libgpg-error.dll\"\n"
       "      VALUE \"PrivateBuild\", \"\"\n"
       "      VALUE \"ProductName\", \"libgpg-error\"\n"
       "      VALUE \"ProductVersion\", \"1.46\"\n"
       "      VALUE \"SpecialBuild\", \"<none>\"\n"
       "    END\n"
       "  END\n"
       "END\n",
       true},
      {"wine-npmshtml.res",
       "VERSIONINFO 1\n"
       "FILEVERSION 10,0,0,0\n"
       "PRODUCTVERSION 1,0\n"
       "FILEFLAGSMASK 0x3F\n"
       "FILETYPE 2\n"
       "BEGIN\n"
       "  BLOCK \"StringFileInfo\" BEGIN BLOCK \"040904E4\" BEGIN\n"
       "    VALUE \"CompanyName\", \"Microsoft Corporation\"\n"
       "    VALUE \"FileDescription\", \"Wine ActiveX plugin\"\n"
       "    VALUE \"FileVersion\", \"10.0.0.0\"\n"
       "    VALUE \"InternalName\", \"\"\n"
       "    VALUE \"LegalCopyright\", \"Copyright (c) 1993-2023 the Wine project authors "
       "(see the file AUTHORS for a complete list)\"\n"
       "    VALUE \"OriginalFilename\", \"npmshtml.dll\"\n"
       "    VALUE \"ProductName\", \"Wine\"\n"
       "    VALUE \"ProductVersion\", \"1.0\"\n"
       "    VALUE \"OLESelfRegister\", \"\"\n"
       "    VALUE \"MIMEType\", \"application/x-oleobject\"\n"
       "  END END\n"
       "  BLOCK \"VarFileInfo\" BEGIN VALUE \"Translation\", 0x0409, 0x04E4 END\n"
       "END\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto compiled = CompileVersionInfo(c.script);
    ASSERT_TRUE(std::holds_alternative<Bytes>(compiled)) << std::get<std::string>(compiled);
    const Bytes& ours = std::get<Bytes>(compiled);
    Bytes theirs = FixtureBytes(c.file);
    // Byte-for-byte equality is demanded only where the fixture's compiler also writes container
    // blocks with type 1. Otherwise only the trees are compared below.
    if (c.sameBytes) {
      EXPECT_EQ(ours, theirs);
    }
    auto oursWalked = version_walk::Walk(ours);
    auto theirsWalked = version_walk::Walk(theirs);
    ASSERT_TRUE(std::holds_alternative<Block>(oursWalked)) << std::get<std::string>(oursWalked);
    ASSERT_TRUE(std::holds_alternative<Block>(theirsWalked));
    // Even when the bytes may differ, the sizes must match, since the type word is the only
    // allowed difference and it changes no length.
    EXPECT_EQ(ours.size(), theirs.size());
    ExpectSameTree(std::get<Block>(oursWalked), std::get<Block>(theirsWalked), "");
  }
}

TEST(VersionInfoStatement, EmptyResourceIsRootAndFixedInfo) {
  auto compiled = CompileVersionInfo("VERSIONINFO 1 BEGIN END");
  ASSERT_TRUE(std::holds_alternative<Bytes>(compiled)) << std::get<std::string>(compiled);
  // Header 6, "VS_VERSION_INFO" and NUL 32, padding 2, VS_FIXEDFILEINFO 52.
  EXPECT_EQ(std::get<Bytes>(compiled).size(), 92u);
  Block root = WalkCompiled("VERSIONINFO 1 BEGIN END");
  EXPECT_EQ(root.length, 92);
  EXPECT_TRUE(root.children.empty());
  // The loop starts after kSignature and kStructureVersion, the two fields not expected to be zero
  // in an empty resource.
  for (int field = version_walk::kFileVersionHigh; field <= version_walk::kFileDateLow; ++field)
    EXPECT_EQ(version_walk::Fixed(root, version_walk::FixedField(field)), 0u) << field;
}

TEST(VersionInfoStatement, FixedInfoTreeAndValues) {
  // The #define checks that a macro is expanded in a fixed-info statement. The trailing RCDATA 2
  // checks that another resource does not disturb the lookup of RCDATA 1.
  Block root = WalkCompiled(
      "#define VFT_DLL 2\n"
      "VERSIONINFO 1\n"
      "FILEVERSION 1,0,2,0\n"
      "PRODUCTVERSION 3,4,5,6\n"
      "FILEFLAGSMASK 0x3F FILEFLAGS 1 FILEOS 0x40004 FILETYPE VFT_DLL FILESUBTYPE 7\n"
      "BEGIN\n"
      "  BLOCK \"StringFileInfo\" BEGIN BLOCK \"040904E4\" BEGIN\n"
      "    VALUE \"ProductVersion\", \"1.0.2.0\"\n"
      "    VALUE \"MIMEType\", \"application/x-quorvex-stream\"\n"
      "    VALUE \"Comments\", \"Gr\xC3\xBC\xC3\x9F\x65 \xF0\x9D\x84\x9E\"\n"
      "  END END\n"
      "  BLOCK \"VarFileInfo\" BEGIN VALUE \"Translation\", 0x0409, 0x04E4 END\n"
      "  VALUE \"Numbers\", 0x12345678L, 9\n"
      "END\n"
      "RCDATA 2 BEGIN 7 END\n");
  using version_walk::Fixed;
  // Each version is split into two 32-bit halves of 16-bit parts. FILEVERSION 1,0,2,0 gives high 1
  // << 16 | 0 = 0x00010000 and low 2 << 16 | 0 = 0x00020000.
  EXPECT_EQ(Fixed(root, version_walk::kFileVersionHigh), 0x00010000u);
  EXPECT_EQ(Fixed(root, version_walk::kFileVersionLow), 0x00020000u);
  EXPECT_EQ(Fixed(root, version_walk::kProductVersionHigh), 0x00030004u);
  EXPECT_EQ(Fixed(root, version_walk::kProductVersionLow), 0x00050006u);
  EXPECT_EQ(Fixed(root, version_walk::kFileFlagsMask), 0x3Fu);
  EXPECT_EQ(Fixed(root, version_walk::kFileFlags), 1u);
  EXPECT_EQ(Fixed(root, version_walk::kFileOs), 0x40004u);
  EXPECT_EQ(Fixed(root, version_walk::kFileType), 2u);
  EXPECT_EQ(Fixed(root, version_walk::kFileSubtype), 7u);
  // There are three children in script order: StringFileInfo, VarFileInfo and the root-level VALUE
  // "Numbers".
  ASSERT_EQ(root.children.size(), 3u);
  EXPECT_EQ(root.children[0].key, "StringFileInfo");
  ASSERT_EQ(root.children[0].children.size(), 1u);
  EXPECT_EQ(root.children[0].children[0].key, "040904E4");
  std::map<std::string, std::string> strings = {
      {"ProductVersion", "1.0.2.0"},
      {"MIMEType", "application/x-quorvex-stream"},
      {"Comments", "Gr\xC3\xBC\xC3\x9F\x65 \xF0\x9D\x84\x9E"}};
  EXPECT_EQ(version_walk::Strings(root), strings);
  // "Grüße 𝄞": the last character as a surrogate pair, then the NUL; 9 units in all.
  const Block& comments = root.children[0].children[0].children[2];
  // A text value's valueLength counts 16-bit units, not bytes, unlike the numeric values below.
  EXPECT_EQ(comments.valueLength, 9);
  // Type 1 marks a text value. Translation below, which holds numbers, has type 0.
  EXPECT_EQ(comments.type, 1);
  // Only the tail is checked, the part where the conversion from UTF-8 needs a surrogate pair.
  Bytes tail(comments.value.end() - 6, comments.value.end());
  EXPECT_EQ(tail, (Bytes{0x34, 0xD8, 0x1E, 0xDD, 0x00, 0x00}));
  const Block& translation = root.children[1].children.at(0);
  EXPECT_EQ(translation.key, "Translation");
  EXPECT_EQ(translation.type, 0);
  // A numeric value's valueLength counts bytes: two 16-bit numbers make 4.
  EXPECT_EQ(translation.valueLength, 4);
  EXPECT_EQ(translation.value, (Bytes{0x09, 0x04, 0xE4, 0x04}));
  const Block& numbers = root.children[2];
  // The L suffix makes 0x12345678 a 32-bit number of 4 bytes, while 9 stays a 16-bit number of 2,
  // giving 6 bytes. Each number is stored low byte first.
  EXPECT_EQ(numbers.valueLength, 6);
  EXPECT_EQ(numbers.value, (Bytes{0x78, 0x56, 0x34, 0x12, 0x09, 0x00}));
}

// A Win32 resource compiler reads "1 VERSIONINFO"; the same script must give the same bytes here.
TEST(VersionInfoStatement, IdFirstOrderOfWin32ScriptsGivesTheSameResource) {
  // The same body follows both headers, so any difference in bytes can come only from the order of
  // id and keyword.
  const std::string body =
      "FILEVERSION 1,0,2,0\nFILEOS 0x40004\nBEGIN BLOCK \"StringFileInfo\" BEGIN BLOCK "
      "\"040904E4\" BEGIN VALUE \"MIMEType\", \"a/b\" END END END\n";
  auto keywordFirst = CompileVersionInfo("VERSIONINFO 1\n" + body);
  auto idFirst = CompileVersionInfo("1 VERSIONINFO\n" + body);
  ASSERT_TRUE(std::holds_alternative<Bytes>(idFirst)) << std::get<std::string>(idFirst);
  ASSERT_TRUE(std::holds_alternative<Bytes>(keywordFirst));
  EXPECT_EQ(std::get<Bytes>(idFirst), std::get<Bytes>(keywordFirst));
}

TEST(VersionInfoStatement, ScriptErrors) {
  struct Case {
    std::string script;
    std::string error;  // "file:line: message" begins with this after the file name
  };
  // 70000 and 0x10000 exceed 65535, the largest 16-bit value. In the last case the string of 33000
  // characters takes 66000 bytes as UTF-16, more than its block's 16-bit length word can hold.
  const std::vector<Case> cases = {
      {"VERSIONINFO 1\nFILEVERSION 1,2,3,4,5\nBEGIN END", ":2: a version has at most four parts"},
      {"VERSIONINFO 1\nFILEVERSION 70000\nBEGIN END", ":2: version part does not fit in 16 bits"},
      {"VERSIONINFO 1\nFILEDATE 1\nBEGIN END", ":2: expected a fixed-info statement or BEGIN"},
      {"VERSIONINFO 1 BEGIN\nVALUE \"A\", \"x\", 1 END", ":2: a text value is one string"},
      {"VERSIONINFO 1 BEGIN\nVALUE \"A\", 1, \"x\" END", ":2: a value holds one string or numbers"},
      {"VERSIONINFO 1 BEGIN\nVALUE \"A\", 0x10000 END", ":2: number does not fit in 16 bits"},
      {"VERSIONINFO 1 BEGIN\nBLOCK \"A\" VALUE \"B\", 1 END END", ":2: expected BEGIN"},
      {"VERSIONINFO 1 BEGIN\nVALUE \"A\" END", ":2: expected ',' after name"},
      {"VERSIONINFO 1 BEGIN\nVALUE \"\\xff\", 1 END", ":2: name is not UTF-8"},
      {"VERSIONINFO 1 BEGIN\nVALUE A, 1 END", ":2: expected a quoted name"},
      {"VERSIONINFO 1 BEGIN\nBLOCK \"A\" BEGIN", ":2: expected BLOCK, VALUE or END"},
      {"VERSIONINFO 1 BEGIN END\nVERSIONINFO 1 BEGIN END", ":2: duplicate resource type 9 id 1"},
      {"VERSIONINFO 1 BEGIN END\n1 VERSIONINFO BEGIN END", ":2: duplicate resource type 9 id 1"},
      {"1\nRCDATA BEGIN END", ":2: expected VERSIONINFO after a resource id"},
      {"\n70000 VERSIONINFO BEGIN END", ":2: resource id out of range"},
      {"VERSIONINFO 1 BEGIN\nVALUE \"A\", \"" + std::string(33000, 'x') + "\" END",
       ":2: version block longer than 65535 bytes"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    auto compiled = CompileVersionInfo(cases[i].script);
    ASSERT_TRUE(std::holds_alternative<std::string>(compiled)) << "[case " << i << "] compiled";
    // Each message starts with the path given to CompileScript and then ":line:". Only a prefix as
    // long as the expected text is compared, so the message may continue past it.
    std::string want = "/s/version.rc" + cases[i].error;
    EXPECT_EQ(std::get<std::string>(compiled).substr(0, want.size()), want)
        << "[case " << i << "] got " << std::get<std::string>(compiled);
  }
}

}  // namespace
