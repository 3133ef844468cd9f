// The stand-in browser's scripting calls as the C interface defines them, driven through its
// function table the way a plug-in drives it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "browser/browser_functions.h"
#include "browser/script_runtime.h"

namespace minibrowser {
namespace {

const NPNetscapeFuncsLater& Browser() {
  static const NPNetscapeFuncsFull table = BrowserFunctionTable();
  return table.later;
}

std::string Text(const NPVariant& variant) {
  if (variant.type != NPVariantType_String) return "(not a string)";
  return std::string(variant.value.stringValue.UTF8Characters,
                     variant.value.stringValue.UTF8Length);
}

class ScriptRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    instance.number = 1;
    instance.npp.ndata = &instance;
    instance.pageDirectory = "/pages";
    instance.names = {"type", "Color"};
    instance.values = {"application/x-test", "FF00FF00"};
  }
  void TearDown() override {
    RunPendingCalls();
    ForgetScriptingOf(instance);
  }
  NPObject* Get(NPNVariable variable) {
    NPObject* object = nullptr;
    EXPECT_EQ(Browser().getvalue(&instance.npp, variable, &object), NPERR_NO_ERROR);
    return object;
  }
  NPVariant Property(NPObject* object, const char* name) {
    NPVariant result{};
    EXPECT_TRUE(
        Browser().getproperty(&instance.npp, object, Browser().getstringidentifier(name), &result))
        << name;
    return result;
  }

  BrowserInstance instance;
};

TEST_F(ScriptRuntimeTest, IdentifiersAreInternedAndKeepTheirKind) {
  const NPNetscapeFuncsLater& b = Browser();
  NPIdentifier play = b.getstringidentifier("play");
  EXPECT_EQ(b.getstringidentifier(std::string("play").c_str()), play);
  EXPECT_NE(b.getstringidentifier("Play"), play);
  EXPECT_EQ(b.getstringidentifier(nullptr), nullptr);
  const NPUTF8* names[] = {"a", nullptr, "play"};
  NPIdentifier ids[3] = {};
  b.getstringidentifiers(names, 3, ids);
  EXPECT_NE(ids[0], nullptr);
  EXPECT_EQ(ids[1], nullptr);
  EXPECT_EQ(ids[2], play);
  NPUTF8* name = b.utf8fromidentifier(play);
  EXPECT_STREQ(name, "play");
  std::free(name);

  NPIdentifier seven = b.getintidentifier(7);
  EXPECT_EQ(b.getintidentifier(7), seven);
  EXPECT_FALSE(b.identifierisstring(seven));
  EXPECT_EQ(b.intfromidentifier(seven), 7);
  EXPECT_EQ(b.utf8fromidentifier(seven), nullptr);
  EXPECT_TRUE(b.identifierisstring(play));
}

// A plug-in's own class: counts what it allocates and frees.
std::atomic<int> liveObjects{0};
NPObject* Allocate(NPP, NPClass*) {
  ++liveObjects;
  return static_cast<NPObject*>(std::calloc(1, sizeof(NPObject)));
}
void Deallocate(NPObject* object) {
  --liveObjects;
  std::free(object);
}
bool Invoke(NPObject*, NPIdentifier, const NPVariant* args, uint32_t count, NPVariant* result) {
  result->type = NPVariantType_Int32;
  result->value.intValue =
      count == 1 && args[0].type == NPVariantType_Int32 ? args[0].value.intValue * 2 : -1;
  return true;
}
NPClass pluginClass = {NP_CLASS_STRUCT_VERSION,
                       Allocate,
                       Deallocate,
                       nullptr,
                       nullptr,
                       Invoke,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr};

TEST_F(ScriptRuntimeTest, ObjectsLiveAsLongAsTheirReferencesAndCallTheirClass) {
  const NPNetscapeFuncsLater& b = Browser();
  NPObject* object = b.createobject(&instance.npp, &pluginClass);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->_class, &pluginClass);
  EXPECT_EQ(object->referenceCount, 1u);
  EXPECT_EQ(b.retainobject(object), object);
  NPVariant argument{};
  argument.type = NPVariantType_Int32;
  argument.value.intValue = 21;
  NPVariant result{};
  EXPECT_TRUE(
      b.invoke(&instance.npp, object, b.getstringidentifier("twice"), &argument, 1, &result));
  EXPECT_EQ(result.value.intValue, 42);
  EXPECT_FALSE(b.getproperty(&instance.npp, object, b.getstringidentifier("x"), &result))
      << "the class has no getProperty";
  b.releaseobject(object);
  EXPECT_EQ(liveObjects, 1);
  // A variant holding the object lets go of its reference.
  NPVariant held{};
  held.type = NPVariantType_Object;
  held.value.objectValue = object;
  b.releasevariantvalue(&held);
  EXPECT_EQ(held.type, NPVariantType_Void);
  EXPECT_EQ(liveObjects, 0);
}

