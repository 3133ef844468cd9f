// The Info page on the selected record, and what the browser gets after "~Ok": the plug-in that
// now comes first serves, a disabled one is not offered.
#include <gtest/gtest.h>

#include "settings_ui/info_page.h"
#include "tests/settings_ui/dialog_probe.h"
#include "tests/settings_ui/settings_fixture.h"

namespace settings_ui_test {
namespace {

using Step = Os2DialogStep;

// These are control ids on the plug-ins page, page 0.
constexpr ULONG kList = 100, kUp = 101, kDelete = 103, kEnabled = 104;
// These ids belong to the Info page, page 1. They overlap the ids of page 0, so PageControl
// resolves them against whichever page is on top.
constexpr ULONG kVersion = 100, kTypes = 101, kTypeName = 102, kTypeExtents = 103, kCompany = 106,
                kName = 105, kFile = 111, kEdit = 120;

// The Quorvex module's directory as the library names it: the copy's host directory on C:.
std::string OwnDirectory(const QuorvexLibrary& library) {
  // The host path gets the drive C: put in front and its slashes turned to backslashes, matching
  // the form of the module paths.
  std::string path = "C:" + library.Copy().Directory().Path();
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// Turns to the Info page and presses Edit... there.
Step ToInfoEdit() {
  return Step::Do("to Info, Edit...", [](HWND dialog) {
    // Notebook page index 1 is the Info page.
    Os2Select(NotebookOf(dialog), 1);
    Os2Click(PageControl(dialog, kEdit));
  });
}

TEST(InfoPage, ShowsTheRecordChosenOnThePluginsPage) {
  QuorvexLibrary library(kPluginDirectoryCfg);
  // Alpha sits on another drive and Beta below the Quorvex directory, so both forms of the shown
  // path are exercised.
  std::string inside = OwnDirectory(library) + "\\sub\\WPX.DLL";
  // Beta's '|'-separated types become two entries in the type list.
  PluginDirectory plugins(library, {{"Alpha", "application/x-alpha", "D:\\ELSEWHERE\\WPA.DLL"},
                                    {"Beta", "application/x-beta|application/x-beta2", inside}});
  PageWindow page;
  Embed embed(library, page.Handle(), 200, 40);
  struct Seen {
    std::string top, version, name, company, file, typeName, typeExtents;
    std::vector<std::string> types;
  };
  Seen alpha, beta, second;
  // see builds a step callback that fills the given Seen. It captures by reference, so alpha, beta
  // and second must outlive RunSettings, which they do as locals of the test.
  auto see = [](Seen& seen) {
    return [&seen](HWND dialog) {
      seen.top = TopTab(dialog);
      seen.version = Text(PageControl(dialog, kVersion));
      seen.name = Text(PageControl(dialog, kName));
      seen.company = Text(PageControl(dialog, kCompany));
      seen.file = Text(PageControl(dialog, kFile));
      seen.types = Items(PageControl(dialog, kTypes));
      seen.typeName = Text(PageControl(dialog, kTypeName));
      seen.typeExtents = Text(PageControl(dialog, kTypeExtents));
    };
  };
  ASSERT_TRUE(RunSettings(
      embed, Command::kSettingsButton,
      {Step::Do("to Info", [](HWND dialog) { Os2Select(NotebookOf(dialog), 1); }),
       Step::Do("see Alpha", see(alpha)),
       Step::Do("back, Enter on Beta",
                [](HWND dialog) {
                  Os2Select(NotebookOf(dialog), 0);
                  // Index 1 selects Beta. Enter on it then turns the notebook to the Info page.
                  Os2Select(PageControl(dialog, kList), 1);
                  Os2PressEnter(PageControl(dialog, kList));
                }),
       Step::Do("see Beta", see(beta)),
       Step::Do("second type", [](HWND dialog) { Os2Select(PageControl(dialog, kTypes), 1); }),
       Step::Do("see its name", see(second)), Step::Click(DID_CANCEL)}));
  EXPECT_EQ(alpha.top, "Info");
  EXPECT_EQ(alpha.version, "1.0 Alpha");
  EXPECT_EQ(alpha.file, "D:\\ELSEWHERE\\WPA.DLL") << "another drive: the whole path";
  EXPECT_EQ(beta.top, "Info") << "Enter on a plug-in turns to its Info page";
  EXPECT_EQ(beta.name, "Beta");
  EXPECT_EQ(beta.company, "Beta Company");
  EXPECT_EQ(beta.file, "sub\\WPX.DLL") << "below the Quorvex directory: relative";
  EXPECT_EQ(beta.types, (std::vector<std::string>{"application/x-beta", "application/x-beta2"}));
  EXPECT_EQ(beta.typeName, "Beta files");
  EXPECT_EQ(beta.typeExtents, "Betax");
  // Selecting the second type refreshes the name field to that type's own, empty, name.
  EXPECT_EQ(second.typeName, "") << "the second type has no name of its own";
}

TEST(InfoPage, WithoutASelectedRecordEverythingIsEmptyAndEditIsOff) {
  QuorvexLibrary library(kPluginDirectoryCfg);
  PluginDirectory plugins(library, {{"Alpha", "application/x-alpha", "C:\\WPA.DLL"}});
  PageWindow page;
  Embed embed(library, page.Handle(), 200, 40);
  std::vector<std::string> texts;
  bool typesEnabled = true, editEnabled = true;
  ASSERT_TRUE(RunSettings(embed, Command::kSettingsButton,
                          {Step::Do("delete the only plug-in, to Info",
                                    [](HWND dialog) {
                                      // The only plug-in is deleted first, so the Info page opens
                                      // with no record selected.
                                      Os2Click(PageControl(dialog, kDelete));
                                      Os2Select(NotebookOf(dialog), 1);
                                    }),
                           Step::Do("look",
                                    [&](HWND dialog) {
                                      // Ids 100 through 111 without kTypes give 11 texts, which
                                      // are matched by the 11 empty strings below.
                                      for (ULONG id = 100; id <= 111; ++id)
                                        if (id != kTypes)
                                          texts.push_back(Text(PageControl(dialog, id)));
                                      typesEnabled = Enabled(PageControl(dialog, kTypes));
                                      editEnabled = Enabled(PageControl(dialog, kEdit));
                                    }),
                           Step::Click(DID_CANCEL)}));
  EXPECT_EQ(texts, std::vector<std::string>(11, ""));
  EXPECT_FALSE(typesEnabled);
  EXPECT_FALSE(editEnabled);
}

// "~Edit..." works on a clone: only the editor's "~Ok" changes the record, and only the
// dialog's "~Ok" writes it.
TEST(InfoPage, EditedTypesReachTheRecordOnlyThroughBothOks) {
  constexpr ULONG kEditorType = 105;
  struct Case {
    const char* name;
    ULONG editorEnd;
    const char* shownType;
    const char* registered;
  };
  // The confirmed edit shows the new type and registers it. The cancelled edit leaves both the
  // list and the registration at the old type.
  const Case cases[] = {
      {"editor confirmed", DID_OK, "application/x-renamed", "application/x-renamed"},
      {"editor cancelled", DID_CANCEL, "application/x-alpha", "application/x-alpha"},
  };
  for (const Case& c : cases) {
    QuorvexLibrary library(kPluginDirectoryCfg);
    PluginDirectory plugins(library, {{"Alpha", "application/x-alpha", "C:\\WPA.DLL"}});
    PageWindow page;
    Embed embed(library, page.Handle(), 200, 40);
    std::vector<std::string> types;
    ASSERT_TRUE(RunSettings(
        embed, Command::kSettingsButton,
        {ToInfoEdit(), Step::SetText(kEditorType, "application/x-renamed"),
         Step::Click(c.editorEnd),
         Step::Do("look", [&](HWND dialog) { types = Items(PageControl(dialog, kTypes)); }),
         Step::Click(DID_OK)}))
        << c.name;
    EXPECT_EQ(types, std::vector<std::string>{c.shownType}) << c.name;
    quorvex::PluginList registered = plugins.Registered();
    ASSERT_EQ(registered.size(), 1u) << c.name;
    EXPECT_EQ(registered[0]->Description(quorvex::DescriptionField::MIMEType), c.registered)
        << c.name;
  }
}

// Every field of the page takes 200 characters, the type list's shown text included.
TEST(InfoPage, FieldsShowTwoHundredCharactersWhole) {
  // "application/x-" is 14 characters, so longType is 199 characters and tooLong is 203.
  const std::string longType = "application/x-" + std::string(185, 't');
  const std::string tooLong = longType + "-cut";
  QuorvexLibrary library(kPluginDirectoryCfg);
  PluginDirectory plugins(library, {{"Alpha", longType + "|" + tooLong, "C:\\WPA.DLL"}});
  PageWindow page;
  Embed embed(library, page.Handle(), 200, 40);
  std::string shown, second;
  ASSERT_TRUE(RunSettings(
      embed, Command::kSettingsButton,
      {Step::Do("to Info", [](HWND dialog) { Os2Select(NotebookOf(dialog), 1); }),
       Step::Do("look", [&](HWND dialog) { shown = Text(PageControl(dialog, kTypes)); }),
       Step::Do("second type",
                [&](HWND dialog) {
                  Os2Select(PageControl(dialog, kTypes), 1);
                  second = Text(PageControl(dialog, kTypes));
                }),
       Step::Click(DID_CANCEL)}));
  EXPECT_EQ(shown, longType);
  // The 200-character limit keeps longType and the first "-" of "-cut".
  EXPECT_EQ(second, longType + "-") << "cut at 200";
}

// What the user removed leaves no text behind: not on the Info page after the last plug-in
// went, not in the type list after the editor removed every type, not in the editor's fields.
TEST(InfoPage, RemovedThingsLeaveNoTextBehind) {
  constexpr ULONG kEditorSelect = 100, kEditorDelete = 101, kEditorType = 105, kEditorName = 106,
                  kEditorExtents = 107;
  QuorvexLibrary library(kPluginDirectoryCfg);
  PluginDirectory plugins(library, {{"Alpha", "application/x-alpha", "C:\\WPA.DLL"}});
  PageWindow page;
  Embed embed(library, page.Handle(), 200, 40);
  std::string before, afterDelete, afterEditor, afterEditorName;
  ASSERT_TRUE(RunSettings(
      embed, Command::kSettingsButton,
      {Step::Do("to Info", [](HWND dialog) { Os2Select(NotebookOf(dialog), 1); }),
       Step::Do("look", [&](HWND dialog) { before = Text(PageControl(dialog, kTypes)); }),
       Step::Do("delete the plug-in, back to Info",
                [](HWND dialog) {
                  Os2Select(NotebookOf(dialog), 0);
                  // Deleting the only record on page 0 leaves the Info page without a selection.
                  Os2Click(PageControl(dialog, kDelete));
                  Os2Select(NotebookOf(dialog), 1);
                }),
       Step::Do("look again",
                [&](HWND dialog) { afterDelete = Text(PageControl(dialog, kTypes)); }),
       Step::Click(DID_CANCEL)}));
  EXPECT_EQ(before, "application/x-alpha");
  EXPECT_EQ(afterDelete, "");

  std::vector<std::string> editorFields;
  ASSERT_TRUE(RunSettings(
      embed, Command::kSettingsButton,
      {ToInfoEdit(), Step::Click(kEditorDelete),
       Step::Do("look at the editor",
                [&](HWND editor) {
                  for (ULONG id : {kEditorSelect, kEditorType, kEditorName, kEditorExtents})
                    editorFields.push_back(Text(WinWindowFromID(editor, id)));
                }),
       Step::Click(DID_OK),
       Step::Do("look at the types",
                [&](HWND dialog) {
                  afterEditor = Text(PageControl(dialog, kTypes));
                  afterEditorName = Text(PageControl(dialog, kTypeName));
                }),
       Step::Click(DID_CANCEL)}));
  EXPECT_EQ(editorFields, std::vector<std::string>(4, ""));
  EXPECT_EQ(afterEditor, "");
  EXPECT_EQ(afterEditorName, "");
}

// The cases show a path shown relative only below the Quorvex module's directory, compared without
// regard to case. Another drive, the sibling PLUGINS2 sharing the prefix, the directory itself,
// and a Quorvex path with no directory all keep the full path.
TEST(InfoPage, ModulePathIsShownRelativeToTheQuorvexDirectoryOnly) {
  struct Case {
    const char* modulePath;
    const char* quorvexPath;
    const char* shown;
  };
  const Case cases[] = {
      {"C:\\NS\\PLUGINS\\sub\\WPX.DLL", "C:\\NS\\PLUGINS\\QUORVEX.DLL", "sub\\WPX.DLL"},
      {"c:\\ns\\plugins\\WPX.DLL", "C:\\NS\\PLUGINS\\QUORVEX.DLL", "WPX.DLL"},
      {"D:\\NS\\PLUGINS\\WPX.DLL", "C:\\NS\\PLUGINS\\QUORVEX.DLL", "D:\\NS\\PLUGINS\\WPX.DLL"},
      {"C:\\NS\\PLUGINS2\\WPX.DLL", "C:\\NS\\PLUGINS\\QUORVEX.DLL", "C:\\NS\\PLUGINS2\\WPX.DLL"},
      {"C:\\NS\\PLUGINS", "C:\\NS\\PLUGINS\\QUORVEX.DLL", "C:\\NS\\PLUGINS"},
      {"C:\\WPX.DLL", "QUORVEX.DLL", "C:\\WPX.DLL"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(quorvex::ShownModulePath(c.modulePath, c.quorvexPath), c.shown) << c.modulePath;
}

std::string TestModule(const char* name) {
  // The module directory comes from the build macro and is joined with '/', the same form the
  // library log uses below.
  return std::string(QUORVEX_TEST_MODULES_DIR) + "/" + name;
}

// Which module a new instance of the type was loaded from, by the library's log.
std::string ServedBy(QuorvexLibrary& library, const char* type) {
  NPP_t npp{};
  // One instance of the type is created through the library's newp. When that succeeds it is
  // destroyed at once, so no instance is left behind.
  NPError error =
      library.functions.newp(const_cast<char*>(type), &npp, NP_EMBED, 0, nullptr, nullptr, nullptr);
  if (error == NPERR_NO_ERROR) library.functions.destroy(&npp, nullptr);
  std::string log = library.Copy().Log();
  // The module is read from a "<path> loaded" log entry. WPMINIMAL is checked first, and "none"
  // means neither entry was found.
  for (const char* module : {"WPMINIMAL.DLL", "WPRECORD.DLL"})
    if (log.find(TestModule(module) + " loaded") != std::string::npos) return module;
  return "none";
}

TEST(SettingsDialogOk, TheBrowserGetsThePluginThatNowComesFirst) {
  const std::string shared = "application/x-shared";
  struct Case {
    const char* name;
    bool minimalEnabled;
    std::function<void(HWND)> act;
    const char* served;
    bool onlyMinimalOffered;
  };
  // As registered, Minimal serves the shared type. Selecting index 1 and pressing Up moves Record
  // ahead of it. Disabling Minimal drops x-only-minimal from the offered types, and clicking the
  // box again on a disabled Minimal restores it.
  const Case cases[] = {
      {"as registered", true, [](HWND) {}, "WPMINIMAL.DLL", true},
      {"WPRECORD moved up", true,
       [](HWND dialog) {
         Os2Select(PageControl(dialog, kList), 1);
         Os2Click(PageControl(dialog, kUp));
       },
       "WPRECORD.DLL", true},
      {"WPMINIMAL disabled", true, [](HWND dialog) { Os2Click(PageControl(dialog, kEnabled)); },
       "WPRECORD.DLL", false},
      {"WPMINIMAL enabled again", false,
       [](HWND dialog) { Os2Click(PageControl(dialog, kEnabled)); }, "WPMINIMAL.DLL", true},
  };
  for (const Case& c : cases) {
    QuorvexLibrary library(kPluginDirectoryCfg);
    PluginDirectory plugins(library, {{"Minimal", shared + "|application/x-only-minimal",
                                       TestModule("WPMINIMAL.DLL"), c.minimalEnabled},
                                      {"Record", shared, TestModule("WPRECORD.DLL")}});
    {
      PageWindow page;
      Embed embed(library, page.Handle(), 200, 40);
      ASSERT_TRUE(RunSettings(embed, Command::kSettingsButton,
                              {Step::Do(c.name, c.act), Step::Click(DID_OK)}))
          << c.name;
    }
    NPPluginData data{};
    // The library's NP_GetPluginData export fills data with the MIME types it now offers.
    ASSERT_EQ(library.Copy().Export<NP_GetPluginDataProc>(4, "NP_GetPluginData")(&data),
              NPERR_NO_ERROR);
    EXPECT_EQ(std::string(data.mimeTypes).find("application/x-only-minimal") != std::string::npos,
              c.onlyMinimalOffered)
        << c.name << ": " << data.mimeTypes;
    EXPECT_EQ(ServedBy(library, shared.c_str()), c.served) << c.name;
  }
}

}  // namespace
}  // namespace settings_ui_test
