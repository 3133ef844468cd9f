// Descriptions read from loaded modules: Win32 version resources built by the resource compiler,
// and OS/2 descriptions of one RCDATA per field.
#include "registry/description_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os2/handles.h"
#include "tests/registry/scan_test_support.h"

namespace quorvex {
namespace {

using testing_support::BuiltModule;

// Loads a module built for the tests; on failure the buffer names what could not be loaded, and
// the handle is returned anyway, so the later checks fail.
ModuleHandle Load(const std::string& name) {
  char failed[CCHMAXPATH] = "";
  HMODULE module = NULLHANDLE;
  EXPECT_EQ(DosLoadModule(failed, sizeof failed, BuiltModule(name).c_str(), &module),
            ULONG(NO_ERROR))
      << name << " " << failed;
  return ModuleHandle(module);
}

Text Field(const PluginRecord& record, DescriptionField field) {
  return record.Description(field);
}

// Each field is checked against its expected text, and fields the resource lacks come back as
// empty Text; IsWin32 is 0 and ModulePath empty because the reader leaves them unset, and an empty
// report means no entry went unrecognised.
TEST(DescriptionReaderTest, TheSampleVersionResourceGivesItsValues) {
  // The values of samples/plugins/wpstream.rc.
  ModuleHandle module = Load("WPSTREAM.DLL");
  testing_support::CollectedReport report;
  std::unique_ptr<PluginRecord> record = ReadWin32Description(module.Get(), &report);
  ASSERT_NE(record, nullptr);
  const std::vector<std::pair<DescriptionField, Text>> expected = {
      {DescriptionField::ProductVersion, "1.0.2.0"},
      {DescriptionField::MIMEType, "application/x-quorvex-stream|text/x-quorvex-stream"},
      {DescriptionField::FileOpenName, "Quorvex stream (*.qvs)|Quorvex text stream (*.qvt)"},
      {DescriptionField::FileExtents, "qvs|qvt"},
      {DescriptionField::FileDescription, "Receives a stream and reports its size and checksum"},
      {DescriptionField::ProductName, "Quorvex Stream Sample"},
      {DescriptionField::CompanyName, "Quorvex samples"},
      {DescriptionField::FileVersion, "1.0.2.0"},
      {DescriptionField::InternalName, "WPSTREAM"},
      {DescriptionField::LegalCopyright, "Sample plug-in of Quorvex"},
      {DescriptionField::OriginalFilename, "WPSTREAM.DLL"},
      {DescriptionField::LegalTrademarks, Text()},
      {DescriptionField::Comments, Text()},
  };
  for (const auto& [field, text] : expected)
    EXPECT_EQ(Field(*record, field), text) << static_cast<int>(field);
  EXPECT_EQ(record->IsWin32(), 0u);
  EXPECT_EQ(record->ModulePath(), Text());
  EXPECT_TRUE(report.lines.empty());
}

TEST(DescriptionReaderTest, AWin32ResourceWithOddEntries) {
  ModuleHandle module = Load("WPWIN32.DLL");
  testing_support::CollectedReport report;
  std::unique_ptr<PluginRecord> record = ReadWin32Description(module.Get(), &report);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Field(*record, DescriptionField::MIMEType), "application/x-probe");
  EXPECT_EQ(Field(*record, DescriptionField::ProductName), "Probe A");  // U+0141: low byte 41
  EXPECT_EQ(Field(*record, DescriptionField::CompanyName), Text());
  // The lower-case "mimetype" entry does not fill MIMEType: it is reported as unknown together
  // with its value, while the field keeps the text of the entry it did match.
  EXPECT_EQ(report.lines, std::vector<std::string>{"Unknown info: mimetype - application/x-lower"});
}

// Both modules must give nullptr without adding any line to the report.
TEST(DescriptionReaderTest, ModulesWithoutAWin32Description) {
  // OS/2 descriptions start with four words, not a version resource; broken plug-ins carry no
  // resources at all.
  for (const char* name : {"WPOS2.DLL", "WPMINIMAL.DLL"}) {
    ModuleHandle module = Load(name);
    testing_support::CollectedReport report;
    EXPECT_EQ(ReadWin32Description(module.Get(), &report), nullptr) << name;
    EXPECT_TRUE(report.lines.empty()) << name;
  }
}

TEST(DescriptionReaderTest, AnOS2DescriptionGivesFieldsOneToEleven) {
  ModuleHandle module = Load("WPOS2.DLL");
  std::unique_ptr<PluginRecord> record = ReadOS2Description(module.Get());
  ASSERT_NE(record, nullptr);
  const std::vector<std::pair<DescriptionField, Text>> expected = {
      {DescriptionField::ProductVersion, "1:00"},  // words 1, 10, 0, 0
      {DescriptionField::MIMEType, "application/x-os2-sample|application/x-os2-other"},
      {DescriptionField::FileOpenName, "OS/2 sample (*.os2)|Other (*.oth)"},
      {DescriptionField::FileExtents, "os2|oth"},
      {DescriptionField::FileDescription, "An OS/2 plug-in"},
      {DescriptionField::ProductName, "OS/2 Sample"},
      {DescriptionField::CompanyName, "Sample Company"},
      {DescriptionField::FileVersion, "1200"},  // words 1, 2, 0, 0
      {DescriptionField::InternalName, "WPOS2"},
      {DescriptionField::LegalCopyright, "No rights reserved"},
      {DescriptionField::OriginalFilename, "WPOS2.DLL"},  // no NUL: ends with the resource
      {DescriptionField::LegalTrademarks, Text()},
      {DescriptionField::Comments, Text()},
  };
  for (const auto& [field, text] : expected)
    EXPECT_EQ(Field(*record, field), text) << static_cast<int>(field);
  EXPECT_EQ(record->IsWin32(), 0u);
}

// A record appears only when FileExtents is present and more than a NUL; too few words still give
// a record, with "0000" as both versions, and a Win32 module gives none.
TEST(DescriptionReaderTest, IncompleteOS2Descriptions) {
  struct Case {
    const char* module;
    bool valid;
    Text productVersion;
    Text fileVersion;
  };
  const Case cases[] = {
      {"WPOS2NO4.DLL", false, {}, {}},           // FileExtents missing
      {"WPOS2EMPTY.DLL", false, {}, {}},         // FileExtents only a NUL
      {"WPOS2SHORT.DLL", true, "0000", "0000"},  // too few words
      {"WPSTREAM.DLL", false, {}, {}},           // a Win32 plug-in
  };
  for (const Case& c : cases) {
    ModuleHandle module = Load(c.module);
    std::unique_ptr<PluginRecord> record = ReadOS2Description(module.Get());
    // ASSERT stops at the first mismatch, because the lines below dereference the record.
    ASSERT_EQ(record != nullptr, c.valid) << c.module;
    if (!record) continue;
    EXPECT_EQ(Field(*record, DescriptionField::ProductVersion), c.productVersion) << c.module;
    EXPECT_EQ(Field(*record, DescriptionField::FileVersion), c.fileVersion) << c.module;
  }
}

}  // namespace
}  // namespace quorvex
