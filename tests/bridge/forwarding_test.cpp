// Calls in both directions through the real library and the recording test module.
#include <gtest/gtest.h>

#include "platform/os2/pmwin.h"
#include "tests/bridge/hosting_session.h"

namespace hosting {
namespace {

const std::string kRecord = TestModule("WPRECORD.DLL");

CallBrowserProc CallBrowser() {
  HMODULE module = NULLHANDLE;
  PFN entry = nullptr;
  EXPECT_EQ(DosQueryModuleHandle(kRecord.c_str(), &module), 0u);
  EXPECT_EQ(DosQueryProcAddr(module, 12, nullptr, &entry), 0u);
  return reinterpret_cast<CallBrowserProc>(entry);
}

// One registered instance of WPRECORD; the log from its NPP_New on.
class ForwardingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.Start();
    ASSERT_EQ(session.New(&instance, "application/x-a"), 0);
    logStart = session.Log().size();
  }
  void TearDown() override { session.Destroy(&instance); }
  std::string NewLog() const { return session.Log().substr(logStart); }

  HostingSession session{"DIR=WIN32\r\n", {{kRecord, "application/x-a"}}};
  NPP_t instance{};
  size_t logStart = 0;
};

TEST_F(ForwardingTest, SetWindowTurnsYToTheTopEdgeInTheBrowsersRecord) {
  HWND parent = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", 0, 0, 0, 300, 200, NULLHANDLE,
                                HWND_TOP, 1, nullptr, nullptr);
  HWND child = WinCreateWindow(parent, WC_STATIC, "", 0, 5, 10, 100, 50, parent, HWND_TOP, 2,
                               nullptr, nullptr);
  NPWindow window{child, 5, 10, 100, 50, {0, 0, 50, 100}};
  EXPECT_EQ(session.functions.setwindow(&instance, &window), 0);
  EXPECT_EQ(window.y, 140);
  EXPECT_NE(session.Recorded().find("y=140 width=100 height=50"), std::string::npos)
      << session.Recorded();
  EXPECT_EQ(NewLog(), "1) NPP_SetWindow:  X=5 Y=10 W=100 H=50 Window=" +
                          quorvex::Hex(uint32_t(child)) + "\r\n   Result: 0x0\r\n");

  NPWindow noHandle{NULLHANDLE, 5, 10, 100, 50, {}};
  EXPECT_EQ(session.functions.setwindow(&instance, &noHandle), 0);
  EXPECT_EQ(noHandle.y, 10);
  WinDestroyWindow(child);
  WinDestroyWindow(parent);
}

TEST_F(ForwardingTest, BrowserCallsAreTracedAndForwarded) {
  NPStream stream{};
  uint16_t streamType = NP_NORMAL;
  char type[] = "text/plain";
  char data[] = "hello";
  NPPrint print{};
  print.mode = NP_FULL;
  NPEvent event{0x20, 1, 2};
  EXPECT_EQ(session.functions.newstream(&instance, type, &stream, 1, &streamType), 0);
  EXPECT_EQ(session.functions.writeready(&instance, &stream), kRecordingWriteReady);
  EXPECT_EQ(session.functions.write(&instance, &stream, 7, 5, data), 5);
  session.functions.asfile(&instance, &stream, "C:\\TMP\\F.TXT");
  EXPECT_EQ(session.functions.destroystream(&instance, &stream, NPRES_DONE), 0);
  session.functions.print(&instance, &print);
  EXPECT_EQ(session.functions.event(&instance, &event), 1);
  session.functions.urlnotify(&instance, "http://u:pw@h/x", NPRES_USER_BREAK, nullptr);
  std::string address = quorvex::Hex(&stream);
  EXPECT_EQ(NewLog(), "1) NPP_NewStream: PlugInType=text/plain Stream=" + address +
                          " SeekAble=1\r\n   Result: 0x0\r\n"
                          "1) NPP_WriteRead: Stream=" +
                          address +
                          "\r\n   Result: 0x2000\r\n"
                          "1) NPP_Write: Stream=" +
                          address +
                          " Offset=0x7 Len=0x5\r\n"
                          "   Result: 0x5\r\n"
                          "1) NPP_StreamAsFile: Stream=" +
                          address +
                          " FName=C:\\TMP\\F.TXT\r\n"
                          "1) NPP_DestroyStream: Stream=" +
                          address +
                          " Reason=0x0\r\n"
                          "   Result: 0x0\r\n"
                          "1) NPP_Print: Mode=0x2\r\n"
                          "1) NPP_HandleEvent\r\n   Result: 0x1\r\n"
                          "1) NPP_URLNotify: URL=http://u:***@h/x Reason=0x2\r\n");
  EXPECT_NE(session.Recorded().find("http://u:pw@h/x"), std::string::npos)
      << "the plug-in gets the URL unchanged";
}

