// What the settings dialog does to a QUORVEX.REG that it could not read, that another program
// wrote since it was read, or that another program writes while the dialog is open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/os2/os2ext.h"
#include "tests/registry/registration_bytes.h"
#include "tests/settings_ui/dialog_probe.h"
#include "tests/settings_ui/settings_fixture.h"

namespace settings_ui_test {
namespace {

using Step = Os2DialogStep;

// These are the control ids on the Plug-ins page, as PageControl looks them up. The settings
// dialog tests use the same values.
constexpr ULONG kList = 100, kDelete = 103, kUsePlugins = 105;

// Two enabled records, which PluginDirectory writes into QUORVEX.REG before each test opens the
// dialog.
const std::vector<Plugin> kTwo = {
    {"Alpha", "application/x-alpha", "C:\\PLUGINS\\WPALPHA.DLL", true},
    {"Beta", "application/x-beta", "C:\\PLUGINS\\WPBETA.DLL", true},
};

// Opens the dialog from the settings button, copies the list control's items, then cancels. The
// result is the live list, left unchanged. If the dialog could not run, an empty vector comes back
// along with a failed expectation.
std::vector<std::string> LiveList(const Embed& embed) {
  std::vector<std::string> live;
  EXPECT_TRUE(
      RunSettings(embed, Command::kSettingsButton,
                  {Step::Do("look", [&](HWND dialog) { live = Items(PageControl(dialog, kList)); }),
                   Step::Click(DID_CANCEL)}));
  return live;
}

// Returns the text of each message box recorded since the last Os2ClearMessageBoxJournal, in the
// order the boxes were shown.
std::vector<std::string> BoxTexts() {
  std::vector<std::string> texts;
  for (const Os2MessageBoxRecord& box : Os2MessageBoxJournal()) texts.push_back(box.text);
  return texts;
}

// A file Quorvex cannot read is named with the reason when the dialog opens, and "~Ok" (after
// edits, or after only looking at About) leaves it byte for byte.
TEST(RegistrationGuard, AnUnreadableFileIsToldAndSurvivesOk) {
  using namespace registration_bytes;
  // A well-formed file with two records. The first two damaged cases are prefixes of it, so they
  // differ from it only in length.
  std::string good = FileBytes({}, {FullRecord("A"), FullRecord("B")});
  Header newer;
  // Raising this one field gives the case named version 1.0.5.0. That case must be reported as
  // newer, not as damaged.
  newer.version[2] = 5;
  struct Case {
    const char* name;
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"cut short in the header", good.substr(0, 40), "is damaged"},
      {"cut short in a record", good.substr(0, good.size() - 3), "is damaged"},
      {"header of another size",
       [&] {
         Header other;
         other.headerSize = 84;
         return FileBytes(other, {FullRecord("A")});
       }(),
       "is damaged"},
      {"version 1.0.5.0", FileBytes(newer, {FullRecord("A")}), "was written by a newer version"},
  };
  // Each case runs twice, once through the Plug-ins page and once through About only. Every run
  // gets a fresh library, directory and embed, so nothing read in one run carries into the next.
  for (const Case& c : cases) {
    for (Command command : {Command::kSettingsButton, Command::kAboutMenu}) {
      SCOPED_TRACE(std::string(c.name) +
                   (command == Command::kAboutMenu ? ", About only" : ", Plug-ins page"));
      QuorvexLibrary library(kPluginDirectoryCfg);
      PluginDirectory plugins(library, kTwo);
      // The damaged bytes overwrite the registration that PluginDirectory wrote. This happens
      // before the embed exists, so before the dialog can read the file.
      std::ofstream(plugins.RegistrationPath(), std::ios::binary | std::ios::trunc) << c.bytes;
      PageWindow page;
      Embed embed(library, page.Handle(), 200, 40);
      Os2ClearMessageBoxJournal();
      std::vector<Step> steps;
      // Only the Plug-ins page run makes an edit, a click on the use-plug-ins switch. The file
      // must therefore survive Ok both with and without changes.
      if (command == Command::kSettingsButton)
        steps.push_back(
            Step::Do("switch", [](HWND dialog) { Os2Click(PageControl(dialog, kUsePlugins)); }));
      steps.push_back(Step::Click(DID_OK));
      ASSERT_TRUE(RunSettings(embed, command, steps));
      std::string told =
          "QUORVEX.REG " + c.reason + "! It is kept as it is: changes made here are not saved.";
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{told});
      // Ok neither repairs nor rewrites a file it could not read, so the bytes on disk are exactly
      // the damaged ones.
      EXPECT_EQ(plugins.RegistrationBytes(), c.bytes);
      std::string log = library.Copy().Log();
      // The log holds the box's text followed by CR LF, plus a separate "not replaced" line that
      // names the same reason.
      EXPECT_NE(log.find(told + "\r\n"), std::string::npos) << log;
      EXPECT_NE(log.find("QUORVEX.REG " + c.reason + ": not replaced\r\n"), std::string::npos)
          << log;
    }
  }
}

