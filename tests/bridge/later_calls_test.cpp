// The calls added after the 4.x era, between a browser and a plug-in of today through the real
// library and WPRECORD: the size of each table, what is offered, forwarding and tracing.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "bridge/trace.h"
#include "platform/os2/doscalls.h"
#include "tests/bridge/hosting_session.h"

namespace hosting {
namespace {

// Path of the WPRECORD module, resolved by TestModule; the session registers it for
// application/x-a, and CallBrowser looks the loaded module up by this same name.
const std::string kRecord = TestModule("WPRECORD.DLL");

// Fetches the WPRECORD export with ordinal 12 from the module the session has already loaded. The
// checks are non-fatal, so a missing module or export is reported and the test goes on.
CallBrowserProc CallBrowser() {
  HMODULE module = NULLHANDLE;
  PFN entry = nullptr;
  EXPECT_EQ(DosQueryModuleHandle(kRecord.c_str(), &module), 0u);
  EXPECT_EQ(DosQueryProcAddr(module, 12, nullptr, &entry), 0u);
  return reinterpret_cast<CallBrowserProc>(entry);
}

NPError GetValue(NPP, NPNVariable variable, void*) {
  // The variable is pushed as its number, so asking for NPNVSupportsWindowless shows up as
  // "GetValue 17".
  BrowserCalls().push_back("GetValue " + std::to_string(variable));
  return NPERR_NO_ERROR;
}
NPIdentifier GetStringIdentifier(const NPUTF8* name) {
  BrowserCalls().push_back(std::string("GetStringIdentifier ") + name);
  // A fixed identifier that the test expects back unchanged through the library and WPRECORD as
  // 0x1234.
  return reinterpret_cast<NPIdentifier>(uintptr_t(0x1234));
}
bool InvokeBeyondSize(NPP, NPObject*, NPIdentifier, const NPVariant*, uint32_t, NPVariant*) {
  // It is installed but lies beyond head.size, so an "Invoke" entry in BrowserCalls would mean the
  // library read past the browser's size.
  BrowserCalls().push_back("Invoke");
  return true;
}

// A browser of today whose table ends after NPN_IntFromIdentifier; NPN_ForceRedraw is left out
// and NPN_Invoke lies beyond the size.
NPNetscapeFuncsFull BrowserOfToday() {
  NPNetscapeFuncsFull table{};
  table.head = RecordingBrowserFunctions();
  // The size is the offset of the later block plus the offset of createobject inside it. The table
  // therefore ends just before createobject: getvalue and getstringidentifier fall inside it and
  // invoke does not.
  table.head.size =
      uint16_t(offsetof(NPNetscapeFuncsFull, later) + offsetof(NPNetscapeFuncsLater, createobject));
  // The second test looks for this value verbatim in the NP_Initialize record.
  table.head.version = 27;
  table.later.getvalue = GetValue;
  table.later.getstringidentifier = GetStringIdentifier;
  table.later.invoke = InvokeBeyondSize;
  return table;
}

// Started the 4.x way, the plug-in is offered the full NPPluginFuncsFull size at version 9. Its
// NP_Initialize sees only the plain NPNetscapeFuncs size.
TEST(LaterCalls, A4xBrowserKeepsItsTablesAndThePluginStillGetsTodaysSize) {
  HostingSession session("DIR=WIN32\r\n", {{kRecord, "application/x-a"}});
  session.Start();
  NPP_t instance{};
  ASSERT_EQ(session.New(&instance, "application/x-a"), 0);
  std::string recorded = session.Recorded();
  EXPECT_NE(recorded.find("NP_GetEntryPoints size=" + std::to_string(sizeof(NPPluginFuncsFull)) +
                          " version=9\n"),
            std::string::npos)
      << recorded;
  EXPECT_NE(recorded.find("NP_Initialize size=" + std::to_string(sizeof(NPNetscapeFuncs)) +
                          " version=9\n"),
            std::string::npos)
      << recorded;
  BrowserCallArguments arguments;
  // -1 is WPRECORD's answer for a call the browser table does not offer.
  EXPECT_EQ(CallBrowser()(&instance, "NPN_GetValue", &arguments), -1) << "not offered";

  // The library fills no byte of a 4.x browser's table beyond its size.
  NPPluginFuncsFull table;
  // Every byte starts as 0xAB, so any byte the library writes beyond the given size shows up in
  // the loop below.
  memset(&table, 0xAB, sizeof table);
  table.head.size = sizeof(NPPluginFuncs);
  ASSERT_EQ(session.Library().GetEntryPoints(&table.head), NPERR_NO_ERROR);
  const auto* later = reinterpret_cast<const unsigned char*>(&table.later);
  // The checks are fatal, so the first overwritten byte of the later block stops the test and
  // names its offset.
  for (size_t i = 0; i < sizeof table.later; ++i) ASSERT_EQ(later[i], 0xAB) << "byte " << i;
  EXPECT_EQ(table.head.size, sizeof(NPPluginFuncs));
  EXPECT_NE(table.head.newp, nullptr);
  session.Destroy(&instance);
}

TEST(LaterCalls, ABrowserOfTodayOffersOnlyWhatItHasAtItsOwnSizeAndVersion) {
  HostingSession session("DIR=WIN32\r\n", {{kRecord, "application/x-a"}});
  NPNetscapeFuncsFull browser = BrowserOfToday();
  session.StartToday(browser);
  NPP_t instance{};
  ASSERT_EQ(session.New(&instance, "application/x-a"), 0);
  EXPECT_NE(session.Recorded().find("NP_Initialize size=" + std::to_string(browser.head.size) +
                                    " version=27\n"),
            std::string::npos)
      << session.Recorded();
  // Only the trace lines added by the calls below are compared.
  size_t logStart = session.Log().size();

  BrowserCallArguments arguments;
  arguments.number = NPNVSupportsWindowless;
  EXPECT_EQ(CallBrowser()(&instance, "NPN_GetValue", &arguments), NPERR_NO_ERROR);
  arguments.text = "play";
  EXPECT_EQ(CallBrowser()(&instance, "NPN_GetStringIdentifier", &arguments), 0x1234);
  EXPECT_EQ(CallBrowser()(&instance, "NPN_ForceRedraw", &arguments), -1) << "browser has none";
  // The exact list proves that only the two offered calls reached the browser's functions, in
  // order, and that ForceRedraw never did.
  EXPECT_EQ(BrowserCalls(), (std::vector<std::string>{"GetValue 17", "GetStringIdentifier play"}));
  // A call with an instance is prefixed "1)" and its result line is indented. GetStringIdentifier
  // has neither the prefix nor the indent.
  EXPECT_EQ(session.Log().substr(logStart),
            "1) NPN_GetValue: Variable=17\r\n   Result: 0x0\r\n"
            "NPN_GetStringIdentifier: Name=play\r\nResult: 0x1234\r\n")
      << "calls without an instance carry no number";
  session.Destroy(&instance);
}

// The later entries the library hands a browser of today are forwarded to the plug-in only for
// instances it serves. Every call is traced either way.
TEST(LaterCalls, TheBrowsersAsksReachThePluginsLaterEntries) {
  HostingSession session("DIR=WIN32\r\n", {{kRecord, "application/x-a"}});
  session.StartToday(BrowserOfToday());
  ASSERT_NE(session.today.later.getvalue, nullptr);
  NPP_t instance{}, stranger{};
  ASSERT_EQ(session.New(&instance, "application/x-a"), 0);
  size_t logStart = session.Log().size();
  void* value = nullptr;
  EXPECT_EQ(session.today.later.getvalue(&instance, NPPVpluginScriptableNPObject, &value),
            NPERR_GENERIC_ERROR);
  EXPECT_EQ(session.today.later.gotfocus(&instance, 0), 1);
  session.today.later.lostfocus(&instance);
  // stranger never went through New, so the call is traced without a number and never reaches the
  // plug-in.
  EXPECT_EQ(session.today.later.getvalue(&stranger, NPPVpluginScriptableNPObject, &value),
            NPERR_GENERIC_ERROR)
      << "an instance nobody serves";
  // This entry takes no instance. It returns null and leaves no record from the plug-in.
  EXPECT_EQ(session.today.later.getsiteswithdata(), nullptr);
  std::string recorded = session.Recorded();
  // The records carry #1, the number of the one instance, and must appear together in this order.
  EXPECT_NE(recorded.find("NPP_GetValue #1 variable=15\nNPP_GotFocus #1 direction=0\n"
                          "NPP_LostFocus #1\n"),
            std::string::npos)
      << recorded;
  EXPECT_EQ(session.Log().substr(logStart),
            "1) NPP_GetValue: Variable=15\r\n   Result: 0x1\r\n"
            "1) NPP_GotFocus: Direction=0\r\n   Result: 0x1\r\n"
            "1) NPP_LostFocus\r\n"
            "NPP_GetValue: Variable=15\r\n"
            "NPP_GetSitesWithData\r\n");
  session.Destroy(&instance);
}

}  // namespace
}  // namespace hosting