TEST_F(ForwardingTest, CallsForUnknownInstancesAreTracedAndAnswerZero) {
  NPP_t stranger{};
  NPStream stream{};
  EXPECT_EQ(session.functions.writeready(&stranger, &stream), 0);
  EXPECT_EQ(session.functions.event(&stranger, nullptr), 0);
  EXPECT_EQ(NewLog(), "NPP_WriteRead: Stream=" + quorvex::Hex(&stream) + "\r\nNPP_HandleEvent\r\n");
}

TEST_F(ForwardingTest, PluginCallsAreTracedWithTheirForms) {
  CallBrowserProc call = CallBrowser();
  BrowserCallArguments url;
  url.text = "http://user:secret@host/page";
  url.target = "_blank";
  EXPECT_EQ(call(&instance, "NPN_GetURL", &url), 0);
  BrowserCallArguments post;
  post.text = "http://host/form";
  post.target = "_self";
  post.number = 5;
  post.buffer = "a=b&c";
  EXPECT_EQ(call(&instance, "NPN_PostURL", &post), 0);
  EXPECT_EQ(call(&instance, "NPN_PostURLNotify", &post), 0);
  EXPECT_EQ(call(&instance, "NPN_GetURLNotify", &url), 0);  // the browser has no such entry
  BrowserCallArguments none;
  EXPECT_EQ(call(&instance, "NPN_GetJavaEnv", &none), 0);
  EXPECT_EQ(call(&instance, "NPN_GetJavaPeer", &none), 0);
  BrowserCallArguments size;
  size.number = 0x100;
  intptr_t block = call(&instance, "NPN_MemAlloc", &size);
  EXPECT_NE(block, 0);
  BrowserCallArguments freeing;
  freeing.pointer = reinterpret_cast<void*>(block);
  call(&instance, "NPN_MemFree", &freeing);
  call(&instance, "NPN_UserAgent", &none);
  EXPECT_EQ(NewLog(),
            "1) NPN_GetURL: URL=http://user:***@host/pageTarget=_blank\r\n"
            "   Result: 0x0\r\n"
            "1) NPN_PostURL: URL=http://host/form Target=_self Len=0x00000005 IsFile=0\r\n"
            "   Result: 0x0\r\n"
            "1) NPN_PostURLNotify: URL=http://host/form Target=_self Len=0x5IsFile=0\r\n"
            "   Result: 0x0\r\n"
            "1) NPN_GetURLNotify: URL=http://user:***@host/page Target=_blank\r\n"
            "NPN_GetJavaEnv - Attention: not supported by Netscape/2!\r\n"
            "1) NPN_GetJavaPeer - Attention: not supported by Netscape/2!\r\n"
            "NPN_MemAlloc: Size=0x100\r\n"
            "Result: " +
                quorvex::Hex(uint64_t(block)) +
                "\r\n"
                "NPN_MemFree: Ptr=" +
                quorvex::Hex(uint64_t(block)) +
                "\r\n"
                "1) NPN_UserAgent\r\n"
                "   Result: Test/1.0\r\n");
  EXPECT_EQ(BrowserCalls(), (std::vector<std::string>{"GetURL http://user:secret@host/page _blank",
                                                      "PostURL http://host/form 5",
                                                      "PostURLNotify http://host/form 5"}));
}

