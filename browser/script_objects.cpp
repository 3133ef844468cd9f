/*
 * Backs the page's scripting objects with one NPClass whose instances are PageObjects. Each is
 * tied to a browser instance and plays the window, document, location or plug-in element according
 * to its kind. Property serves both the presence test and the value lookup for every kind. Window
 * and element are cached per instance in a static map until ReleasePageObjects; location and
 * document objects are made afresh on each lookup. EvaluateFixedExpression matches a fixed set of
 * expression texts without parsing them.
 */
#include "browser/script_objects.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "browser/text_compare.h"
#include "npapi/local_runtime.h"

namespace minibrowser {
namespace {

enum class Kind { kWindow, kDocument, kLocation, kElement };

// Every page object is one of these: the NPObject first, so the interface's pointer is ours.
struct PageObject {
  NPObject object;
  BrowserInstance* instance;
  Kind kind;
};

struct InstanceObjects {
  NPObject* window = nullptr;
  NPObject* element = nullptr;
};
// Holds one entry per instance, made by the first WindowObject or ElementObject call and erased by
// ReleasePageObjects. The map holds one reference to each cached object.
std::map<const BrowserInstance*, InstanceObjects>& Objects() {
  static std::map<const BrowserInstance*, InstanceObjects> objects;
  return objects;
}

NPObject* Allocate(NPP, NPClass*) {
  return &(new PageObject{})->object;
}

// The cast back is valid only because object is the first member of PageObject.
void Deallocate(NPObject* object) {
  delete reinterpret_cast<PageObject*>(object);
}

PageObject* PageObjectOf(NPObject* object) {
  return reinterpret_cast<PageObject*>(object);
}

std::string NameOf(NPIdentifier identifier);

// The copy includes the terminating NUL, but the stored length does not. When allocation fails,
// the variant becomes null instead of a string.
void SetString(NPVariant& variant, const std::string& text) {
  auto* copy = static_cast<NPUTF8*>(std::malloc(text.size() + 1));
  if (copy == nullptr) {
    variant.type = NPVariantType_Null;
    return;
  }
  std::memcpy(copy, text.c_str(), text.size() + 1);
  variant.type = NPVariantType_String;
  variant.value.stringValue = {copy, uint32_t(text.size())};
}

NPObject* NewObject(BrowserInstance& instance, Kind kind);

void SetObject(NPVariant& variant, NPObject* object) {
  variant.type = object != nullptr ? NPVariantType_Object : NPVariantType_Null;
  variant.value.objectValue = object;
}

std::string PageUrl(const BrowserInstance& instance) {
  return "file://" + instance.pageDirectory + "/";
}

// The property's value, or false for a property the object does not have.
bool Property(PageObject& page, const std::string& name, NPVariant* result) {
  // A null result turns this into the presence test HasProperty needs. A window's location and
  // document are new objects whose single reference passes to the caller. top, self and window
  // return the window itself, with its count raised for the caller.
  BrowserInstance& instance = *page.instance;
  switch (page.kind) {
    case Kind::kWindow:
      if (name == "location") {
        if (result) SetObject(*result, NewObject(instance, Kind::kLocation));
        return true;
      }
      if (name == "document") {
        if (result) SetObject(*result, NewObject(instance, Kind::kDocument));
        return true;
      }
      if (name == "top" || name == "self" || name == "window") {
        if (result) {
          ++page.object.referenceCount;
          SetObject(*result, &page.object);
        }
        return true;
      }
      return false;
    case Kind::kDocument:
      if (name == "URL") {
        if (result) SetString(*result, PageUrl(instance));
        return true;
      }
      if (name == "location") {
        if (result) SetObject(*result, NewObject(instance, Kind::kLocation));
        return true;
      }
      return false;
    case Kind::kLocation:
      if (name != "href") return false;
      if (result) SetString(*result, PageUrl(instance));
      return true;
    case Kind::kElement:
      // Element attributes match names case-insensitively, and the value at the same index in
      // values is returned; the first match wins.
      for (size_t i = 0; i < instance.names.size(); ++i) {
        if (!SameIgnoringCase(instance.names[i], name)) continue;
        if (result) SetString(*result, instance.values[i]);
        return true;
      }
      return false;
  }
  return false;
}

bool HasProperty(NPObject* object, NPIdentifier name) {
  return Property(*PageObjectOf(object), NameOf(name), nullptr);
}

bool GetProperty(NPObject* object, NPIdentifier name, NPVariant* result) {
  if (result == nullptr) return false;
  return Property(*PageObjectOf(object), NameOf(name), result);
}

bool HasNoMethod(NPObject*, NPIdentifier) {
  return false;
}

// Only allocate, deallocate, hasMethod, hasProperty and getProperty are filled; every other entry
// is null.
NPClass pageClass = {NP_CLASS_STRUCT_VERSION,
                     Allocate,
                     Deallocate,
                     nullptr,
                     HasNoMethod,
                     nullptr,
                     nullptr,
                     HasProperty,
                     GetProperty,
                     nullptr,
                     nullptr,
                     nullptr,
                     nullptr};

NPObject* NewObject(BrowserInstance& instance, Kind kind) {
  // Built directly with a reference count of 1 instead of through Allocate.
  auto* page = new PageObject{{&pageClass, 1}, &instance, kind};
  return &page->object;
}

std::string NameOf(NPIdentifier identifier) {
  // Integer identifiers give an empty name, which no property matches. The UTF-8 copy is freed
  // once it has been copied into text.
  if (!local_runtime::IdentifierIsString(identifier)) return "";
  NPUTF8* name = local_runtime::UTF8FromIdentifier(identifier);
  std::string text = name != nullptr ? name : "";
  std::free(name);
  return text;
}

}  // namespace

NPObject* WindowObject(BrowserInstance& instance) {
  // operator[] creates the instance's entry on first use. Binding a reference to the stored
  // pointer lets the new object be saved straight into the map.
  NPObject*& window = Objects()[&instance].window;
  if (window == nullptr) window = NewObject(instance, Kind::kWindow);
  return window;
}

NPObject* ElementObject(BrowserInstance& instance) {
  NPObject*& element = Objects()[&instance].element;
  if (element == nullptr) element = NewObject(instance, Kind::kElement);
  return element;
}

void ReleasePageObjects(BrowserInstance& instance) {
  auto found = Objects().find(&instance);
  if (found == Objects().end()) return;
  // The entry is copied and erased before the release, so the map no longer names the objects by
  // the time they may be deallocated.
  InstanceObjects objects = found->second;
  Objects().erase(found);
  local_runtime::ReleaseObject(objects.window);
  local_runtime::ReleaseObject(objects.element);
}

bool EvaluateFixedExpression(BrowserInstance& instance, const std::string& text,
                             NPVariant& result) {
  if (text == "window") {
    NPObject* window = WindowObject(instance);
    // The cached window keeps its own reference, so the caller gets an extra one.
    ++window->referenceCount;
    SetObject(result, window);
    return true;
  }
  if (text == "window.location.href" || text == "location.href" || text == "document.URL" ||
      text == "document.location.href") {
    SetString(result, PageUrl(instance));
    return true;
  }
  if (text == "true" || text == "false") {
    result.type = NPVariantType_Bool;
    result.value.boolValue = text == "true";
    return true;
  }
  if (text == "null" || text == "undefined") {
    result.type = text == "null" ? NPVariantType_Null : NPVariantType_Void;
    return true;
  }
  // A quoted string needs the same quote at both ends and no other quote of that kind inside.
  // 'abc' gives abc, while 'a'b' is refused because find meets the middle quote first.
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front() && text.find(text.front(), 1) == text.size() - 1) {
    SetString(result, text.substr(1, text.size() - 2));
    return true;
  }
  char* end = nullptr;
  // strtol must consume the whole text, so "4x" is refused because end stops at x. The value must
  // also lie in the 32-bit range.
  long number = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
  if (!text.empty() && end != nullptr && *end == '\0' && number >= INT32_MIN &&
      number <= INT32_MAX) {
    result.type = NPVariantType_Int32;
    result.value.intValue = int32_t(number);
    return true;
  }
  return false;
}

}  // namespace minibrowser
