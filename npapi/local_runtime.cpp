/*
 * Implements the scripting calls that need no page: interning identifiers, creating and
 * reference-counting objects, releasing variants, and passing object operations to the object's
 * class. An identifier is the address of a record in one process-wide deque. Two maps, one for
 * names and one for numbers, send each input to its record, so equal inputs give equal
 * identifiers. CreateObject starts an object at count 1, RetainObject and ReleaseObject move the
 * count, and the last release frees the object. FillRuntimeFunctions writes all of these into a
 * browser table.
 */
#include "npapi/local_runtime.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>

namespace local_runtime {
namespace {

// One record per name or number for the whole run: an identifier is its record's address, so
// equal names give equal identifiers.
struct IdentifierRecord {
  // Chooses which of name or value carries the identifier's content; the other field stays empty
  // or 0.
  bool isString;
  std::string name;
  int32_t value;
};

// A deque keeps existing elements in place on push_back, so an address already handed out as an
// identifier stays valid as more records are added. The function-local static is built on first
// use.
std::deque<IdentifierRecord>& IdentifierRecords() {
  static std::deque<IdentifierRecord> records;
  return records;
}

// Only meaningful for a non-null identifier made by GetStringIdentifier or GetIntIdentifier.
const IdentifierRecord* RecordOf(NPIdentifier identifier) {
  return static_cast<const IdentifierRecord*>(identifier);
}

// The class's entry, when the object has a class that has it.
template <typename Entry>
Entry ClassEntry(NPObject* object, Entry NPClass::*member) {
  // The member pointer lets one template serve every class entry; the result is null for a null
  // object, an object without a class, or a class whose entry is null.
  return object != nullptr && object->_class != nullptr ? object->_class->*member : nullptr;
}

}  // namespace

NPIdentifier GetStringIdentifier(const NPUTF8* name) {
  // A null name gives a null identifier, which IdentifierIsString and IntFromIdentifier treat as
  // neither a string nor a number.
  if (name == nullptr) return nullptr;
  static std::map<std::string, NPIdentifier> byName;
  // try_emplace inserts a null placeholder only for a new name, and added says whether a record
  // must be made. For example, the first "width" adds a record, and every later "width" returns
  // that same pointer.
  auto [found, added] = byName.try_emplace(name, nullptr);
  if (added) {
    IdentifierRecords().push_back({true, name, 0});
    // The new record is the deque's last element, and its address becomes the stored identifier.
    // The name is copied, so the caller's buffer is not kept.
    found->second = &IdentifierRecords().back();
  }
  return found->second;
}

void GetStringIdentifiers(const NPUTF8** names, int32_t count, NPIdentifier* identifiers) {
  if (names == nullptr || identifiers == nullptr) return;
  // A count of zero or less fills nothing; a null entry in names gives a null identifier in the
  // same slot.
  for (int32_t i = 0; i < count; ++i) identifiers[i] = GetStringIdentifier(names[i]);
}

NPIdentifier GetIntIdentifier(int32_t value) {
  // Numbers have their own map and records, so the number 5 and the name "5" give different
  // identifiers.
  static std::map<int32_t, NPIdentifier> byValue;
  auto [found, added] = byValue.try_emplace(value, nullptr);
  if (added) {
    IdentifierRecords().push_back({false, std::string(), value});
    found->second = &IdentifierRecords().back();
  }
  return found->second;
}

bool IdentifierIsString(NPIdentifier identifier) {
  // Null counts as not a string.
  return identifier != nullptr && RecordOf(identifier)->isString;
}

NPUTF8* UTF8FromIdentifier(NPIdentifier identifier) {
  if (!IdentifierIsString(identifier)) return nullptr;
  const std::string& name = RecordOf(identifier)->name;
  // The extra byte holds the terminator copied by memcpy; if malloc fails, the result is null.
  auto* copy = static_cast<NPUTF8*>(std::malloc(name.size() + 1));
  if (copy != nullptr) std::memcpy(copy, name.c_str(), name.size() + 1);
  return copy;
}

int32_t IntFromIdentifier(NPIdentifier identifier) {
  // INT32_MIN is the answer for null and for string identifiers, so a caller cannot tell it from
  // the identifier made for INT32_MIN itself.
  return identifier != nullptr && !RecordOf(identifier)->isString ? RecordOf(identifier)->value
                                                                  : INT32_MIN;
}

NPObject* CreateObject(NPP instance, NPClass* objectClass) {
  if (objectClass == nullptr) return nullptr;
  // Without an allocate entry, only a bare NPObject is allocated; ReleaseObject frees that with
  // free when the class has no deallocate.
  NPObject* object = objectClass->allocate != nullptr
                         ? objectClass->allocate(instance, objectClass)
                         : static_cast<NPObject*>(std::malloc(sizeof(NPObject)));
  if (object == nullptr) return nullptr;
  // Set after allocation whatever allocate returned, so every new object leaves here with its
  // class and one reference.
  object->_class = objectClass;
  object->referenceCount = 1;
  return object;
}

NPObject* RetainObject(NPObject* object) {
  if (object != nullptr) ++object->referenceCount;
  return object;
}

void ReleaseObject(NPObject* object) {
  // An object whose count is already zero is left alone.
  if (object == nullptr || object->referenceCount == 0) return;
  // Only the release that brings the count to zero frees the object; for example, after Create and
  // one Retain the count is 2, and only the second Release frees it.
  if (--object->referenceCount != 0) return;
  if (object->_class != nullptr && object->_class->deallocate != nullptr)
    object->_class->deallocate(object);
  else
    std::free(object);
}

void ReleaseVariantValue(NPVariant* variant) {
  if (variant == nullptr) return;
  // String bytes go back to free, matching the malloc in UTF8FromIdentifier.
  if (variant->type == NPVariantType_String)
    std::free(const_cast<NPUTF8*>(variant->value.stringValue.UTF8Characters));
  else if (variant->type == NPVariantType_Object)
    ReleaseObject(variant->value.objectValue);
  // The variant becomes void, so a second release of the same variant matches neither branch and
  // frees nothing.
  variant->type = NPVariantType_Void;
  variant->value.objectValue = nullptr;
}

// The instance is not used; the result comes from the class alone.
bool Invoke(NPP, NPObject* object, NPIdentifier method, const NPVariant* args, uint32_t count,
            NPVariant* result) {
  auto entry = ClassEntry(object, &NPClass::invoke);
  // False when there is no entry; otherwise the class entry's own result.
  return entry != nullptr && entry(object, method, args, count, result);
}

bool InvokeDefault(NPP, NPObject* object, const NPVariant* args, uint32_t count,
                   NPVariant* result) {
  auto entry = ClassEntry(object, &NPClass::invokeDefault);
  return entry != nullptr && entry(object, args, count, result);
}

bool GetProperty(NPP, NPObject* object, NPIdentifier name, NPVariant* result) {
  auto entry = ClassEntry(object, &NPClass::getProperty);
  return entry != nullptr && entry(object, name, result);
}

bool SetProperty(NPP, NPObject* object, NPIdentifier name, const NPVariant* value) {
  auto entry = ClassEntry(object, &NPClass::setProperty);
  return entry != nullptr && entry(object, name, value);
}

bool RemoveProperty(NPP, NPObject* object, NPIdentifier name) {
  auto entry = ClassEntry(object, &NPClass::removeProperty);
  return entry != nullptr && entry(object, name);
}

bool HasProperty(NPP, NPObject* object, NPIdentifier name) {
  auto entry = ClassEntry(object, &NPClass::hasProperty);
  return entry != nullptr && entry(object, name);
}

bool HasMethod(NPP, NPObject* object, NPIdentifier name) {
  auto entry = ClassEntry(object, &NPClass::hasMethod);
  return entry != nullptr && entry(object, name);
}

// enumerate and construct came with version 2 of the class.
bool Enumerate(NPP, NPObject* object, NPIdentifier** identifiers, uint32_t* count) {
  // A class whose structVersion is below 2 may end before enumerate and construct, so those fields
  // are not read; a version-1 class gives false here.
  if (object == nullptr || object->_class == nullptr || object->_class->structVersion < 2)
    return false;
  auto entry = object->_class->enumerate;
  return entry != nullptr && entry(object, identifiers, count);
}

bool Construct(NPP, NPObject* object, const NPVariant* args, uint32_t count, NPVariant* result) {
  if (object == nullptr || object->_class == nullptr || object->_class->structVersion < 2)
    return false;
  auto entry = object->_class->construct;
  return entry != nullptr && entry(object, args, count, result);
}

// Only the identifier, object and variant entries are written; evaluate, setexception, getvalue
// and the rest keep whatever the table already holds.
void FillRuntimeFunctions(NPNetscapeFuncsLater& later) {
  later.getstringidentifier = GetStringIdentifier;
  later.getstringidentifiers = GetStringIdentifiers;
  later.getintidentifier = GetIntIdentifier;
  later.identifierisstring = IdentifierIsString;
  later.utf8fromidentifier = UTF8FromIdentifier;
  later.intfromidentifier = IntFromIdentifier;
  later.createobject = CreateObject;
  later.retainobject = RetainObject;
  later.releaseobject = ReleaseObject;
  later.invoke = Invoke;
  later.invokeDefault = InvokeDefault;
  later.getproperty = GetProperty;
  later.setproperty = SetProperty;
  later.removeproperty = RemoveProperty;
  later.hasproperty = HasProperty;
  later.hasmethod = HasMethod;
  later.releasevariantvalue = ReleaseVariantValue;
  later.enumerate = Enumerate;
  later.construct = Construct;
}

}  // namespace local_runtime