// Another program wrote the file after Quorvex read it: the dialog shows what is on disk now,
// also where the earlier read had failed.
TEST(RegistrationGuard, AFileWrittenSinceItWasReadIsReadAgainBeforeTheDialogOpens) {
  QuorvexLibrary library(kPluginDirectoryCfg);
  PluginDirectory plugins(library, kTwo);
  PageWindow page;
  Embed embed(library, page.Handle(), 200, 40);
  // The first read shows the two records from kTwo.
  EXPECT_EQ(LiveList(embed), (std::vector<std::string>{"Alpha", "Beta"}));

  quorvex::PluginList other;
  other.push_back(MakeRecord({"Gamma", "application/x-gamma", "C:\\P\\WPGAMMA.DLL", true}));
  // The file is written behind the open library's back. The next dialog must show Gamma, so the
  // file has to be read again before the dialog opens.
  ASSERT_TRUE(quorvex::WriteRegistration(plugins.RegistrationPath(), other));
  EXPECT_EQ(LiveList(embed), (std::vector<std::string>{"Gamma"}));

  // With a damaged file the list comes up empty, and exactly one box reports it.
  std::ofstream(plugins.RegistrationPath(), std::ios::binary | std::ios::trunc) << "damaged";
  Os2ClearMessageBoxJournal();
  EXPECT_EQ(LiveList(embed), std::vector<std::string>{});
  EXPECT_EQ(Os2MessageBoxJournal().size(), 1u);

  // After the failed read the file is valid again. The list shows Gamma and no box appears, so the
  // earlier failure does not stick.
  ASSERT_TRUE(quorvex::WriteRegistration(plugins.RegistrationPath(), other));
  Os2ClearMessageBoxJournal();
  EXPECT_EQ(LiveList(embed), (std::vector<std::string>{"Gamma"}));
  EXPECT_TRUE(Os2MessageBoxJournal().empty());
}

// Dravinel rewrites QUORVEX.REG while the dialog is open: "~Ok" asks before it replaces that
// file. "No" keeps Dravinel's file, which is then the live list; "Yes" writes the dialog's.
TEST(RegistrationGuard, OkOverAFileDravinelWroteMeanwhileAsksFirst) {
  for (ULONG answer : {ULONG(MBID_NO), ULONG(MBID_YES)}) {
    SCOPED_TRACE(answer == MBID_YES ? "Yes" : "No");
    QuorvexLibrary library(kPluginDirectoryCfg);
    PluginDirectory plugins(library, kTwo);
    // A real module in the plug-in directory gives Dravinel something to register.
    std::filesystem::copy_file(std::string(QUORVEX_BIN_DIR) + "/WPSTREAM.DLL",
                               plugins.Path() + "/WPSTREAM.DLL");
    PageWindow page;
    Embed embed(library, page.Handle(), 200, 40);
    std::string dravinels;
    Os2ClearMessageBoxJournal();
    ASSERT_TRUE(RunSettings(embed, Command::kSettingsButton,
                            {Step::Do("delete and run Dravinel",
                                      [&](HWND dialog) {
                                        // Removes the first item, Alpha, from the dialog's working
                                        // list before the file changes on disk.
                                        Os2Select(PageControl(dialog, kList), 0);
                                        Os2Click(PageControl(dialog, kDelete));
                                        // Dravinel runs on the library copy's directory while the
                                        // dialog is still open, so QUORVEX.REG changes after the
                                        // dialog read it. Its bytes are saved for the No case, and
                                        // the answer to the coming box is queued before Ok is
                                        // pressed.
                                        std::string command = std::string(DRAVINEL_PATH) + " " +
                                                              library.Copy().Directory().Path() +
                                                              " >/dev/null";
                                        ASSERT_EQ(std::system(command.c_str()), 0);
                                        dravinels = plugins.RegistrationBytes();
                                        Os2AnswerNextMessageBox(answer);
                                      }),
                             Step::Click(DID_OK)}));
    // Either way one record remains: Dravinel's file under No, the dialog's Beta under Yes.
    ASSERT_EQ(plugins.RegisteredNames().size(), 1u);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"QUORVEX.REG was changed by another program. Replace it?"});
    if (answer == MBID_NO) {
      EXPECT_EQ(plugins.RegistrationBytes(), dravinels);
      // Under No the live list follows the file on disk, not the edits made in the dialog.
      EXPECT_EQ(LiveList(embed), plugins.RegisteredNames());
    } else {
      EXPECT_EQ(plugins.RegisteredNames(), std::vector<std::string>{"Beta"});
      EXPECT_EQ(LiveList(embed), std::vector<std::string>{"Beta"});
    }
  }
}

// Dravinel run on a relative directory from elsewhere stores paths that Quorvex finds and shows
// below its own directory.
TEST(RegistrationGuard, ModulesRegisteredByDravinelShowBelowQuorvexsDirectory) {
  QuorvexLibrary library(kPluginDirectoryCfg);
  PluginDirectory plugins(library, {});
  std::filesystem::copy_file(std::string(QUORVEX_BIN_DIR) + "/WPSTREAM.DLL",
                             plugins.Path() + "/WPSTREAM.DLL");
  std::filesystem::path directory = library.Copy().Directory().Path();
  // Running from the parent directory with a relative directory name makes Dravinel work from
  // elsewhere. Quorvex must still show the module under its own directory.
  std::string command = "cd " + directory.parent_path().string() + " && " + DRAVINEL_PATH + " " +
                        directory.filename().string() + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  PageWindow page;
  Embed embed(library, page.Handle(), 200, 40);
  std::string file;
  ASSERT_TRUE(
      RunSettings(embed, Command::kSettingsButton,
                  {Step::Do("to Info", [](HWND dialog) { Os2Select(NotebookOf(dialog), 1); }),
                   Step::Do("look", [&](HWND dialog) { file = Text(PageControl(dialog, 111)); }),
                   Step::Click(DID_CANCEL)}));
  EXPECT_EQ(file, "WIN32\\WPSTREAM.DLL");
}

}  // namespace
}  // namespace settings_ui_test