TEST_F(ScriptRuntimeTest, WindowAndElementAnswerWhatPluginsReadAtStartUp) {
  NPObject* window = Get(NPNVWindowNPObject);
  ASSERT_NE(window, nullptr);
  NPVariant location = Property(window, "location");
  ASSERT_EQ(location.type, NPVariantType_Object);
  NPVariant href = Property(location.value.objectValue, "href");
  EXPECT_EQ(Text(href), "file:///pages/");
  Browser().releasevariantvalue(&href);
  Browser().releasevariantvalue(&location);
  NPVariant top = Property(window, "top");
  EXPECT_EQ(top.value.objectValue, window);
  Browser().releasevariantvalue(&top);
  Browser().releaseobject(window);

  NPObject* element = Get(NPNVPluginElementNPObject);
  NPVariant color = Property(element, "color");
  EXPECT_EQ(Text(color), "FF00FF00") << "attributes, letter case ignored";
  Browser().releasevariantvalue(&color);
  EXPECT_FALSE(
      Browser().hasproperty(&instance.npp, element, Browser().getstringidentifier("nonesuch")));
  Browser().releaseobject(element);

  NPBool windowless = 0;
  EXPECT_EQ(Browser().getvalue(&instance.npp, NPNVSupportsWindowless, &windowless), 0);
  EXPECT_EQ(windowless, 1);
  int32_t toolkit = 0;
  EXPECT_NE(Browser().getvalue(&instance.npp, NPNVToolkit, &toolkit), 0) << "no toolkit";
  EXPECT_EQ(Browser().setvalue(&instance.npp, NPPVpluginWindowBool, nullptr), 0);
  EXPECT_EQ(Browser().setvalue(&instance.npp, NPPVpluginTransparentBool, &toolkit), 0);
}

TEST_F(ScriptRuntimeTest, EvaluateKnowsItsFixedExpressionsOnly) {
  struct Case {
    const char* script;
    bool evaluated;
    NPVariantType type;
    std::string text;  // of a string
    int32_t number;    // of an integer or boolean
  } cases[] = {
      {"document.URL", true, NPVariantType_String, "file:///pages/", 0},
      {"window.location.href", true, NPVariantType_String, "file:///pages/", 0},
      {"'it''s'", false, NPVariantType_Void, "", 0},
      {"\"a b\"", true, NPVariantType_String, "a b", 0},
      {"-17", true, NPVariantType_Int32, "", -17},
      {"true", true, NPVariantType_Bool, "", 1},
      {"null", true, NPVariantType_Null, "", 0},
      {"undefined", true, NPVariantType_Void, "", 0},
      {"1+1", false, NPVariantType_Void, "", 0},
      {"", false, NPVariantType_Void, "", 0},
      {"99999999999", false, NPVariantType_Void, "", 0},
  };
  NPObject* window = Get(NPNVWindowNPObject);
  for (const Case& c : cases) {
    NPString script{c.script, uint32_t(std::strlen(c.script))};
    NPVariant result{};
    ASSERT_EQ(Browser().evaluate(&instance.npp, window, &script, &result), c.evaluated) << c.script;
    if (!c.evaluated) continue;
    EXPECT_EQ(result.type, c.type) << c.script;
    if (c.type == NPVariantType_String) {
      EXPECT_EQ(Text(result), c.text) << c.script;
    } else if (c.type == NPVariantType_Int32) {
      EXPECT_EQ(result.value.intValue, c.number) << c.script;
    } else if (c.type == NPVariantType_Bool) {
      EXPECT_EQ(result.value.boolValue, c.number != 0) << c.script;
    }
    Browser().releasevariantvalue(&result);
  }
  // Only the script's counted bytes count: no terminator is needed.
  NPString cut{"truefalse", 4};
  NPVariant result{};
  EXPECT_TRUE(Browser().evaluate(&instance.npp, window, &cut, &result));
  EXPECT_TRUE(result.value.boolValue);
  Browser().releaseobject(window);
}

std::thread::id ranOn;
void RecordThread(void* counter) {
  ranOn = std::this_thread::get_id();
  ++*static_cast<int*>(counter);
}
int timerCalls = 0;
void CountTimer(NPP, uint32_t) {
  ++timerCalls;
}

TEST_F(ScriptRuntimeTest, CallsFromOtherThreadsRunOnTheBrowsersThreadWhenItIdles) {
  int calls = 0;
  std::thread([&] { Browser().pluginthreadasynccall(&instance.npp, RecordThread, &calls); }).join();
  EXPECT_EQ(calls, 0) << "queued, not run on the plug-in's thread";
  RunPendingCalls();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  RunPendingCalls();
  EXPECT_EQ(calls, 1) << "each queued call runs once";

  // A call queued for an instance that goes is dropped.
  Browser().pluginthreadasynccall(&instance.npp, RecordThread, &calls);
  ForgetScriptingOf(instance);
  RunPendingCalls();
  EXPECT_EQ(calls, 1);
}

TEST_F(ScriptRuntimeTest, TimersFireWhenDueAndStopWhenUnscheduled) {
  timerCalls = 0;
  uint32_t once = Browser().scheduletimer(&instance.npp, 0, false, CountTimer);
  uint32_t repeated = Browser().scheduletimer(&instance.npp, 0, true, CountTimer);
  uint32_t later = Browser().scheduletimer(&instance.npp, 60000, false, CountTimer);
  EXPECT_NE(once, repeated);
  RunPendingCalls();
  EXPECT_EQ(timerCalls, 2);
  RunPendingCalls();
  EXPECT_EQ(timerCalls, 3) << "only the repeating one again";
  Browser().unscheduletimer(&instance.npp, repeated);
  Browser().unscheduletimer(&instance.npp, later);
  RunPendingCalls();
  EXPECT_EQ(timerCalls, 3);
}

}  // namespace
}  // namespace minibrowser
