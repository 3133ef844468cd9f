// The PE reader: exports and the version resource of a built image and of real files, and the
// refusal of every header or table that runs outside the file or contradicts itself.
#include "platform/posix/pe_image.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/modules/pe_image_builder.h"

namespace {

using os2host::PeExport;
using os2host::PeImage;
using os2host::PeMachine;
using os2host::PeRefusal;
using pe_fixture::BuildImage;
using pe_fixture::FileOffset;
using testing::UnorderedElementsAre;

// Reads the whole fixture in binary; a missing file is reported by the expectation but still
// yields an empty vector, which the reader then gets to refuse.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << path;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string Fixture(const std::string& name) {
  return std::string(QUORVEX_FIXTURES_DIR) + "/" + name;
}

// The ordinal is cast because the test passes plain int literals against the unsigned field; an
// export without a name matches only an empty string.
MATCHER_P2(IsExport, ordinal, name, "") {
  return arg.ordinal == uint32_t(ordinal) && arg.name == name;
}

// Thirty bytes that the reader must hand back verbatim as the RT_VERSION 1 data; nothing here
// parses them.
const std::string kVersion = "a version resource stands here";

TEST(PeImageTest, BuiltDllGivesItsExportsAndVersionResource) {
  // Both forms carry the same tables: only the machine (0x8664 or 0x014C), the optional header
  // magic and the 112- or 96-byte start of the data directories differ.
  for (bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "PE32+" : "PE32");
    auto read = PeImage::Read(BuildImage(kVersion, {.wide = wide}));
    ASSERT_TRUE(std::holds_alternative<PeImage>(read)) << std::get<PeRefusal>(read).reason;
    const PeImage& image = std::get<PeImage>(read);
    EXPECT_EQ(image.Machine(), wide ? PeMachine::kX86_64 : PeMachine::kI386);
    // Ordinals are the base 1 plus the function index; the name-ordinal entries 0 and 2 give the
    // names to ordinals 1 and 3, leaving index 1 as ordinal 2 with no name.
    EXPECT_THAT(image.Exports(), UnorderedElementsAre(IsExport(1, "NP_Initialize"), IsExport(2, ""),
                                                      IsExport(3, "NP_Shutdown")));
    ASSERT_NE(image.FindExport("NP_Shutdown"), nullptr);
    EXPECT_EQ(image.FindExport("NP_Shutdown")->ordinal, 3u);
    EXPECT_EQ(image.FindExport("np_shutdown"), nullptr);  // export names are exact
    EXPECT_EQ(image.FindExport("NP_GetEntryPoints"), nullptr);
    ASSERT_NE(image.FindExport(1u), nullptr);
    EXPECT_EQ(image.FindExport(1u)->name, "NP_Initialize");
    ASSERT_NE(image.FindExport(2u), nullptr);
    EXPECT_EQ(image.FindExport(2u)->name, "");
    // Base 1 with three functions covers ordinals 1 to 3 only.
    EXPECT_EQ(image.FindExport(4u), nullptr);
    EXPECT_EQ(std::string(image.VersionResource().begin(), image.VersionResource().end()),
              kVersion);
  }
}

TEST(PeImageTest, TablesThatAreAbsentReadAsEmpty) {
  std::vector<uint8_t> bytes = BuildImage(kVersion);
  // Only the export and resource directories' entries: the count says there are none.
  pe_fixture::Put(bytes, pe_fixture::kOptionalHeader + 108, 0, 4);
  auto read = PeImage::Read(bytes);
  ASSERT_TRUE(std::holds_alternative<PeImage>(read)) << std::get<PeRefusal>(read).reason;
  EXPECT_TRUE(std::get<PeImage>(read).Exports().empty());
  EXPECT_TRUE(std::get<PeImage>(read).VersionResource().empty());

  // A tree without a version type: the icon group's type becomes 16's neighbour.
  bytes = BuildImage(kVersion);
  // Offset 24 is the id of the root's second type entry; turning 16 into 17 keeps 14 before it, so
  // only the version lookup changes.
  pe_fixture::Put(bytes, FileOffset(pe_fixture::kResourceTree) + 24, 17, 4);
  read = PeImage::Read(bytes);
  ASSERT_TRUE(std::holds_alternative<PeImage>(read)) << std::get<PeRefusal>(read).reason;
  EXPECT_TRUE(std::get<PeImage>(read).VersionResource().empty());
  EXPECT_EQ(std::get<PeImage>(read).Exports().size(), 3u);
}

