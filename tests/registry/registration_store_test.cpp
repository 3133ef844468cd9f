/*
 * Tests RegistrationStore: it works out a registration file path from a Configuration's Load and
 * Dir and its own module path, then loads the plugin list and settings from there, finds plugins
 * by MIME type and saves them back. The fixture's store is built before each test sets Load or
 * Dir, and the tests expect it to see those later changes. Plugins() stays null until a load
 * succeeds or ReplacePlugins supplies a list. Once the store has a list it does not read the file
 * again, and after a failed load it does not try again. A load asked to split the MIME texts fills
 * each record's MIMETypeList, and FindPluginForMIMEType matches only against those lists.
 */
#include "registry/registration_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registry/registration_file.h"
#include "tests/registry/record_fixtures.h"
#include "tests/registry/registration_bytes.h"
#include "tests/support/temp_dir.h"

namespace quorvex {
namespace {

using namespace registration_bytes;
using record_fixtures::ExpectRecordIs;
using record_fixtures::MakeRecord;
using testing_support::TempDir;

// Description 1 holds the MIME text that a load splits into MIMETypeList; enabled defaults to 1,
// so a record is served unless a test passes 0.
Record Served(const std::string& tag, const std::string& mimeTypes, uint32_t enabled = 1) {
  Record record = FullRecord(tag);
  record.descriptions[1] = mimeTypes;
  record.enabled = enabled;
  return record;
}

class RegistrationStoreTest : public ::testing::Test {
 protected:
  // A registration file in DIR with the given records and settings 1, 1, 300, 200.
  void WriteFile(const std::vector<Record>& records) {
    Header header;
    header.settings[1] = 1, header.settings[2] = 300, header.settings[3] = 200;
    directory.Write("QUORVEX.REG", FileBytes(header, records));
  }

