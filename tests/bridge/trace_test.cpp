/*
 * Tests the trace layer of the bridge. Free helpers turn numbers into hex, padded hex, signed
 * decimal and indentation strings. Trace writes call lines, continuation lines and result lines
 * into a LogFile according to the switches in Configuration. Announce ties these together for a
 * single forwarded call: it shows the box, writes the call line behind the instance's prefix, and
 * returns an AnnouncedCall whose TraceResult writes the result line and passes the value back. The
 * fixture reads the log back by closing it, so any test that keeps writing afterwards must reopen
 * it.
 */
#include "bridge/trace.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/os2/os2ext.h"
#include "tests/support/temp_dir.h"

namespace quorvex {
namespace {

using testing_support::TempDir;

// Hex uses upper-case digits without padding, Hex8 pads to eight digits, and Decimal reads the
// same bits as signed, so 4294967295 prints as "-1".
TEST(TraceNumbers, Forms) {
  struct Case {
    uint32_t value;
    const char* hex;
    const char* hex8;
    const char* decimal;
  } cases[] = {
      {0, "0x0", "0x00000000", "0"},
      {7, "0x7", "0x00000007", "7"},
      {255, "0xFF", "0x000000FF", "255"},
      {1000000000, "0x3B9ACA00", "0x3B9ACA00", "1000000000"},
      {4294967295u, "0xFFFFFFFF", "0xFFFFFFFF", "-1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(c.value), c.hex) << c.value;
    EXPECT_EQ(Hex8(c.value), c.hex8) << c.value;
    EXPECT_EQ(Decimal(int32_t(c.value)), c.decimal) << c.value;
  }
  EXPECT_EQ(Hex(static_cast<void*>(nullptr)), "0x0");
}

// For a nonzero number the width is its digit count plus two, the width of "n) ": 12 gives 4, and
// 1000000000 gives 12. Number 0 has no prefix, so result lines get no indentation while
// continuation lines still get 3.
TEST(TraceNumbers, IndentationIsTheWidthOfThePrefix) {
  struct Case {
    uint32_t number;
    size_t result;
    size_t continuation;
  } cases[] = {
      {0, 0, 3},
      {1, 3, 3},
      {7, 3, 3},
      {9, 3, 3},
      {10, 4, 4},
      {12, 4, 4},
      {99, 4, 4},
      {100, 5, 5},
      {999, 5, 5},
      {1000000000, 12, 12},
      {4294967295u, 12, 12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResultIndent(c.number), std::string(c.result, ' ')) << c.number;
    EXPECT_EQ(ContinuationIndent(c.number), std::string(c.continuation, ' ')) << c.number;
  }
}

// A log in a temporary directory and instances numbered by a table.
class TraceTest : public ::testing::Test {
 protected:
  // AppendLog is off so each test starts a new log, and the box journal is cleared so counts start
  // from zero.
  void SetUp() override {
    configuration.AppendLog = false;
    log.OpenLog();
    Os2ClearMessageBoxJournal();
  }

  // The lines written after the header, CR LF kept.
  std::string Lines() {
    // The log is closed before it is read; callers that go on writing must OpenLog again.
    log.CloseLog();
    std::string text = directory.Read("QUORVEX.LOG");
    // The header ends at the first empty line, so reading starts 4 characters past the first CR LF
    // CR LF.
    size_t start = text.find("\r\n\r\n") + 4;
    // Drops the closing line that CloseLog appends.
    return text.substr(start, text.size() - start - std::string("Win32 plug-in closed\r\n").size());
  }

  // The number of a registered instance, 0 for one that is not.
  uint32_t Number(NPP instance) const {
    auto found = numbers.find(instance);
    return found == numbers.end() ? 0u : found->second;
  }

  // unknown is left out of numbers, so it gets 0 and is treated as unregistered.
  NPP_t first{}, seventh{}, twelfth{}, unknown{};
  std::map<NPP, uint32_t> numbers{{&first, 1}, {&seventh, 7}, {&twelfth, 12}};
  TempDir directory;
  Configuration configuration;
  LogFile log{configuration, directory.File("QUORVEX.DLL")};
  Trace trace{configuration, log};
};

// Indentation follows the number: 7 gives 3 spaces, 12 gives 4, 0 gives none, and 1000000000 gives
// 12. A text result is placed the same way, and null text leaves the value empty.
TEST_F(TraceTest, ResultLinesStandUnderTheCallName) {
  trace.WriteResultNumber(0, Number(&seventh));
  trace.WriteResultNumber(255, Number(&twelfth));
  trace.WriteResultNumber(0x3C40, 0);
  trace.WriteResultNumber(4294967295u, 1000000000);
  trace.WriteResultText("Mozilla/4.61", 4294967295u);
  trace.WriteResultText(nullptr, 7);
  EXPECT_EQ(Lines(),
            "   Result: 0x0\r\n"
            "    Result: 0xFF\r\n"
            "Result: 0x3C40\r\n"
            "            Result: 0xFFFFFFFF\r\n"
            "            Result: Mozilla/4.61\r\n"
            "   Result: \r\n");
}

// With ShowPluginId off the "n) " prefix disappears, but the result lines keep the indentation
// their number gives.
TEST_F(TraceTest, PrefixOnlyForRegisteredInstancesAndWithShowPluginId) {
  for (bool showId : {true, false}) {
    configuration.ShowPluginId = showId;
    for (NPP instance : {&first, &twelfth, &unknown}) {
      trace.WriteInstancePrefix(Number(instance));
      trace.Write("NPP_HandleEvent");
      trace.EndLine();
      trace.WriteResultNumber(0, Number(instance));
    }
  }
  EXPECT_EQ(Lines(),
            "1) NPP_HandleEvent\r\n   Result: 0x0\r\n"
            "12) NPP_HandleEvent\r\n    Result: 0x0\r\n"
            "NPP_HandleEvent\r\nResult: 0x0\r\n"
            // Without the prefix the result lines keep their indentation.
            "NPP_HandleEvent\r\n   Result: 0x0\r\n"
            "NPP_HandleEvent\r\n    Result: 0x0\r\n"
            "NPP_HandleEvent\r\nResult: 0x0\r\n");
}

TEST_F(TraceTest, ExampleTraceOfAPluginThatAllocatesWhileStarting) {
  trace.WriteInstancePrefix(Number(&first));
  trace.Write("NPP_New: PlugInType=application/x-example Mode=0x1 ArgC=2");
  trace.EndLine();
  for (auto [name, value] : {std::pair{"SRC", "demo.ex"}, std::pair{"WIDTH", "200"}}) {
    // The continuation lines line up under the text that follows the "1) " prefix.
    trace.WriteContinuationIndent(Number(&first));
    trace.Write(std::string("ArgN=") + name + " ArgV=" + value);
    trace.EndLine();
  }
  // A call the plug-in makes during NPP_New is written without a prefix, so its result line
  // (number 0) starts at the margin, and the outer result then comes indented under NPP_New.
  trace.Write("NPN_MemAlloc: Size=" + Hex(0x100u));
  trace.EndLine();
  trace.WriteResultNumber(0x3C40, 0);
  trace.WriteResultNumber(0, Number(&first));
  trace.WriteInstancePrefix(Number(&first));
  trace.Write("NPP_SetWindow:  X=0 Y=0 W=200 H=120 Window=" + Hex(0x2A4u));
  trace.EndLine();
  trace.WriteResultNumber(0, Number(&first));
  EXPECT_EQ(Lines(),
            "1) NPP_New: PlugInType=application/x-example Mode=0x1 ArgC=2\r\n"
            "   ArgN=SRC ArgV=demo.ex\r\n"
            "   ArgN=WIDTH ArgV=200\r\n"
            "NPN_MemAlloc: Size=0x100\r\n"
            "Result: 0x3C40\r\n"
            "   Result: 0x0\r\n"
            "1) NPP_SetWindow:  X=0 Y=0 W=200 H=120 Window=0x2A4\r\n"
            "   Result: 0x0\r\n");
}

// An instance that has the given number (none for 0) in a list of its own.
struct NumberedInstance {
  // Registers number instances in one module and takes the last one as the instance. For 0 the
  // list is empty and instance stays null.
  explicit NumberedInstance(uint32_t number) : instances(number) {
    LoadedModule& module = modules.Add(std::make_unique<LoadedModule>());
    for (NPP_t& each : instances) modules.AddInstance(module, &each);
    if (number != 0) instance = &instances.back();
  }

  ModuleList modules;
  std::vector<NPP_t> instances;
  NPP instance = nullptr;
};

// One forwarded call in either direction: the box, the call line behind the number's prefix,
// and the result line under the call's name.
TEST_F(TraceTest, AnnouncedCallsAndTheirResults) {
  struct Case {
    const char* name;
    bool detailed;
    bool showId;
    bool showResults;
    uint32_t number;
    const char* lines;
  } cases[] = {
      {"detailed, numbered", true, true, true, 12,
       "12) NPP_Write: Len=0x400\r\n    Result: 0xFFFFFFFF\r\n"},
      {"bare name, no prefix without SHOWPLUGINID", false, false, true, 7,
       "NPP_Write\r\n   Result: 0xFFFFFFFF\r\n"},
      {"no result line without SHOWRESULTS", true, true, false, 7, "7) NPP_Write: Len=0x400\r\n"},
      {"no instance", true, true, true, 0, "NPP_Write: Len=0x400\r\nResult: 0xFFFFFFFF\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    configuration.DetailedLog = c.detailed;
    configuration.ShowPluginId = c.showId;
    configuration.ShowResults = c.showResults;
    // Each case builds its own module list, so no registration carries over from the case before.
    NumberedInstance numbered(c.number);
    AnnouncedCall call =
        Announce(trace, numbered.modules, kBrowserCallTitle, numbered.instance, c.number,
                 "NPP_Write", [] { return std::string("NPP_Write: Len=0x400"); });
    // TraceResult hands its argument back unchanged, so a forwarded call can return it directly.
    EXPECT_EQ(call.TraceResult(int32_t(-1)), -1);
    EXPECT_EQ(Lines(), c.lines);
    // Reopened because Lines closed the log; AppendLog is off, so the next case reads only its own
    // lines.
    log.OpenLog();
  }
}

TEST_F(TraceTest, AnnouncedCallsBoxAndResultsOfEveryKind) {
  // ShowCalls makes Announce show a box whose caption comes from kPluginCallTitle and whose text
  // is the call's name.
  configuration.ShowCalls = true;
  configuration.ShowResults = true;
  testing::internal::CaptureStderr();
  NumberedInstance numbered(1);
  AnnouncedCall call =
      Announce(trace, numbered.modules, kPluginCallTitle, numbered.instance, 1, "NPN_MemAlloc",
               [] { return std::string("NPN_MemAlloc: Size=0x10"); });
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(Os2MessageBoxJournal().size(), 1u);
  EXPECT_EQ(Os2MessageBoxJournal()[0].caption, "Quorvex: Plug-in call");
  EXPECT_EQ(Os2MessageBoxJournal()[0].text, "NPN_MemAlloc");
  // An address keeps its full width; a 16-bit result is widened with its sign.
  void* block = reinterpret_cast<void*>(uintptr_t(0x7FFD2C0A3B10));
  EXPECT_EQ(call.TraceResult(block), block);
  EXPECT_EQ(call.TraceResult(int16_t(-2)), -2);
  EXPECT_STREQ(call.TraceResultText("Mozilla/4.61"), "Mozilla/4.61");
  EXPECT_EQ(call.TraceResultText(nullptr), nullptr);
  EXPECT_EQ(Lines(),
            "1) NPN_MemAlloc: Size=0x10\r\n"
            "   Result: 0x7FFD2C0A3B10\r\n"
            "   Result: 0xFFFFFFFE\r\n"
            "   Result: Mozilla/4.61\r\n"
            "   Result: \r\n");
}

// The result line stands behind the prefix the instance has when the call returns: a call that
// destroyed its own instance answers without one.
TEST_F(TraceTest, ResultLineOfACallThatDestroyedItsInstance) {
  configuration.ShowResults = true;
  NumberedInstance numbered(2);
  AnnouncedCall call = Announce(trace, numbered.modules, kBrowserCallTitle, numbered.instance, 2,
                                "NPP_SetWindow", [] { return std::string("NPP_SetWindow"); });
  // The instance is removed before the result is traced, so the result line is written as for
  // number 0, at the margin.
  numbered.modules.RemoveInstance(*numbered.modules.Modules().front(), numbered.instance);
  call.TraceResult(NPError(NPERR_NO_ERROR));
  EXPECT_EQ(Lines(), "2) NPP_SetWindow\r\nResult: 0x0\r\n");
}

TEST_F(TraceTest, SwitchesGovernBoxesAndLines) {
  configuration.ShowCalls = true;
  configuration.UseLogFile = false;
  testing::internal::CaptureStderr();
  trace.ShowCall(kPluginCallTitle, "NPN_Status");
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(Os2MessageBoxJournal().size(), 1u);
  EXPECT_EQ(Os2MessageBoxJournal()[0].caption, "Quorvex: Plug-in call");
  EXPECT_EQ(Os2MessageBoxJournal()[0].text, "NPN_Status");
  // With UseLogFile off, no result is wanted, and the write on the next line leaves the log empty.
  EXPECT_FALSE(trace.ResultsWanted());
  trace.WriteResultNumber(1, 1);  // dropped: logging is off

  configuration.ShowCalls = false;
  trace.ShowCall(kBrowserCallTitle, "NPP_Write");
  // With ShowCalls off, ShowCall adds no box, so the journal still holds only the first one.
  EXPECT_EQ(Os2MessageBoxJournal().size(), 1u);

  configuration.UseLogFile = true;
  configuration.ShowResults = false;
  EXPECT_FALSE(trace.ResultsWanted());
  configuration.ShowResults = true;
  EXPECT_TRUE(trace.ResultsWanted());
  // Nothing was written, because the only result line was traced while logging was off.
  EXPECT_EQ(Lines(), "");
}

}  // namespace
}  // namespace quorvex
