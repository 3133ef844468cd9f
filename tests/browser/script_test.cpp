// minibrowser --script: the commands as read from a file, and the sample scripts played on the
// sample plug-in directory, every button of the settings dialog, the editor and the scan window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "browser/ui_script.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using minibrowser::OpenBy;
using minibrowser::ParseScript;
using minibrowser::ScriptVerb;
using testing_support::TempDir;

TEST(ScriptParser, ReadsEveryCommandWithItsLine) {
  minibrowser::ParsedScript parsed = ParseScript(
      "# a comment\n"
      "open 2 menu\r\n"
      "\n"
      "  page Info  \n"
      "select \"Select:\" #1\n"
      "press Edit...\n"
      "type 105 text/x-a b\n"
      "type \"Extents:\" \"\"\n"
      "answer no\n"
      "snapshot window 3 /tmp/w.png\n"
      "snapshot Settings  /tmp/s.png\n"
      "check 101 \"  padded \"\n"
      "open 1\n");
  ASSERT_FALSE(parsed.error) << parsed.error->message;
  ASSERT_EQ(parsed.commands.size(), 11u);
  struct Expected {
    int line;
    ScriptVerb verb;
    std::string target;
    std::string text;
  };
  const Expected expected[] = {
      {2, ScriptVerb::kOpen, "", ""},
      {4, ScriptVerb::kPage, "Info", ""},
      {5, ScriptVerb::kSelect, "Select:", "#1"},
      {6, ScriptVerb::kPress, "Edit...", ""},
      {7, ScriptVerb::kType, "105", "text/x-a b"},
      {8, ScriptVerb::kType, "Extents:", ""},
      {9, ScriptVerb::kAnswer, "no", ""},
      {10, ScriptVerb::kSnapshot, "", "/tmp/w.png"},
      {11, ScriptVerb::kSnapshot, "Settings", "/tmp/s.png"},
      {12, ScriptVerb::kCheck, "101", "  padded "},
      {13, ScriptVerb::kOpen, "", ""},
  };
  for (size_t i = 0; i < parsed.commands.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(expected[i].line));
    EXPECT_EQ(parsed.commands[i].line, expected[i].line);
    EXPECT_EQ(parsed.commands[i].verb, expected[i].verb);
    EXPECT_EQ(parsed.commands[i].target, expected[i].target);
    EXPECT_EQ(parsed.commands[i].text, expected[i].text);
  }
  EXPECT_EQ(parsed.commands[0].instance, 2);
  EXPECT_EQ(parsed.commands[0].openBy, OpenBy::kMenu);
  EXPECT_EQ(parsed.commands[7].instance, 3);
  EXPECT_EQ(parsed.commands[10].openBy, OpenBy::kButton);
}

TEST(ScriptParser, TheFirstWrongLineIsNamed) {
  struct Case {
    const char* script;
    int line;
    const char* message;
  };
  const Case cases[] = {
      {"open 1\n\nclikc Ok\npress Ok\n", 3, "unknown command \"clikc\""},
      {"open one\n", 1, "open needs an instance number"},
      {"open 0\n", 1, "open needs an instance number"},
      {"open 1 window\n", 1, "takes button, menu or about"},
      {"open 1 menu now\n", 1, "too many words"},
      {"# only\npress\n", 2, "press needs a button text"},
      {"page\n", 1, "page needs a tab text"},
      {"select 100\n", 1, "select needs an item"},
      {"check\n", 1, "a control is needed"},
      {"answer maybe\n", 1, "answer takes yes, no, cancel or ok"},
      {"answer yes please\n", 1, "too many words"},
      {"snapshot Settings\n", 1, "snapshot needs a file name"},
      {"snapshot window x f.png\n", 1, "snapshot window needs an instance number"},
      {"type \"Type: text\n", 1, "a control is needed"},
      {"\"press Ok\n", 1, "a double quote is not closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    minibrowser::ParsedScript parsed = ParseScript(c.script);
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error->line, c.line);
    EXPECT_NE(parsed.error->message.find(c.message), std::string::npos) << parsed.error->message;
  }
}

// A copy of the sample plug-in directory, QUORVEX.DLL and the sample Win32 plug-ins with their
// registration, for a script to change.
class SamplePlugins {
 public:
  SamplePlugins() {
    std::filesystem::copy(std::string(QUORVEX_BIN_DIR) + "/plugins", directory.Path(),
                          std::filesystem::copy_options::recursive);
  }
  testing_support::ProgramRun Play(const std::string& script) const {
    return testing_support::RunProgram(
        MINIBROWSER_PATH,
        {"--plugins", directory.Path(), "--script", script,
         std::string(QUORVEX_SOURCE_DIR) + "/samples/pages/settings.html"},
        QUORVEX_SOURCE_DIR);
  }
  std::string Registration() const { return directory.Read("WIN32/QUORVEX.REG"); }

  TempDir directory;
};

bool Holds(const std::string& bytes, const std::string& text) {
  return bytes.find(text) != std::string::npos;
}