// One field to overwrite: the little-endian value at the file offset over width bytes, and the
// refusal kind it must bring.
struct DamageCase {
  const char* name;
  uint32_t offset;
  uint32_t value;
  size_t width;
  PeRefusal::Kind expected;
};

TEST(PeImageTest, EachDamagedFieldRefusesTheWholeImage) {
  using Kind = PeRefusal::Kind;
  using namespace pe_fixture;
  const uint32_t exports = FileOffset(kExportDirectory);
  const uint32_t tree = FileOffset(kResourceTree);
  // The section header follows the 240-byte PE32+ optional header, so section + 20 is the
  // section's raw-data file offset.
  const uint32_t section = kOptionalHeader + 112 + 16 * 8;
  // Worked sizes behind the cases: 0x13F0 leaves 16 bytes before the section ends at 0x1400, too
  // few for the export directory; 0x40000000 four-byte functions total exactly 2^32 bytes, which a
  // 32-bit product wraps to 0; base 0xFFFFFFFF plus three functions passes 2^32; name-ordinal
  // index 3 exceeds the three function slots; kIconData is the section's last four bytes with no
  // NUL; 17 directories need 248 bytes of a 240-byte header; 0x201 version bytes from 0x1200 end
  // at 0x1401, one past the section.
  const std::vector<DamageCase> cases = {
      {"no MZ", 0, 'X', 1, Kind::kNotPe},
      {"new header past the end", 0x3C, 0x10000, 4, Kind::kNotPe},
      {"NE signature", kNewHeader, 'N' | 'E' << 8, 4, Kind::kNotPe},
      {"ARM64 machine", kFileHeader, 0xAA64, 2, Kind::kMachine},
      {"a program", kFileHeader + 18, 0x0022, 2, Kind::kNotDll},
      {"PE32 magic for x86-64", kOptionalHeader, 0x010B, 2, Kind::kDamaged},
      {"optional header larger than the file", kFileHeader + 16, 0xF000, 2, Kind::kDamaged},
      {"optional header too small for its form", kFileHeader + 16, 100, 2, Kind::kDamaged},
      {"directory count past the optional header", kOptionalHeader + 108, 17, 4, Kind::kDamaged},
      {"section count past the end", kFileHeader + 2, 0xFFFF, 2, Kind::kDamaged},
      {"export directory outside the sections", kOptionalHeader + 112, 0x9000, 4, Kind::kDamaged},
      {"export directory cut at the section's end", kOptionalHeader + 112, 0x13F0, 4,
       Kind::kDamaged},
      {"function count past the section", exports + 20, 0x40000000, 4, Kind::kDamaged},
      {"ordinals wrap around", exports + 16, 0xFFFFFFFF, 4, Kind::kDamaged},
      {"name count past the section", exports + 24, 0x10000000, 4, Kind::kDamaged},
      {"name leads past the address table", FileOffset(kNameOrdinalTable), 3, 2, Kind::kDamaged},
      {"name outside the sections", FileOffset(kNameTable), 0x5000, 4, Kind::kDamaged},
      {"name without its end", FileOffset(kNameTable), kIconData, 4, Kind::kDamaged},
      {"raw data cut off by the file", section + 20, 0x5000, 4, Kind::kDamaged},
      {"resource tree outside the sections", kOptionalHeader + 128, 0x7000, 4, Kind::kDamaged},
      {"resource entries past the end", tree + 14, 0x7FFF, 2, Kind::kDamaged},
      {"resource subdirectory past the end", tree + 28, 0x80000000 | 0x7000, 4, Kind::kDamaged},
      {"type leads to data", tree + 28, 0x90, 4, Kind::kDamaged},
      {"language leads to a directory", tree + 0x78 + 20, 0x80000000 | 0x78, 4, Kind::kDamaged},
      {"version data past the section", FileOffset(kVersionDataEntry) + 4, 0x201, 4,
       Kind::kDamaged},
      {"version data outside the sections", FileOffset(kVersionDataEntry), 0x8000, 4,
       Kind::kDamaged},
  };
  // Each case starts from a fresh image, so exactly one field is damaged at a time.
  for (const DamageCase& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<uint8_t> bytes = BuildImage(kVersion);
    Put(bytes, test.offset, test.value, test.width);
    auto read = PeImage::Read(bytes);
    ASSERT_TRUE(std::holds_alternative<PeRefusal>(read));
    EXPECT_EQ(std::get<PeRefusal>(read).kind, test.expected) << std::get<PeRefusal>(read).reason;
    // Any refusal must also say why in words, whatever its kind.
    EXPECT_FALSE(std::get<PeRefusal>(read).reason.empty());
  }
}

