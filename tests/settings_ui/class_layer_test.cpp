// The window and dialog class layer inside one program: binding, dispatch by key, routing of
// WM_COMMAND and WM_CONTROL, the application's window life, Error, strings, dialogs.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "application_list.h"
#include "application_release.h"
#include "button.h"
#include "control.h"
#include "dialog.h"
#include "layer_error.h"
#include "library_context.h"
#include "npapi_adapter.h"
#include "os2/os2ext.h"
#include "os2/pmext.h"
#include "own_module.h"
#include "plugin_application.h"
#include "settings_application.h"
#include "support/temp_dir.h"
#include "window.h"

namespace quorvex {
namespace {

// The log that every probe in this file appends to. Each test clears it before the sends it
// checks.
std::vector<std::string> events;

// Formats as at least four upper-case hex digits: WM_COMMAND becomes "0020" and id 50 becomes
// "0032".
std::string Hex(ULONG key) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", key);
  return text;
}

// A window of the program's own class that records what its handlers receive.
class ProbeWindow : public Window {
 public:
  using Window::Window;
  HWND boundAtCreate = NULLHANDLE;

 protected:
  // The handler table is chained to Window's table through its first member. Keys not listed here,
  // such as other child ids, fall through to the base. The function-local statics are built once,
  // on first use.
  static const HandlerTable& ClassHandlers() {
    static const HandlerEntry entries[] = {
        On(WM_CREATE, &ProbeWindow::OnCreate), On(ChildKey(7), &ProbeWindow::Record),
        On(ChildKey(9), &ProbeWindow::Record), On(CommandKey(50), &ProbeWindow::Record)};
    static const HandlerTable table{&Window::ClassHandlers(), entries};
    return table;
  }
  // Dispatch asks the object for its table virtually, so this override is what makes the entries
  // above take effect.
  const HandlerTable& Handlers() const override { return ClassHandlers(); }

  // FromWindow is already asked during WM_CREATE. The handle is kept only if the object was bound
  // before Create returned. Default processing still runs so creation completes.
  void OnCreate(MessageRecord& message) {
    boundAtCreate = FromWindow(message.window) == this ? message.window : NULLHANDLE;
    DefaultProcessing(message);
  }
  // Logs the message and the low short of mp1, which is the child or command id for WM_COMMAND and
  // WM_CONTROL.
  void Record(MessageRecord& message) {
    events.push_back("parent " + Hex(message.msg) + " " + Hex(SHORT1FROMMP(message.mp1)));
  }
};

// A control whose object takes notification 3 and command 50.
class ProbeControl : public Control {
 public:
  using Control::Control;

 protected:
  // Notification 3 is keyed by the notification code, not by the child id. This lets the control's
  // own object take WM_CONTROL messages that its parent receives.
  static const HandlerTable& ClassHandlers() {
    static const HandlerEntry entries[] = {On(NotificationKey(3), &ProbeControl::Record),
                                           On(CommandKey(50), &ProbeControl::Record)};
    static const HandlerTable table{&Control::ClassHandlers(), entries};
    return table;
  }
  const HandlerTable& Handlers() const override { return ClassHandlers(); }

  // Uses "child" where the window uses "parent", so the log shows which object took the message.
  void Record(MessageRecord& message) {
    events.push_back("child " + Hex(message.msg) + " " + Hex(SHORT1FROMMP(message.mp1)));
  }
};

// The window object must be findable from its handle while WM_CREATE is handled, and still
// afterwards.
TEST(ClassLayer, FirstMessageBeforeBindingReachesTheObject) {
  ProbeWindow window(nullptr, {WS_VISIBLE, 1, 0, 0, 50, 50, NULLHANDLE});
  ASSERT_TRUE(window.Create(HWND_DESKTOP, "ProbeWindow"));
  EXPECT_NE(window.Handle(), NULLHANDLE);
  EXPECT_EQ(window.boundAtCreate, window.Handle()) << "WM_CREATE found its object in the slot";
  EXPECT_EQ(WindowObject::FromWindow(window.Handle()), &window);
}

// Builds a parent with three children: a Button object with id 7, a ProbeControl with id 8 and a
// plain static with id 9. Messages are sent to the parent only, and the test checks which object
// logs them.
TEST(ClassLayer, RoutingOfCommandsAndControlNotifications) {
  ProbeWindow parent(nullptr, {WS_VISIBLE, 1, 0, 0, 200, 100, NULLHANDLE});
  ASSERT_TRUE(parent.Create(HWND_DESKTOP, "ProbeWindow"));
  Button* button = parent.Adopt(
      std::make_unique<Button>(&parent, WindowObject::Attributes{WS_VISIBLE, 7, 0, 0, 40, 20}));
  ASSERT_TRUE(button->Create(parent.Handle(), WC_BUTTON, "Seven"));
  ProbeControl* probe = parent.Adopt(std::make_unique<ProbeControl>(
      &parent, WindowObject::Attributes{WS_VISIBLE, 8, 50, 0, 40, 20}));
  ASSERT_TRUE(probe->Create(parent.Handle(), WC_ENTRYFIELD, ""));
  // Id 9 has no layer object, so only the parent's ChildKey(9) can take its messages.
  HWND loose = WinCreateWindow(parent.Handle(), WC_STATIC, "", WS_VISIBLE, 100, 0, 10, 10,
                               parent.Handle(), HWND_TOP, 9, nullptr, nullptr);

  struct Case {
    const char* name;
    HWND focus;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    std::vector<std::string> expected;
  };
  // Pushbutton commands go by child id to the parent. Menu commands go to the focus object, or
  // nowhere when it lacks the key. Accelerators fall back to the receiver when the focus has no
  // object. WM_CONTROL with mp1 (8,3) reaches control 8's NotificationKey(3) and logs id 8; child
  // 9 falls back to the parent.
  const Case cases[] = {
      {"button command via its object",
       probe->Handle(),
       WM_COMMAND,
       MPFROMSHORT(7),
       MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0),
       {"parent 0020 0007"}},
      {"button without object",
       probe->Handle(),
       WM_COMMAND,
       MPFROMSHORT(9),
       MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0),
       {"parent 0020 0009"}},
      {"menu command to the focus object",
       probe->Handle(),
       WM_COMMAND,
       MPFROMSHORT(50),
       MPFROM2SHORT(CMDSRC_MENU, 0),
       {"child 0020 0032"}},
      {"accelerator to the receiver when the focus has no object",
       loose,
       WM_COMMAND,
       MPFROMSHORT(50),
       MPFROM2SHORT(CMDSRC_ACCELERATOR, 0),
       {"parent 0020 0032"}},
      {"menu command the focus object lacks: its default",
       button->Handle(),
       WM_COMMAND,
       MPFROMSHORT(50),
       MPFROM2SHORT(CMDSRC_MENU, 0),
       {}},
      {"other sources: default",
       probe->Handle(),
       WM_COMMAND,
       MPFROMSHORT(7),
       MPFROM2SHORT(CMDSRC_OTHER, 0),
       {}},
      {"notification to the child object",
       loose,
       WM_CONTROL,
       MPFROM2SHORT(8, 3),
       MPVOID,
       {"child 0030 0008"}},
      {"notification the child lacks: default", loose, WM_CONTROL, MPFROM2SHORT(8, 4), MPVOID, {}},
      {"notification of a child without object",
       loose,
       WM_CONTROL,
       MPFROM2SHORT(9, 1),
       MPVOID,
       {"parent 0030 0009"}},
  };
  for (const Case& c : cases) {
    events.clear();
    // Focus is set first because menu and accelerator routing depends on which window holds it.
    WinSetFocus(HWND_DESKTOP, c.focus);
    WinSendMsg(parent.Handle(), c.msg, c.mp1, c.mp2);
    EXPECT_EQ(events, c.expected) << c.name;
  }
}