TEST(SampleScripts, EachPlaysThroughAndLeavesWhatItConfirmed) {
  struct Case {
    const char* script;
    std::vector<std::string> registered;
    std::vector<std::string> gone;
  };
  const Case cases[] = {
      {"rename-mime-type.txt", {"application/x-quorvex-renamed"}, {"application/x-quorvex-caller"}},
      {"settings-dialog.txt", {"Quorvex Stream Sample"}, {"Quorvex Caller Sample"}},
      {"mime-type-editor.txt", {"Quorvex Caller Sample", "Quorvex Stream Sample"}, {}},
      {"scan-window.txt", {"Quorvex Caller Sample", "Quorvex Stream Sample"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    SamplePlugins plugins;
    std::string before = plugins.Registration();
    testing_support::ProgramRun run =
        plugins.Play(std::string(QUORVEX_SOURCE_DIR) + "/samples/scripts/" + c.script);
    EXPECT_EQ(run.status, 0) << run.errors;
    std::string after = plugins.Registration();
    for (const std::string& text : c.registered) EXPECT_TRUE(Holds(after, text)) << text;
    for (const std::string& text : c.gone) EXPECT_FALSE(Holds(after, text)) << text;
    if (c.registered.size() == 2) {
      EXPECT_EQ(after, before) << "everything was cancelled";
    }
  }
}

TEST(ScriptRun, AFailureNamesItsLineAndEndsTheScript) {
  struct Case {
    const char* script;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"open 1\npage Info\ncheck 101 text/x-nothing\npress Ok\n", 1,
       ":3: check failed: control 101 shows \"application/x-quorvex-caller\", expected "
       "\"text/x-nothing\""},
      {"open 1\npress Fly\n", 1, ":2: no button \"Fly\" in the dialog \"Settings\""},
      {"open 1\ncheck 999 x\n", 1, ":2: no control 999 in the dialog \"Settings\""},
      // Numbers too long for an id or an index are names, never a crash.
      {"open 1\ncheck 99999999999999999999 x\n", 1, ":2: no control 99999999999999999999"},
      {"open 1\nselect 100 #99999999999999999999\n", 1,
       ":2: control 100 has no item \"#99999999999999999999\""},
      {"open 1\ncheck \"Colour:\" x\n", 1, ":2: no control Colour: in the dialog"},
      {"open 1\nselect 100 Nobody\n", 1, ":2: control 100 has no item \"Nobody\""},
      {"open 1\npage Nowhere\n", 1, ":2: no page \"Nowhere\""},
      {"open 2\n", 1, ":1: instance 2 has no Settings button"},
      {"open 7\n", 1, ":1: there is no instance 7 on the page"},
      {"press Ok\n", 1, ":1: no dialog is open"},
      {"open 1\nselect 100 #3\npress Down\n", 1, ":3: the button \"Down\" is disabled"},
      {"\nopen 1\nwink\n", 2, ":3: unknown command \"wink\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    SamplePlugins plugins;
    std::string before = plugins.Registration();
    std::string script = plugins.directory.Write("script.txt", c.script);
    testing_support::ProgramRun run = plugins.Play(script);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.errors.find(script + c.message), std::string::npos) << run.errors;
    EXPECT_EQ(plugins.Registration(), before) << "the open dialog was cancelled";
    if (c.status == 2) {
      EXPECT_FALSE(Holds(run.screen, "Opened page")) << "nothing ran";
    }
  }
}

// A script that is no file, or more than one page for it, is refused before anything runs.
TEST(ScriptRun, WhatCannotBePlayedIsRefusedAtOnce) {
  SamplePlugins plugins;
  const std::string page = std::string(QUORVEX_SOURCE_DIR) + "/samples/pages/settings.html";
  std::string script = plugins.directory.Write("script.txt", "open 1\npress Cancel\n");
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"--script", plugins.directory.Path(), page}, "cannot read the script"},
      {{"--script", script, page, page}, "--script plays on exactly one page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> arguments = {"--plugins", plugins.directory.Path()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    testing_support::ProgramRun run =
        testing_support::RunProgram(MINIBROWSER_PATH, arguments, QUORVEX_SOURCE_DIR);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    EXPECT_FALSE(Holds(run.screen, "Opened page")) << "nothing ran";
  }
}

TEST(ScriptRun, SnapshotsOfADialogAndOfAPluginWindow) {
  SamplePlugins plugins;
  TempDir shots;
  std::string script = plugins.directory.Write(
      "script.txt", "snapshot window 2 " + shots.File("window.png") + "\nopen 1\npage About\n" +
                        "snapshot Settings " + shots.File("about.png") + "\n");
  testing_support::ProgramRun run = plugins.Play(script);
  ASSERT_EQ(run.status, 0) << run.errors;
  for (const char* file : {"window.png", "about.png"}) {
    EXPECT_TRUE(Holds(run.screen, "Snapshot " + shots.File(file))) << run.screen;
    EXPECT_TRUE(shots.Read(file).starts_with("\x89PNG")) << file;
  }
}

}  // namespace
