// The plug-in window on the browser's window: messages it has no handler for reach the
// browser's procedure, its class name, and the anchor block and queue of its thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/os2/os2ext.h"
#include "platform/os2/pmext.h"
#include "tests/settings_ui/class_layer_probes.h"

namespace quorvex::class_layer_test {
namespace {

TEST(ClassLayer, KeysWithoutHandlerReachTheBrowsersProcedure) {
  BrowserWindow browser;
  std::vector<ULONG>& browserMessages = browser.Messages();
  {
    // The plug-in window is created as a child of the browser's window, then Attach takes over the
    // browser's window itself. The ASSERT stops the test on failure, since every check below needs
    // the layer in place.
    PluginWindow window(nullptr, browser.Handle(), 0, 0, 200, 40);
    ASSERT_TRUE(window.Attach(browser.Handle()));
    browserMessages.clear();
    // The layer has no handler for WM_USER + 5, so the result 55 can only come from the browser's
    // own procedure, which records the message exactly once.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(browser.Handle(), WM_USER + 5, MPVOID, MPVOID)), 55u);
    EXPECT_EQ(browserMessages, std::vector<ULONG>{WM_USER + 5});
    browserMessages.clear();
    // A resize passes through both procedures. The layer first updates Attr to 150 x 30, then the
    // browser's procedure still receives WM_SIZE.
    WinSetWindowPos(browser.Handle(), NULLHANDLE, 0, 0, 150, 30, SWP_SIZE);
    EXPECT_EQ(window.Attr().width, 150) << "the layer's size handling ran";
    EXPECT_EQ(window.Attr().height, 30);
    EXPECT_NE(std::find(browserMessages.begin(), browserMessages.end(), ULONG(WM_SIZE)),
              browserMessages.end())
        << "and then the browser's procedure";
  }
  // Once the plug-in window has gone out of scope, the browser's window maps to no WindowObject,
  // and its messages go straight to its own procedure again.
  EXPECT_EQ(WindowObject::FromWindow(browser.Handle()), nullptr);
  browserMessages.clear();
  WinSendMsg(browser.Handle(), WM_SIZE, MPVOID, MPVOID);
  EXPECT_EQ(browserMessages, std::vector<ULONG>{WM_SIZE}) << "the old procedure is back";
}

TEST(ClassLayer, ClassNames) {
  BrowserWindow browser;
  PluginWindow plugin(nullptr, browser.Handle(), 0, 0, 200, 40);
  EXPECT_EQ(plugin.ClassName(), "Netscape Plugin Window");
  ASSERT_TRUE(plugin.Attach(browser.Handle()));
  EXPECT_EQ(plugin.ClassName(), "Netscape Plugin Window") << "whatever class the browser's is";
  EventLog events;
  ProbeWindow window(events, nullptr, {WS_VISIBLE, 1, 0, 0, 50, 50, NULLHANDLE});
  EXPECT_EQ(window.ClassName(), "");
  ASSERT_TRUE(window.Create(HWND_DESKTOP, "ProbeWindow"));
  EXPECT_EQ(window.ClassName(), "ProbeWindow");
  // Read through a Window reference, ClassName still gives the plug-in window's name.
  const Window& asWindow = plugin;
  EXPECT_EQ(asWindow.ClassName(), "Netscape Plugin Window") << "virtual";
}

TEST(ClassLayer, AnchorBlockAndMessageQueueArePerThread) {
  BrowserWindow browser;
  PluginWindow window(nullptr, browser.Handle(), 0, 0, 200, 40);
  ASSERT_TRUE(window.Attach(browser.Handle()));
  EXPECT_NE(LayerAnchorBlock(), NULLHANDLE);
  EXPECT_EQ(LayerAnchorBlock(), WinQueryAnchorBlock(browser.Handle()));
  EXPECT_NE(LayerMessageQueue(), NULLHANDLE);
  EXPECT_EQ(LayerMessageQueue(), HMQ(WinQueryWindowULong(browser.Handle(), QWL_HMQ)));
  // Both start at 1 rather than NULLHANDLE, so the expectations below can only pass if the other
  // thread actually wrote them.
  HAB otherAnchorBlock = 1;
  HMQ otherQueue = 1;
  std::thread([&] {
    otherAnchorBlock = LayerAnchorBlock();
    otherQueue = LayerMessageQueue();
  }).join();
  EXPECT_EQ(otherAnchorBlock, NULLHANDLE) << "a thread without plug-in windows has none";
  EXPECT_EQ(otherQueue, NULLHANDLE);
}

}  // namespace
}  // namespace quorvex::class_layer_test