// The browser's own window with its own procedure.
std::vector<ULONG> browserMessages;
// Records every message. It answers WM_USER + 5 with 55, so a test can tell that the browser's own
// answer reached the sender unchanged.
MRESULT BrowserProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  browserMessages.push_back(msg);
  if (msg == WM_USER + 5) return MRFROMLONG(55);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A top-level 200x40 window of a class registered with BrowserProcedure and no window words. It
// plays the window the browser hands to a plug-in.
class BrowserWindow {
 public:
  BrowserWindow() {
    WinRegisterClass(1, "BrowserPluginWindow", BrowserProcedure, 0, 0);
    window_ = WinCreateWindow(HWND_DESKTOP, "BrowserPluginWindow", "", WS_VISIBLE, 0, 0, 200, 40,
                              NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  }
  ~BrowserWindow() { WinDestroyWindow(window_); }
  HWND Handle() const { return window_; }

 private:
  HWND window_;
};

// After Attach, keys the layer has no handler for go to the browser's procedure and its answer is
// returned. WM_SIZE runs the layer's handling and then the browser's procedure. Once the
// PluginWindow goes out of scope, the handle maps to no object and the old procedure gets messages
// alone.
TEST(ClassLayer, KeysWithoutHandlerReachTheBrowsersProcedure) {
  BrowserWindow browser;
  {
    PluginWindow window(nullptr, browser.Handle(), 0, 0, 200, 40);
    ASSERT_TRUE(window.Attach(browser.Handle()));
    browserMessages.clear();
    EXPECT_EQ(LONGFROMMR(WinSendMsg(browser.Handle(), WM_USER + 5, MPVOID, MPVOID)), 55u);
    EXPECT_EQ(browserMessages, std::vector<ULONG>{WM_USER + 5});
    browserMessages.clear();
    // Resizing to 150x30 must reach the layer's attributes and also the browser's procedure.
    WinSetWindowPos(browser.Handle(), NULLHANDLE, 0, 0, 150, 30, SWP_SIZE);
    EXPECT_EQ(window.Attr().width, 150) << "the layer's size handling ran";
    EXPECT_EQ(window.Attr().height, 30);
    EXPECT_NE(std::find(browserMessages.begin(), browserMessages.end(), ULONG(WM_SIZE)),
              browserMessages.end())
        << "and then the browser's procedure";
  }
  EXPECT_EQ(WindowObject::FromWindow(browser.Handle()), nullptr);
  browserMessages.clear();
  WinSendMsg(browser.Handle(), WM_SIZE, MPVOID, MPVOID);
  EXPECT_EQ(browserMessages, std::vector<ULONG>{WM_SIZE}) << "the old procedure is back";
}

// An application whose main window is a plain plug-in window, or none.
class ProbeApplication : public PluginApplication {
 public:
  // Makes a PluginApplication on the test's own module for the given NPP. buildsWindow false
  // leaves the main window unset, to test that failure.
  explicit ProbeApplication(NPP instance, bool buildsWindow = true)
      : PluginApplication("Probe", OwnModuleHandle(), nullptr, instance, NP_EMBED, 0, nullptr,
                          nullptr),
        buildsWindow_(buildsWindow) {}
  int built = 0;
  // Counts every call. When allowed, it builds a PluginWindow from the instance window's handle,
  // position and size as SetWindow last stored them.
  void InitMainWindow() override {
    ++built;
    if (!buildsWindow_) return;
    const NPWindow& window = InstanceWindow();
    SetMainWindow(std::make_unique<PluginWindow>(Instance(), window.window, window.x, window.y,
                                                 LONG(window.width), LONG(window.height)));
  }