TEST(PeImageTest, EveryCutOfTheFileIsRefusedOrReadWithinIt) {
  std::vector<uint8_t> whole = BuildImage(kVersion);
  // The version bytes sit at file offset 0x400 (0x1200 - 0x1000 + 0x200) and end at 0x41E, so cuts
  // 0 to 1053 must be refused and every longer cut read, even though the icon bytes at 0x5FC lie
  // beyond.
  for (size_t size = 0; size < whole.size(); ++size) {
    // The cast to long gives the iterator offset a signed type.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(size));
    auto read = PeImage::Read(cut);
    // The version bytes are the last thing read: a cut loses part of a table exactly when it
    // falls before their end.
    EXPECT_EQ(std::holds_alternative<PeImage>(read),
              size >= FileOffset(pe_fixture::kVersionData) + kVersion.size())
        << "cut at " << size;
  }
}

// Real files nobody here wrote: what each must give follows from their MANIFEST and their bytes.
TEST(PeImageTest, RealFilesAreReadAsTheirFormatSays) {
  auto npmshtml = PeImage::Read(FileBytes(Fixture("pe/wine-npmshtml.dll")));
  ASSERT_TRUE(std::holds_alternative<PeImage>(npmshtml));
  const PeImage& plugin = std::get<PeImage>(npmshtml);
  EXPECT_EQ(plugin.Machine(), PeMachine::kX86_64);
  for (const char* entry : {"NP_GetEntryPoints", "NP_Initialize", "NP_Shutdown"})
    EXPECT_NE(plugin.FindExport(entry), nullptr) << entry;
  // The plug-in's RT_VERSION data must equal the separately stored .res fixture byte for byte.
  std::vector<uint8_t> version = FileBytes(Fixture("versioninfo/wine-npmshtml.res"));
  EXPECT_TRUE(std::equal(plugin.VersionResource().begin(), plugin.VersionResource().end(),
                         version.begin(), version.end()));

  // A machine means the file must be read on that machine; only when it is empty does the refusal
  // kind apply.
  struct FileCase {
    const char* file;
    std::optional<PeMachine> machine;  // none: refused
    std::optional<PeRefusal::Kind> refusal;
  };
  // The i386 DLLs are read here like any other; refusing 32-bit code is left to the loader, as the
  // load tests show.
  const std::vector<FileCase> cases = {
      {"pe/nsis-System-amd64.dll", PeMachine::kX86_64, {}},
      {"pe/nsis-System-x86.dll", PeMachine::kI386, {}},
      {"pe/libgpg-error-0-i686.dll", PeMachine::kI386, {}},
      {"pe/gpg-error-x86_64.exe", {}, PeRefusal::Kind::kNotDll},
      {"pe/sample_gui.exe", {}, PeRefusal::Kind::kNotDll},
      {"pe/not-pe/vgasys.fon", {}, PeRefusal::Kind::kNotPe},
      {"pe/not-pe/WEP4UTIL.DLL", {}, PeRefusal::Kind::kNotPe},
      {"pe/not-pe/cdogs.exe", {}, PeRefusal::Kind::kNotPe},
      {"pe/not-pe/linuxx64.elf.stub", {}, PeRefusal::Kind::kNotPe},
      {"pe/not-pe/DOSEXT.EXE", {}, PeRefusal::Kind::kNotPe},
  };
  for (const FileCase& test : cases) {
    SCOPED_TRACE(test.file);
    auto read = PeImage::Read(FileBytes(Fixture(test.file)));
    if (test.machine) {
      ASSERT_TRUE(std::holds_alternative<PeImage>(read)) << std::get<PeRefusal>(read).reason;
      EXPECT_EQ(std::get<PeImage>(read).Machine(), *test.machine);
      // Every accepted real file must export something.
      EXPECT_FALSE(std::get<PeImage>(read).Exports().empty());
    } else {
      ASSERT_TRUE(std::holds_alternative<PeRefusal>(read));
      EXPECT_EQ(std::get<PeRefusal>(read).kind, *test.refusal);
    }
  }
}

}  // namespace
