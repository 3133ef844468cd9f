// Olventra and Vemmora on real OS/2 modules, expected listings taken from the files' own bytes.
#include <gtest/gtest.h>

#include <filesystem>

#include "lxinspect/olventra.h"
#include "lxinspect/vemmora.h"
#include "tests/lxinspect/fixture_walker.h"
#include "tests/lxinspect/reference_rules.h"
#include "tests/lxinspect/test_support.h"

namespace {

using lxinspect::NameEntry;
using lxinspect::SortMode;
using Lines = std::vector<std::string>;

// Skips every test when the manifest is missing, so checkouts without the LX fixtures pass instead
// of failing.
class RealLxModules : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(lxtest::FixturePath("MANIFEST.tsv"))) {
      GTEST_SKIP() << "no LX fixtures";
    }
  }
};

// Each module's expected report comes from the walker's own reading of the bytes, not from
// Olventra's code, and is checked in all three sort orders.
TEST_F(RealLxModules, OlventraListsWhatTheFilesHoldInEveryOrder) {
  const std::vector<std::string> modules = lxtest::FixtureModules();
  ASSERT_FALSE(modules.empty());
  std::size_t withNonResident = 0;
  for (const std::string& name : modules) {
    const std::string path = lxtest::FixturePath(name);
    const lxtest::WalkedModule walked = lxtest::WalkModule(lxtest::ReadBytes(path));
    // Counts modules with more than one non-resident entry, for the coverage check at the end.
    if (walked.nonResidentNames && walked.nonResidentNames->size() > 1) ++withNonResident;
    // Each option is paired with the SortMode the expectation must apply; the run always passes
    // "/e" before the option, so the "/e" case gives it twice.
    for (const auto& [option, order] :
         {std::pair{"/e", SortMode::Unsorted}, std::pair{"/sn", SortMode::ByName},
          std::pair{"/so", SortMode::ByOrdinal}}) {
      SCOPED_TRACE(name + " " + option);
      const auto result = lxtest::RunInProcess(lxinspect::RunOlventra, {path, "/np", "/e", option});
      EXPECT_EQ(lxtest::ReportLines(result.screen), lxtest::ExpectedReport(path, walked, order));
    }
  }
  // Ensures the fixtures really exercise non-resident listings; a walker or fixture set yielding
  // nearly empty tables would otherwise pass unnoticed.
  EXPECT_GT(withNonResident, 5u);
}

// What remains of each table after cancelling, with the heading lines.
void AddDifferences(Lines& lines, const std::string& only, const std::string& listing,
                    const std::string& same, const std::string& firstName,
                    std::vector<NameEntry> first, const std::string& secondName,
                    std::vector<NameEntry> second) {
  // The vectors arrive by value, so cancelling leaves the walked tables untouched; entries equal
  // in name and ordinal are removed from both sides.
  lxtest::CancelOneByOne(first, second, lxinspect::MatchRule::NameAndOrdinal);
  // Nothing left on either side gives the single "same" line and no headings.
  if (first.empty() && second.empty()) {
    lines.push_back(same);
    return;
  }
  for (const auto& [name, entries] :
       {std::pair{&firstName, &first}, std::pair{&secondName, &second}}) {
    // Only a side that keeps entries gets its "-Only ... in" heading, count line and entry lines.
    if (entries->empty()) continue;
    lines.push_back(only + *name + ":");
    lines.push_back(" Listing " + std::to_string(entries->size()) + listing);
    for (const NameEntry& entry : *entries) lines.push_back(lxtest::ExpectedEntryLine(entry));
  }
}

// Compares pairs of builds of one module; an absent table (offset 0) counts as empty through
// value_or, so it differs from a present one only by its entries.
TEST_F(RealLxModules, VemmoraListsTheExportsOnlyOneBuildHas) {
  const std::pair<const char*, const char*> pairs[] = {{"doscalls.dll", "doscalls-bk.dll"},
                                                       {"emx.dll", "emx-old.dll"},
                                                       {"VIOCALLS.DLL", "viocalls-osfree.dll"}};
  for (const auto& [firstName, secondName] : pairs) {
    SCOPED_TRACE(std::string(firstName) + " " + secondName);
    const std::string first = lxtest::FixturePath(firstName);
    const std::string second = lxtest::FixturePath(secondName);
    const lxtest::WalkedModule a = lxtest::WalkModule(lxtest::ReadBytes(first));
    const lxtest::WalkedModule b = lxtest::WalkModule(lxtest::ReadBytes(second));
    // The expected report holds only the export section, matching the run's "/nh /ni".
    Lines expected{"Exported functions:"};
    AddDifferences(expected, "-Only resident in ", " function(s)", "-Same resident functions",
                   first, a.residentNames.value_or(std::vector<NameEntry>{}), second,
                   b.residentNames.value_or(std::vector<NameEntry>{}));
    AddDifferences(expected, "-Only non-resident in ", " functions", "-Same non-resident functions",
                   first, a.nonResidentNames.value_or(std::vector<NameEntry>{}), second,
                   b.nonResidentNames.value_or(std::vector<NameEntry>{}));
    const auto result = lxtest::RunInProcess(lxinspect::RunVemmora, {first, second, "/nh", "/ni"});
    EXPECT_EQ(lxtest::ReportLines(result.screen), expected);
  }
}

// For damaged files Olventra's output must still match the walker's reading, and Vemmora, given
// the file twice, writes exactly one line.
TEST_F(RealLxModules, DamagedFilesEndWithTheirRejection) {
  for (const char* name : {"malformed/le-oom", "malformed/febf97fdbacbfb88278e37b85fd6f696"}) {
    SCOPED_TRACE(name);
    const std::string path = lxtest::FixturePath(name);
    const lxtest::WalkedModule walked = lxtest::WalkModule(lxtest::ReadBytes(path));
    const auto olventra = lxtest::RunInProcess(lxinspect::RunOlventra, {path, "/e"});
    EXPECT_EQ(lxtest::ReportLines(olventra.screen),
              lxtest::ExpectedReport(path, walked, SortMode::Unsorted));
    const auto vemmora = lxtest::RunInProcess(lxinspect::RunVemmora, {path, path});
    EXPECT_EQ(lxtest::ReportLines(vemmora.screen).size(), 1u);
  }
}

}  // namespace