 private:
  bool buildsWindow_;
};

// A null NPWindow or a null handle builds nothing. The first real handle builds the main window
// once. A later handle re-attaches that same window, leaves built at 1 and unbinds the first
// handle.
TEST(ClassLayer, SetWindowBuildsTheMainWindowOnTheFirstRealWindowOnly) {
  BrowserWindow first, second;
  NPP_t npp{};
  ProbeApplication application(&npp);
  NPWindow none{NULLHANDLE, 0, 0, 0, 0, {}};
  EXPECT_EQ(application.SetWindow(nullptr), NPERR_NO_ERROR);
  EXPECT_EQ(application.SetWindow(&none), NPERR_NO_ERROR);
  EXPECT_EQ(application.built, 0);
  EXPECT_EQ(application.MainWindow(), nullptr);
  NPWindow real{first.Handle(), 0, 0, 200, 40, {}};
  EXPECT_EQ(application.SetWindow(&real), NPERR_NO_ERROR);
  ASSERT_NE(application.MainWindow(), nullptr);
  EXPECT_EQ(application.MainWindow()->Handle(), first.Handle());
  NPWindow moved{second.Handle(), 0, 0, 200, 40, {}};
  EXPECT_EQ(application.SetWindow(&moved), NPERR_NO_ERROR);
  EXPECT_EQ(application.built, 1);
  EXPECT_EQ(application.MainWindow()->Handle(), second.Handle()) << "re-attached";
  EXPECT_EQ(WindowObject::FromWindow(first.Handle()), nullptr) << "the old window is let go";
}

// When InitMainWindow sets no window, SetWindow returns NPERR_OUT_OF_MEMORY_ERROR and shows
// exactly one box with the main-window texts. The error's stderr output is captured and dropped.
TEST(ClassLayer, NoMainWindowIsReportedAndGivesError5) {
  BrowserWindow browser;
  NPP_t npp{};
  ProbeApplication application(&npp, false);
  NPWindow real{browser.Handle(), 0, 0, 200, 40, {}};
  Os2ClearMessageBoxJournal();
  testing::internal::CaptureStderr();
  EXPECT_EQ(application.SetWindow(&real), NPERR_OUT_OF_MEMORY_ERROR);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(Os2MessageBoxJournal().size(), 1u);
  EXPECT_EQ(Os2MessageBoxJournal()[0].caption, "Mainwindow Error");
  EXPECT_EQ(Os2MessageBoxJournal()[0].text, "Mainwindow creation error! Continue?");
}

// Collects the lines the layer hands to its log writer during ReportLayerError.
std::vector<std::string> logLines;

// Codes 201 and 250 continue by default with a "Continue?" box. 302 and 400 follow a scripted Yes
// or No. 150 gets a box without a question and does not continue. Only the non-continuing cases
// must write exactly one log line.
TEST(ClassLayer, ErrorBoxesAndTheirAnswers) {
  struct Case {
    ULONG code;
    ULONG answer;  // 0: the default answer
    const char* caption;
    const char* text;
    bool continues;
  };
  const Case cases[] = {
      {201, 0, "Mainwindow Error", "Mainwindow not initialized! Continue?", true},
      {302, MBID_YES, "Window Error", "Clientwindow not initialized! Continue?", true},
      {400, MBID_NO, "Help Error", "Help not initialized! Continue?", false},
      {250, 0, "Unknown Error", "Unknown Error! Continue?", true},
      {150, 0, "Unknown Error", "Unknown Error", false},  // would have ended the process
  };
  SetLayerLogWriter([](const char* line) { logLines.push_back(line); });
  for (const Case& c : cases) {
    Os2ClearMessageBoxJournal();
    logLines.clear();
    // A zero answer scripts nothing, so the journal's default answer decides.
    if (c.answer != 0) Os2AnswerNextMessageBox(c.answer);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReportLayerError(OwnModuleHandle(), c.code), c.continues) << c.code;
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(Os2MessageBoxJournal().size(), 1u) << c.code;
    EXPECT_EQ(Os2MessageBoxJournal()[0].caption, c.caption) << c.code;
    EXPECT_EQ(Os2MessageBoxJournal()[0].text, c.text) << c.code;
    EXPECT_EQ(logLines.size(), c.continues ? 0u : 1u) << c.code;
  }
  // Reset so later tests do not push into logLines, which outlives this test.
  SetLayerLogWriter(nullptr);
}