  TempDir directory;
  Configuration configuration;
  // Built with no Load or Dir; each test sets those afterwards on the same configuration.
  RegistrationStore store{configuration, directory.File("QUORVEX.DLL")};
};

// From the table: with Load set, the file sits beside the module with its extension replaced by
// REG, so "QUORVEX.X" also becomes "QUORVEX.REG". A module name without an extension gives no
// path; this includes one whose only dot is in a directory name, such as "NS.4", and an empty
// path. Load wins even when Dir is set. Without Load, the file is the module's base name plus
// ".REG" in Dir. It is joined with a backslash, with none added after "C:\", or with a slash for a
// host path. With neither Load nor Dir set, there is no path.
TEST(RegistrationPath, FollowsLoadThenDir) {
  struct Case {
    const char* modulePath;
    std::optional<std::string> load;
    std::optional<std::string> dir;
    std::optional<std::string> expected;
  } cases[] = {
      {"C:\\NS\\PLUGINS\\QUORVEX.DLL", "C:\\X\\WPA.DLL", std::nullopt,
       "C:\\NS\\PLUGINS\\QUORVEX.REG"},
      {"C:\\NS\\PLUGINS\\NPWIN.DLL", "WPA.DLL", "C:\\WIN", "C:\\NS\\PLUGINS\\NPWIN.REG"},
      {"C:\\NS\\PLUGINS\\QUORVEX.X", "WPA.DLL", std::nullopt, "C:\\NS\\PLUGINS\\QUORVEX.REG"},
      {"C:\\NS\\PLUGINS\\QUORVEX", "WPA.DLL", std::nullopt, std::nullopt},
      {"C:\\NS.4\\PLUGINS\\QUORVEX", "WPA.DLL", std::nullopt, std::nullopt},
      {"", "WPA.DLL", std::nullopt, std::nullopt},
      {"C:\\NS\\QUORVEX.DLL", std::nullopt, "C:\\NS\\WIN32", "C:\\NS\\WIN32\\QUORVEX.REG"},
      {"C:\\NS\\QUORVEX.DLL", std::nullopt, "C:\\", "C:\\QUORVEX.REG"},
      {"C:\\NS\\QUORVEX", std::nullopt, "/srv/plugins", "/srv/plugins/QUORVEX.REG"},
      {"C:\\NS\\QUORVEX.DLL", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    Configuration configuration;
    configuration.Load = c.load;
    configuration.Dir = c.dir;
    // A new store for each case, since the path depends on the module path passed here.
    RegistrationStore store(configuration, c.modulePath);
    EXPECT_EQ(store.RegistrationPath(), c.expected)
        << c.modulePath << " LOAD=" << c.load.value_or("-") << " DIR=" << c.dir.value_or("-");
  }
}

TEST_F(RegistrationStoreTest, LoadsTheListAndTheSettingsOnce) {
  configuration.Dir = directory.Path();
  WriteFile({Served("A", "a/x|b/y"), Served("B", "c/z")});
  EXPECT_EQ(store.Plugins(), nullptr);
  EXPECT_EQ(store.Settings(), LoaderSettings{});

  // Passing true splits the MIME text at '|', so "a/x|b/y" gives the two-entry list checked below.
  ASSERT_TRUE(store.LoadRegistration(true));
  ASSERT_NE(store.Plugins(), nullptr);
  ASSERT_EQ(store.Plugins()->size(), 2u);
  ExpectRecordIs(*(*store.Plugins())[0], Served("A", "a/x|b/y"), "first");
  EXPECT_EQ((*store.Plugins())[0]->MIMETypeList(), (TextList{"a/x", "b/y"}));
  EXPECT_EQ(store.Settings(), (LoaderSettings{1, 1, 300, 200}));

  // Loaded lists are not read again.
  WriteFile({});
  // The file is now empty, yet the load still reports success and keeps both records: the loaded
  // list is kept and the file is not reread.
  EXPECT_TRUE(store.LoadRegistration(true));
  EXPECT_EQ(store.Plugins()->size(), 2u);
}

// Dir names a directory that does not exist; the load still succeeds because Load puts the file
// beside QUORVEX.DLL in the temp directory.
TEST_F(RegistrationStoreTest, TheFileBesideTheLibraryWhenLoadIsSet) {
  configuration.Load = "C:\\ELSEWHERE\\WPX.DLL";
  configuration.Dir = "C:\\NOWHERE";
  WriteFile({Served("A", "a/x")});
  ASSERT_TRUE(store.LoadRegistration(false));
  EXPECT_EQ(store.Plugins()->size(), 1u);
}

TEST_F(RegistrationStoreTest, NothingWithoutLoadOrDir) {
  WriteFile({Served("A", "a/x")});
  EXPECT_FALSE(store.LoadRegistration(true));
  EXPECT_EQ(store.Plugins(), nullptr);
  EXPECT_EQ(store.FindPluginForMIMEType("a/x"), nullptr);
  EXPECT_FALSE(store.SaveRegistration());
}

// The first failure is remembered, so the file written afterwards is never read.
TEST_F(RegistrationStoreTest, AFailedLoadIsNotTriedAgain) {
  configuration.Dir = directory.Path();
  EXPECT_FALSE(store.LoadRegistration(true));  // no file yet
  WriteFile({Served("A", "a/x")});
  EXPECT_FALSE(store.LoadRegistration(true));
  EXPECT_EQ(store.Plugins(), nullptr);
}

TEST_F(RegistrationStoreTest, ADamagedRecordFailsTheLoad) {
  configuration.Dir = directory.Path();
  WriteFile({Served("A", "a/x"), Served("B", "b/x")});
  std::string bytes = directory.Read("QUORVEX.REG");
  // Dropping the last byte damages only record B, yet the whole load fails and no partial list
  // with A is kept.
  directory.Write("QUORVEX.REG", bytes.substr(0, bytes.size() - 1));
  EXPECT_FALSE(store.LoadRegistration(true));
  EXPECT_EQ(store.Plugins(), nullptr);
}

TEST_F(RegistrationStoreTest, AListLoadedUnsplitIsSplitWhenAskedFor) {
  configuration.Dir = directory.Path();
  WriteFile({Served("A", "a/x|b/y")});
  // Loaded without splitting, the list stays unset, and the lookup has nothing to match against.
  ASSERT_TRUE(store.LoadRegistration(false));
  EXPECT_EQ((*store.Plugins())[0]->MIMETypeList(), std::nullopt);
  EXPECT_EQ(store.FindPluginForMIMEType("a/x"), nullptr);

  // The second load does not read the file again, but it now splits the lists of the records
  // already held.
  ASSERT_TRUE(store.LoadRegistration(true));
  EXPECT_EQ((*store.Plugins())[0]->MIMETypeList(), (TextList{"a/x", "b/y"}));
  EXPECT_EQ(store.FindPluginForMIMEType("b/y"), (*store.Plugins())[0].get());
}

// Only lists that are unset or empty are filled from the text: the edited list survives even
// though it differs from "a/x", while the set but empty one becomes {"b/x"}.
TEST_F(RegistrationStoreTest, SplittingLeavesFilledListsAlone) {
  PluginList list;
  list.push_back(MakeRecord(Served("A", "a/x")));
  list[0]->SetMIMETypeList(TextList{"edited/type"});
  list.push_back(MakeRecord(Served("B", "b/x")));
  list[1]->SetMIMETypeList(TextList{});
  store.ReplacePlugins(std::move(list));

  EXPECT_TRUE(store.LoadRegistration(true));  // no LOAD or DIR: nothing is read
  EXPECT_EQ((*store.Plugins())[0]->MIMETypeList(), TextList{"edited/type"});
  EXPECT_EQ((*store.Plugins())[1]->MIMETypeList(), TextList{"b/x"});
}

TEST_F(RegistrationStoreTest, FindPluginForMIMEType) {
  configuration.Dir = directory.Path();
  // A space separates types just as '|' does, so record A serves both "text/x-b" and
  // "application/x-a".
  WriteFile({Served("OFF", "application/x-a", 0), Served("A", "text/x-b application/x-a"),
             Served("LATER", "application/x-a|video/x-c"), Served("NOTYPES", "")});
  ASSERT_TRUE(store.LoadRegistration(true));
  const PluginList& list = *store.Plugins();

  // Matching ignores case and takes whole types only; disabled records are skipped, and the first
  // enabled match in list order wins, so A is chosen ahead of LATER. An empty type matches
  // nothing, not even NOTYPES with its empty text, and the unsplit text as a whole is no type.
  struct Case {
    const char* type;
    const PluginRecord* expected;
  } cases[] = {
      {"Application/X-A", list[1].get()},  // the disabled record first in line is passed over
      {"application/x-a", list[1].get()},
      {"VIDEO/X-C", list[2].get()},
      {"text/x-b", list[1].get()},
      {"text/x", nullptr},
      {"", nullptr},
      {"application/x-a|video/x-c", nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(store.FindPluginForMIMEType(c.type), c.expected) << "\"" << c.type << "\"";
}

TEST_F(RegistrationStoreTest, SavesListAndSettingsWhereItLoadsThem) {
  configuration.Dir = directory.Path();
  WriteFile({Served("A", "a/x")});
  ASSERT_TRUE(store.LoadRegistration(true));
  (*store.Plugins())[0]->SetEnabled(false);
  store.Plugins()->push_back(MakeRecord(Served("B", "b/x")));
  store.Settings() = LoaderSettings{0, 0, 640, 480};
  ASSERT_TRUE(store.SaveRegistration());

  Header header;
  header.settings[0] = 0, header.settings[1] = 0, header.settings[2] = 640,
  header.settings[3] = 480;
  EXPECT_EQ(directory.Read("QUORVEX.REG"),
            FileBytes(header, {Served("A", "a/x", 0), Served("B", "b/x")}));
}

TEST_F(RegistrationStoreTest, SavingNeedsAListAndAPlace) {
  configuration.Dir = directory.Path();
  // There is no list yet, because nothing was loaded or replaced.
  EXPECT_FALSE(store.SaveRegistration());  // no list

  // An empty replaced list counts as a list, so the next failure comes only from the missing
  // place.
  store.ReplacePlugins(PluginList());
  configuration.Dir.reset();
  EXPECT_FALSE(store.SaveRegistration());  // no place

  configuration.Load = "C:\\WPX.DLL";
  // With Load set, the place comes from the module path, and "QUORVEX" has no extension, so this
  // store has nowhere to save.
  RegistrationStore noExtension(configuration, directory.File("QUORVEX"));
  noExtension.ReplacePlugins(PluginList());
  EXPECT_FALSE(noExtension.SaveRegistration());
  // The fixture's store has QUORVEX.DLL in the temp directory, so the same Load gives QUORVEX.REG
  // beside it; the empty list writes the header alone.
  EXPECT_TRUE(store.SaveRegistration());
  EXPECT_EQ(directory.Read("QUORVEX.REG"), FileBytes({}, {}));
}

}  // namespace
}  // namespace quorvex