TEST(Forwarding, CallsDuringNewStandBetweenItsLineAndItsResult) {
  HostingSession session("DIR=WIN32\r\n", {{kRecord, "application/x-example"}});
  session.Start();
  NPP_t instance{};
  EXPECT_EQ(session.New(&instance, "application/x-example",
                        {{"CALL", "NPN_MemAlloc"}, {"NUMBER", "256"}}),
            0);
  std::string log = session.Log();
  size_t start = log.find("1) NPP_New");
  ASSERT_NE(start, std::string::npos) << log;
  std::string expectedStart =
      "1) NPP_New: PlugInType=application/x-example Mode=0x1 ArgC=2\r\n"
      "   ArgN=CALL ArgV=NPN_MemAlloc\r\n"
      "   ArgN=NUMBER ArgV=256\r\n"
      "NPN_MemAlloc: Size=0x100\r\n"
      "Result: 0x";
  EXPECT_EQ(log.substr(start, expectedStart.size()), expectedStart);
  EXPECT_NE(log.find("\r\n   Result: 0x0\r\n", start), std::string::npos);
  session.Destroy(&instance);
}

TEST(Forwarding, SwitchesShapeTheTrace) {
  struct Case {
    const char* cfg;
    const char* log;  // from NPP_New on
    size_t boxes;
  } cases[] = {
      {"DETAILEDLOG=OFF\r\n",
       "NPP_New\r\n   Result: 0x0\r\n1) NPP_HandleEvent\r\n   Result: 0x1\r\n", 0},
      {"SHOWPLUGINID=OFF\r\n",
       "1) NPP_New: PlugInType=application/x-a Mode=0x1 ArgC=0\r\n   Result: 0x0\r\n"
       "NPP_HandleEvent\r\n   Result: 0x1\r\n",
       0},
      {"SHOWRESULTS=OFF\r\n",
       "1) NPP_New: PlugInType=application/x-a Mode=0x1 ArgC=0\r\n1) NPP_HandleEvent\r\n", 0},
      {"SHOWCALLS=ON\r\nUSELOGFILE=OFF\r\n", "", 2},
  };
  for (const Case& c : cases) {
    HostingSession session(std::string("DIR=WIN32\r\n") + c.cfg, {{kRecord, "application/x-a"}});
    testing::internal::CaptureStderr();
    session.Start();
    NPP_t instance{};
    ASSERT_EQ(session.New(&instance, "application/x-a"), 0) << c.cfg;
    EXPECT_EQ(session.functions.event(&instance, nullptr), 1) << c.cfg;
    testing::internal::GetCapturedStderr();
    std::string log = session.Log();
    size_t start = std::min(log.find("NPP_New"), log.find("1) NPP_New"));
    EXPECT_EQ(start == std::string::npos ? "" : log.substr(start), c.log) << c.cfg;
    EXPECT_EQ(session.Boxes().size(), c.boxes) << c.cfg;
    testing::internal::CaptureStderr();
    session.Destroy(&instance);
    testing::internal::GetCapturedStderr();
  }
}

TEST(Forwarding, ModuleWithoutEntriesGetsTheDefaults) {
  HostingSession session("DIR=WIN32\r\n", {{TestModule("WPMINIMAL.DLL"), "application/x-m"}});
  session.Start();
  NPP_t instance{};
  ASSERT_EQ(session.New(&instance, "application/x-m"), 0);
  NPStream stream{};
  uint16_t streamType = 0;
  char type[] = "text/plain";
  EXPECT_EQ(session.functions.writeready(&instance, &stream), 268435455);
  EXPECT_EQ(session.functions.write(&instance, &stream, 0, 4, type), 0);
  EXPECT_EQ(session.functions.newstream(&instance, type, &stream, 0, &streamType), 0);
  EXPECT_EQ(session.functions.destroystream(&instance, &stream, 0), 0);
  EXPECT_EQ(session.functions.event(&instance, nullptr), 0);
  NPWindow window{};
  EXPECT_EQ(session.functions.setwindow(&instance, &window), 0);
  EXPECT_EQ(Count(session.Log(), "Result:"), 1u) << "only NPP_New has a result: " << session.Log();
  session.Destroy(&instance);
}

}  // namespace
}  // namespace hosting