// LoadString returns the count of characters copied and always terminates. With a buffer of 3,
// string 3001 yields 2 characters, "In". An id with no string returns 0 and leaves an empty
// string.
TEST(ClassLayer, LoadStringCopiesIntoTheCallersBuffer) {
  NPP_t npp{};
  ProbeApplication application(&npp);
  char buffer[16];
  EXPECT_EQ(application.LoadString(3000, buffer, sizeof buffer), 8);
  EXPECT_STREQ(buffer, "Plug-ins");
  EXPECT_EQ(application.LoadString(3002, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "About");
  EXPECT_EQ(application.LoadString(3001, buffer, 3), 2);
  EXPECT_STREQ(buffer, "In");
  EXPECT_EQ(application.LoadString(3003, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
}

// Checks five string ids by exact text, and dialog templates 3843 to 3846, which must each load
// and run.
TEST(ClassLayer, ResourcesOfTheWindowListAndEditorAreCarried) {
  const std::pair<ULONG, const char*> strings[] = {{992, "More..."},
                                                   {1008, "(Untitled)"},
                                                   {1009, "File '%s' has changed. Save?"},
                                                   {1024, "Search string '%s' not found."},
                                                   {1040, "Could not open file '%s'!"}};
  NPP_t npp{};
  ProbeApplication application(&npp);
  for (const auto& [id, text] : strings) {
    char buffer[64];
    application.LoadString(id, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, text) << id;
  }
  for (ULONG id = 3843; id <= 3846; ++id) {
    Dialog dialog(nullptr, OwnModuleHandle(), id);
    // An empty script lets each dialog run and end as DID_CANCEL, so the test only proves the
    // template loads.
    Os2SetDialogScript({});
    EXPECT_EQ(dialog.Execute(), ULONG(DID_CANCEL)) << id;
  }
}

// SetUp records whether FromWindow already maps the dialog's handle to this object when setup
// runs.
class ProbeDialog : public Dialog {
 public:
  using Dialog::Dialog;
  bool boundAtInit = false;
  void SetUp() override { boundAtInit = FromWindow(Handle()) == this; }
};

// Ok and Cancel clicks end the dialog with their ids, and an empty script ends it as DID_CANCEL.
// The dialog is bound during setup, and the handle is null after it ends. Template 999 does not
// exist and gives DID_ERROR.
TEST(ClassLayer, DialogRunnerEndsWithOkOrCancel) {
  NPP_t npp{};
  ProbeApplication application(&npp);
  struct Case {
    const char* name;
    std::vector<Os2DialogStep> script;
    ULONG result;
  };
  const Case cases[] = {
      {"Ok", {Os2DialogStep::Click(DID_OK)}, DID_OK},
      {"Cancel", {Os2DialogStep::Click(DID_CANCEL)}, DID_CANCEL},
      {"script runs out", {}, DID_CANCEL},
  };
  for (const Case& c : cases) {
    ProbeDialog dialog(nullptr, OwnModuleHandle(), 900, true);
    Os2SetDialogScript(c.script);
    EXPECT_EQ(application.ExecDialog(dialog), c.result) << c.name;
    EXPECT_TRUE(dialog.boundAtInit) << c.name;
    EXPECT_EQ(dialog.Handle(), NULLHANDLE) << c.name;
  }
  ProbeDialog centred(nullptr, OwnModuleHandle(), 900, true);
  SWP place{};
  Os2SetDialogScript({Os2DialogStep::Do("where is it", [&](HWND dialog) {
    WinQueryWindowPos(dialog, &place);
    WinDismissDlg(dialog, DID_OK);
  })});
  // With no owner the dialog is centred on the screen. On a 1024-pixel screen a 200-wide dialog
  // sits at x 412.
  EXPECT_EQ(centred.Execute(), ULONG(DID_OK));
  EXPECT_EQ(place.x, (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - place.cx) / 2);
  EXPECT_EQ(place.y, (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - place.cy) / 2);

  // Over an owner at the screen's right edge: kept inside the screen.
  LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  // The owner spans 60 pixels starting 30 before the right edge. Centring over it would push the
  // dialog past the screen.
  Window owner(nullptr, {WS_VISIBLE, 1, screenWidth - 30, 100, 60, 60, NULLHANDLE});
  ASSERT_TRUE(owner.Create(HWND_DESKTOP, "DialogOwner"));
  ProbeDialog edge(&owner, OwnModuleHandle(), 900, true);
  Os2SetDialogScript({Os2DialogStep::Do("where is it", [&](HWND dialog) {
    WinQueryWindowPos(dialog, &place);
    WinDismissDlg(dialog, DID_OK);
  })});
  EXPECT_EQ(edge.Execute(), ULONG(DID_OK));
  EXPECT_EQ(place.x, screenWidth - place.cx);
  // x is clamped to screenWidth - cx, while y stays centred on the owner: with cy 40, y is 100 +
  // 10 = 110.
  EXPECT_EQ(place.y, 100 + (60 - place.cy) / 2);

  ProbeDialog missing(nullptr, OwnModuleHandle(), 999);
  EXPECT_EQ(missing.Execute(), ULONG(DID_ERROR));
}

// The first application is owned through one.pdata. The second lives on the stack. FindApplication
// returns the first match of the predicate, or null. CloseApplication deletes the first and clears
// its pdata. The list must be gone once the second is destroyed.
TEST(ClassLayer, LiveApplicationsListAndClosing) {
  NPP_t one{}, two{};
  auto* first = new ProbeApplication(&one);
  one.pdata = first;
  {
    ProbeApplication second(&two);
    EXPECT_TRUE(ApplicationsExist());
    EXPECT_EQ(FindApplication([&](PluginApplication& a) { return &a != &second; }), first);
    CloseApplication(first);  // owned through its instance's private data
    EXPECT_EQ(one.pdata, nullptr);
    EXPECT_EQ(FindApplication([&](PluginApplication& a) { return &a != &second; }), nullptr);
  }
  EXPECT_FALSE(ApplicationsExist()) << "the list goes with the last application";
}

// Factories for the adapter: one that fails, one that makes settings applications on a library of
// the test's own.
class FailingFactory : public SettingsFactory {
 public:
  // Reports NPERR_OUT_OF_MEMORY_ERROR through error and makes no object, so newp can pass that
  // code on.
  SettingsObject* Create(int16_t* error, NPMIMEType, NPP, uint16_t, int16_t, char**, char**,
                         NPSavedData*) override {
    *error = NPERR_OUT_OF_MEMORY_ERROR;
    return nullptr;
  }
};

class ApplicationFactory : public SettingsFactory {
 public:
  // Forwards everything to CreateSettingsApplication on the factory's own library context. That
  // context lives as long as the factory.
  SettingsObject* Create(int16_t* error, NPMIMEType type, NPP instance, uint16_t mode, int16_t argc,
                         char* argn[], char* argv[], NPSavedData*) override {
    return CreateSettingsApplication(library_.Context(), nullptr, error, type, instance, mode, argc,
                                     argn, argv);
  }

 private:
  settings_ui_test::LibraryContext library_;
};

// With no factory, newp returns NPERR_MODULE_LOAD_FAILED_ERROR. A failing factory's error is
// returned as is. A working factory's object lands in pdata, and destroy then succeeds.
TEST(ClassLayer, AdapterWithoutFactoryAndFactoryResults) {
  NPPluginFuncs functions{};
  functions.size = sizeof functions;
  ASSERT_EQ(AdapterGetEntryPoints(&functions), NPERR_NO_ERROR);
  NPP_t npp{};
  SetApplicationFactory(nullptr);
  EXPECT_EQ(functions.newp(nullptr, &npp, NP_EMBED, 0, nullptr, nullptr, nullptr),
            NPERR_MODULE_LOAD_FAILED_ERROR);
  FailingFactory failing;
  SetApplicationFactory(&failing);
  EXPECT_EQ(functions.newp(nullptr, &npp, NP_EMBED, 0, nullptr, nullptr, nullptr),
            NPERR_OUT_OF_MEMORY_ERROR);
  ApplicationFactory making;
  SetApplicationFactory(&making);
  EXPECT_EQ(functions.newp(nullptr, &npp, NP_EMBED, 0, nullptr, nullptr, nullptr), NPERR_NO_ERROR);
  // pdata holds the object as a SettingsObject, so the cast goes to that type first and only then
  // down to SettingsApplication.
  auto* application = static_cast<SettingsApplication*>(static_cast<SettingsObject*>(npp.pdata));
  EXPECT_EQ(application->Name(), "Quorvex");
  EXPECT_EQ(functions.destroy(&npp, nullptr), NPERR_NO_ERROR);
  // Clears the factory so no later newp reaches these local factories after they are destroyed.
  SetApplicationFactory(nullptr);
}

// A PluginWindow reports "Netscape Plugin Window" both before and after attaching. A ProbeWindow
// reports an empty name until Create, then the class it was created with. The name is read through
// a Window reference, so the override is virtual.
TEST(ClassLayer, ClassNames) {
  BrowserWindow browser;
  PluginWindow plugin(nullptr, browser.Handle(), 0, 0, 200, 40);
  EXPECT_EQ(plugin.ClassName(), "Netscape Plugin Window");
  ASSERT_TRUE(plugin.Attach(browser.Handle()));
  EXPECT_EQ(plugin.ClassName(), "Netscape Plugin Window") << "whatever class the browser's is";
  ProbeWindow window(nullptr, {WS_VISIBLE, 1, 0, 0, 50, 50, NULLHANDLE});
  EXPECT_EQ(window.ClassName(), "");
  ASSERT_TRUE(window.Create(HWND_DESKTOP, "ProbeWindow"));
  EXPECT_EQ(window.ClassName(), "ProbeWindow");
  const Window& asWindow = plugin;
  EXPECT_EQ(asWindow.ClassName(), "Netscape Plugin Window") << "virtual";
}

// The layer's anchor block and queue match those of the browser window attached on this thread. A
// thread that attached nothing gets NULLHANDLE for both.
TEST(ClassLayer, AnchorBlockAndMessageQueueArePerThread) {
  BrowserWindow browser;
  PluginWindow window(nullptr, browser.Handle(), 0, 0, 200, 40);
  ASSERT_TRUE(window.Attach(browser.Handle()));
  EXPECT_NE(LayerAnchorBlock(), NULLHANDLE);
  EXPECT_EQ(LayerAnchorBlock(), WinQueryAnchorBlock(browser.Handle()));
  EXPECT_NE(LayerMessageQueue(), NULLHANDLE);
  EXPECT_EQ(LayerMessageQueue(), HMQ(WinQueryWindowULong(browser.Handle(), QWL_HMQ)));
  // Starts at 1 so the test can see that the thread really overwrote both with NULLHANDLE.
  HAB otherAnchorBlock = 1;
  HMQ otherQueue = 1;
  std::thread([&] {
    otherAnchorBlock = LayerAnchorBlock();
    otherQueue = LayerMessageQueue();
  }).join();
  EXPECT_EQ(otherAnchorBlock, NULLHANDLE) << "a thread without plug-in windows has none";
  EXPECT_EQ(otherQueue, NULLHANDLE);
}

// An application with help from a library, recording the layer errors it reports.
class HelpApplication : public ProbeApplication {
 public:
  // Help is enabled only when a library name is given. A null name leaves the application without
  // help.
  HelpApplication(NPP instance, const char* library) : ProbeApplication(instance) {
    if (library != nullptr) EnableHelp(library, "Probe Help");
  }
  std::vector<ULONG> errors;
  // Records each code before the base handles it, so a test can check which layer errors were
  // reported.
  bool Error(ULONG code) override {
    errors.push_back(code);
    return ProbeApplication::Error(code);
  }
};

// Writes PROBE.HLP into a temporary directory and points HELP at it, so that only that name can be
// found. The box journal starts empty. TearDown removes HELP again.
class HelpTest : public testing::Test {
 protected:
  void SetUp() override {
    libraries_.Write("PROBE.HLP", "help");
    setenv("HELP", libraries_.Path().c_str(), 1);
    Os2ClearMessageBoxJournal();
  }
  void TearDown() override { unsetenv("HELP"); }
  testing_support::TempDir libraries_;
};

// No help instance exists before SetWindow. The first window gets one. Moving to a second window
// keeps the same instance, associates it there and releases the first. Destroying the application
// destroys the instance, ends the association and shows no box.
TEST_F(HelpTest, EnabledHelpFollowsTheMainWindow) {
  BrowserWindow first, second;
  NPP_t npp{};
  HWND instance = NULLHANDLE;
  {
    HelpApplication application(&npp, "PROBE.HLP");
    EXPECT_EQ(application.HelpInstance(), NULLHANDLE) << "made on attaching";
    NPWindow real{first.Handle(), 0, 0, 200, 40, {}};
    ASSERT_EQ(application.SetWindow(&real), NPERR_NO_ERROR);
    instance = application.HelpInstance();
    ASSERT_NE(instance, NULLHANDLE);
    EXPECT_EQ(WinQueryHelpInstance(first.Handle()), instance);
    NPWindow moved{second.Handle(), 0, 0, 200, 40, {}};
    ASSERT_EQ(application.SetWindow(&moved), NPERR_NO_ERROR);
    EXPECT_EQ(application.HelpInstance(), instance) << "one instance for the application";
    EXPECT_EQ(WinQueryHelpInstance(second.Handle()), instance);
    EXPECT_EQ(WinQueryHelpInstance(first.Handle()), NULLHANDLE) << "the old window is let go";
    EXPECT_TRUE(application.errors.empty());
  }
  EXPECT_FALSE(WinIsWindow(1, instance)) << "the instance ends with the application";
  EXPECT_EQ(WinQueryHelpInstance(second.Handle()), NULLHANDLE);
  EXPECT_TRUE(Os2MessageBoxJournal().empty());
}

// A library that cannot be found reports kHelpNotInitialized once, with one "Help Error" box.
// SetWindow still returns NPERR_NO_ERROR. With help off, nothing is reported and no instance is
// made.
TEST_F(HelpTest, MissingLibraryIsError400AndHelpOffMeansNone) {
  struct Case {
    const char* name;
    const char* library;
    std::vector<ULONG> errors;
  };
  const Case cases[] = {
      {"library missing", "MISSING.HLP", {kHelpNotInitialized}},
      {"help off", nullptr, {}},
  };
  for (const Case& c : cases) {
    BrowserWindow browser;
    NPP_t npp{};
    HelpApplication application(&npp, c.library);
    NPWindow real{browser.Handle(), 0, 0, 200, 40, {}};
    Os2ClearMessageBoxJournal();
    testing::internal::CaptureStderr();
    EXPECT_EQ(application.SetWindow(&real), NPERR_NO_ERROR) << c.name;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(application.errors, c.errors) << c.name;
    EXPECT_EQ(application.HelpInstance(), NULLHANDLE) << c.name;
    EXPECT_EQ(WinQueryHelpInstance(browser.Handle()), NULLHANDLE) << c.name;
    ASSERT_EQ(Os2MessageBoxJournal().size(), c.errors.size()) << c.name;
    if (!c.errors.empty()) {
      EXPECT_EQ(Os2MessageBoxJournal()[0].caption, "Help Error") << c.name;
      EXPECT_EQ(Os2MessageBoxJournal()[0].text, "Help not initialized! Continue?") << c.name;
    }
  }
  // The settings application is built with a null name. After a real SetWindow it still has no
  // help instance.
  NPP_t npp{};
  settings_ui_test::LibraryContext library;
  SettingsApplication settings(library.Context(), nullptr, nullptr, &npp, NP_EMBED, 0, nullptr,
                               nullptr);
  BrowserWindow browser;
  NPWindow real{browser.Handle(), 0, 0, 200, 40, {}};
  ASSERT_EQ(settings.SetWindow(&real), NPERR_NO_ERROR);
  EXPECT_EQ(settings.HelpInstance(), NULLHANDLE) << "Quorvex's own application has no help";
}

// HM_ERROR sent to the main window and to a button inside it reaches the application's Error both
// times as kHelpNotInitialized.
TEST_F(HelpTest, HelpManagerErrorsAreReportedAsError400) {
  BrowserWindow browser;
  NPP_t npp{};
  HelpApplication application(&npp, "PROBE.HLP");
  NPWindow real{browser.Handle(), 0, 0, 200, 40, {}};
  ASSERT_EQ(application.SetWindow(&real), NPERR_NO_ERROR);
  PluginWindow* main = application.MainWindow();
  Button* button = main->Adopt(
      std::make_unique<Button>(main, WindowObject::Attributes{WS_VISIBLE, 7, 0, 0, 40, 20}));
  ASSERT_TRUE(button->Create(main->Handle(), WC_BUTTON, "Seven"));
  testing::internal::CaptureStderr();
  WinSendMsg(main->Handle(), HM_ERROR, MPFROMLONG(HMERR_OPEN_LIB_FILE), MPVOID);
  WinSendMsg(button->Handle(), HM_ERROR, MPFROMLONG(HMERR_OPEN_LIB_FILE), MPVOID);
  EXPECT_EQ(application.errors, (std::vector<ULONG>{kHelpNotInitialized, kHelpNotInitialized}))
      << "through the application of the window's tree";

  // A window of no application reports with the module's own texts.
  Os2ClearMessageBoxJournal();
  // A window that belongs to no application still shows the help error box with the module's own
  // caption and text.
  ProbeWindow loose(nullptr, {WS_VISIBLE, 1, 0, 0, 50, 50, NULLHANDLE});
  ASSERT_TRUE(loose.Create(HWND_DESKTOP, "ProbeWindow"));
  WinSendMsg(loose.Handle(), HM_ERROR, MPFROMLONG(HMERR_OPEN_LIB_FILE), MPVOID);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(Os2MessageBoxJournal().size(), 1u);
  EXPECT_EQ(Os2MessageBoxJournal()[0].caption, "Help Error");
  EXPECT_EQ(Os2MessageBoxJournal()[0].text, "Help not initialized! Continue?");
}

// A window that records what reaches the layer's virtuals and answers as told.
class ReactingWindow : public Window {
 public:
  using Window::Window;
  // These flags decide what the overrides below answer, and saved counts SaveApplication calls.
  bool allowCreate = true;
  bool allowClose = true;
  bool takeButton = true;
  int saved = 0;

 protected:
  bool CanClose() override { return allowClose; }
  void SaveApplication() override { ++saved; }
  // Logs the size in the CREATESTRUCT. Returning false must make Create fail and leave the handle
  // null.
  bool Creating(const CREATESTRUCT& create) override {
    events.push_back("creating " + std::to_string(create.cx) + " x " + std::to_string(create.cy));
    return allowCreate;
  }
  // Logs the id from mp1 and the position and command from mp2. MPFROM2SHORT(-3, 6) gives position
  // -3 and command 6.
  bool Scrolled(bool vertical, USHORT id, SHORT position, USHORT command) override {
    events.push_back(std::string(vertical ? "vertical " : "horizontal ") + std::to_string(id) +
                     " " + std::to_string(position) + " " + std::to_string(command));
    return true;
  }
  bool Button1Down(POINTL point) override {
    events.push_back("button " + std::to_string(point.x) + " " + std::to_string(point.y));
    return takeButton;
  }
  // Caps the new width at 80: a resize to 120x50 ends as 80x50.
  void AdjustingPosition(SWP& position) override { position.cx = std::min<LONG>(position.cx, 80); }
};

// Removes a WM_QUIT for this window if one is queued. This way a check does not see a quit left by
// an earlier send.
bool QuitPosted(HWND window) {
  QMSG message{};
  return WinPeekMsg(1, &message, window, WM_QUIT, WM_QUIT, PM_REMOVE) && message.msg == WM_QUIT;
}

// A refused create logs once and fails. Scroll and button-down messages reach their virtuals with
// their fields unpacked. WM_CLOSE quits only when CanClose allows it. WM_SAVEAPPLICATION calls
// SaveApplication once.
TEST(ClassLayer, WindowMessagesReachTheirVirtuals) {
  events.clear();
  ReactingWindow refused(nullptr, {WS_VISIBLE, 1, 0, 0, 60, 30, NULLHANDLE});
  refused.allowCreate = false;
  EXPECT_FALSE(refused.Create(HWND_DESKTOP, "ReactingWindow"));
  EXPECT_EQ(refused.Handle(), NULLHANDLE);
  EXPECT_EQ(events, std::vector<std::string>{"creating 60 x 30"});

  events.clear();
  ReactingWindow window(nullptr, {WS_VISIBLE, 1, 0, 0, 60, 30, NULLHANDLE});
  ASSERT_TRUE(window.Create(HWND_DESKTOP, "ReactingWindow"));
  WinSendMsg(window.Handle(), WM_HSCROLL, MPFROMSHORT(5), MPFROM2SHORT(-3, 6));
  WinSendMsg(window.Handle(), WM_VSCROLL, MPFROMSHORT(6), MPFROM2SHORT(40, 4));
  WinSendMsg(window.Handle(), WM_BUTTON1DOWN, MPFROM2SHORT(3, 4), MPVOID);
  std::vector<std::string> expected = {"creating 60 x 30", "horizontal 5 -3 6", "vertical 6 40 4",
                                       "button 3 4"};
  EXPECT_EQ(events, expected);

  WinSetWindowPos(window.Handle(), NULLHANDLE, 0, 0, 120, 50, SWP_SIZE);
  SWP place{};
  WinQueryWindowPos(window.Handle(), &place);
  EXPECT_EQ(place.cx, 80) << "the window adjusted its new size";
  EXPECT_EQ(place.cy, 50);

  window.allowClose = false;
  WinSendMsg(window.Handle(), WM_CLOSE, MPVOID, MPVOID);
  EXPECT_FALSE(QuitPosted(window.Handle())) << "a window that may not close stays";
  window.allowClose = true;
  WinSendMsg(window.Handle(), WM_CLOSE, MPVOID, MPVOID);
  EXPECT_TRUE(QuitPosted(window.Handle())) << "the default processing of WM_CLOSE";

  WinSendMsg(window.Handle(), WM_SAVEAPPLICATION, MPVOID, MPVOID);
  EXPECT_EQ(window.saved, 1);
}

// An owner-drawn control whose object draws and measures its items.
class DrawnControl : public Control {
 public:
  using Control::Control;

 protected:
  // WM_DRAWITEM and WM_MEASUREITEM are keyed as notifications on the control. Those messages
  // arrive at the parent but must reach the object of the control named by the id in mp1.
  static const HandlerTable& ClassHandlers() {
    static const HandlerEntry entries[] = {
        On(NotificationKey(WM_DRAWITEM), &DrawnControl::Record),
        On(NotificationKey(WM_MEASUREITEM), &DrawnControl::Record)};
    static const HandlerTable table{&Control::ClassHandlers(), entries};
    return table;
  }
  const HandlerTable& Handlers() const override { return ClassHandlers(); }

  void Record(MessageRecord& message) {
    events.push_back("drawn " + Hex(message.msg) + " " + Hex(SHORT1FROMMP(message.mp1)));
    // Sets 77 as the message result. The test checks that 77 comes back from WinSendMsg to the
    // parent.
    message.result = MRFROMLONG(77);
  }
};

// Id 8 reaches DrawnControl and returns 77. Id 7 is a Button object with no such key, and id 9 has
// no object. Both get default processing, which logs nothing and returns 0.
TEST(ClassLayer, OwnerDrawnItemsGoToTheControlsObject) {
  ProbeWindow parent(nullptr, {WS_VISIBLE, 1, 0, 0, 200, 100, NULLHANDLE});
  ASSERT_TRUE(parent.Create(HWND_DESKTOP, "ProbeWindow"));
  DrawnControl* drawn = parent.Adopt(std::make_unique<DrawnControl>(
      &parent, WindowObject::Attributes{WS_VISIBLE | LS_OWNERDRAW, 8, 0, 0, 40, 40}));
  ASSERT_TRUE(drawn->Create(parent.Handle(), WC_LISTBOX, ""));
  Button* plain = parent.Adopt(
      std::make_unique<Button>(&parent, WindowObject::Attributes{WS_VISIBLE, 7, 50, 0, 40, 20}));
  ASSERT_TRUE(plain->Create(parent.Handle(), WC_BUTTON, "Seven"));
  WinCreateWindow(parent.Handle(), WC_STATIC, "", WS_VISIBLE, 100, 0, 10, 10, parent.Handle(),
                  HWND_TOP, 9, nullptr, nullptr);
  struct Case {
    const char* name;
    ULONG msg;
    ULONG id;
    std::vector<std::string> expected;
    ULONG result;
  };
  const Case cases[] = {
      {"draw an item", WM_DRAWITEM, 8, {"drawn 0036 0008"}, 77},
      {"measure an item", WM_MEASUREITEM, 8, {"drawn 0037 0008"}, 77},
      {"the control's object lacks a handler: default", WM_DRAWITEM, 7, {}, 0},
      {"a control without object: default", WM_MEASUREITEM, 9, {}, 0},
  };
  for (const Case& c : cases) {
    events.clear();
    MRESULT result = WinSendMsg(parent.Handle(), c.msg, MPFROMSHORT(c.id), MPVOID);
    EXPECT_EQ(events, c.expected) << c.name;
    EXPECT_EQ(LONGFROMMR(result), c.result) << c.name;
  }
}

// A dialog that picks its own focus and records what reaches its virtuals.
class ReactingDialog : public Dialog {
 public:
  using Dialog::Dialog;
  bool chooseFocus = false;
  bool allowClose = true;
  HWND offered = NULLHANDLE;

 protected:
  // Records the focus the layer offers. When chooseFocus is set, it moves focus to control 901 and
  // returns true. The test then expects 901 to keep the focus; otherwise the offered window has
  // it.
  bool InitDialog(HWND focus) override {
    offered = focus;
    if (chooseFocus) WinSetFocus(HWND_DESKTOP, WinWindowFromID(Handle(), 901));
    return chooseFocus;
  }
  bool CanClose() override { return allowClose; }
  bool Scrolled(bool vertical, USHORT id, SHORT position, USHORT command) override {
    events.push_back(std::string(vertical ? "vertical " : "horizontal ") + std::to_string(id) +
                     " " + std::to_string(position) + " " + std::to_string(command));
    return true;
  }
};

// The script's first step records the focus, sends a scroll and then WM_CLOSE. If CanClose allows
// it, the dialog ends as DID_CANCEL and the Ok click is never used. If not, the dialog stays and
// the click ends it with DID_OK.
TEST(ClassLayer, DialogMessagesReachTheirVirtuals) {
  struct Case {
    const char* name;
    bool chooseFocus;
    bool allowClose;
    ULONG focusId;  // the control with the focus once the dialog runs
    ULONG result;   // WM_CLOSE, then Ok when the dialog is still there
  };
  const Case cases[] = {
      {"own focus, closes", true, true, 901, DID_CANCEL},
      {"the first tab stop, may not close", false, false, 0, DID_OK},
  };
  for (const Case& c : cases) {
    events.clear();
    ReactingDialog dialog(nullptr, OwnModuleHandle(), 900);
    dialog.chooseFocus = c.chooseFocus;
    dialog.allowClose = c.allowClose;
    HWND focus = NULLHANDLE;
    ULONG focusId = 0;
    Os2SetDialogScript({Os2DialogStep::Do("scroll and close",
                                          [&](HWND window) {
                                            focus = WinQueryFocus(HWND_DESKTOP);
                                            focusId = WinQueryWindowUShort(focus, QWS_ID);
                                            WinSendMsg(window, WM_VSCROLL, MPFROMSHORT(3),
                                                       MPFROM2SHORT(12, 5));
                                            WinSendMsg(window, WM_CLOSE, MPVOID, MPVOID);
                                          }),
                        Os2DialogStep::Click(DID_OK)});
    EXPECT_EQ(dialog.Execute(), c.result) << c.name;
    EXPECT_NE(dialog.offered, NULLHANDLE) << c.name;
    // Replaces any step the run left unused, such as the Ok click in the case that closes first,
    // so it cannot drive the next dialog.
    Os2SetDialogScript({});
    EXPECT_NE(dialog.offered, NULLHANDLE) << c.name;
    if (c.focusId != 0) {
      EXPECT_EQ(focusId, c.focusId) << c.name;
    } else {
      EXPECT_EQ(focus, dialog.offered) << c.name;
    }
    EXPECT_EQ(events, std::vector<std::string>{"vertical 3 12 5"}) << c.name;
  }
}

}  // namespace
}  // namespace quorvex
