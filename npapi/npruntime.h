// The scripting interface's C types: identifiers, strings, variants, objects and their classes.
#pragma once

#include <cstdint>

typedef char NPUTF8;
// An opaque handle that only the runtime's functions can read; local_runtime makes it the address
// of its record.
typedef void* NPIdentifier;

struct NPString {
  const NPUTF8* UTF8Characters;
  uint32_t UTF8Length;  // in bytes, without a terminator
};

struct NPObject;
struct NPClass;
typedef struct NPP_t* NPP;

// Given a 32-bit base type so the type field has a fixed width in NPVariant.
enum NPVariantType : int32_t {
  NPVariantType_Void,
  NPVariantType_Null,
  NPVariantType_Bool,
  NPVariantType_Int32,
  NPVariantType_Double,
  NPVariantType_String,
  NPVariantType_Object,
};

// type tells which union member is valid; a void or null variant uses none of them.
struct NPVariant {
  NPVariantType type;
  union {
    bool boolValue;
    int32_t intValue;
    double doubleValue;
    // An owned string is freed by ReleaseVariantValue, which calls free on its characters.
    NPString stringValue;
    NPObject* objectValue;
  } value;
};

typedef NPObject* (*NPAllocateFunctionPtr)(NPP instance, NPClass* objectClass);
typedef void (*NPDeallocateFunctionPtr)(NPObject* object);
typedef void (*NPInvalidateFunctionPtr)(NPObject* object);
typedef bool (*NPHasMethodFunctionPtr)(NPObject* object, NPIdentifier name);
typedef bool (*NPInvokeFunctionPtr)(NPObject* object, NPIdentifier name, const NPVariant* args,
                                    uint32_t count, NPVariant* result);
typedef bool (*NPInvokeDefaultFunctionPtr)(NPObject* object, const NPVariant* args, uint32_t count,
                                           NPVariant* result);
typedef bool (*NPHasPropertyFunctionPtr)(NPObject* object, NPIdentifier name);
typedef bool (*NPGetPropertyFunctionPtr)(NPObject* object, NPIdentifier name, NPVariant* result);
typedef bool (*NPSetPropertyFunctionPtr)(NPObject* object, NPIdentifier name,
                                         const NPVariant* value);
typedef bool (*NPRemovePropertyFunctionPtr)(NPObject* object, NPIdentifier name);
typedef bool (*NPEnumerationFunctionPtr)(NPObject* object, NPIdentifier** names, uint32_t* count);
typedef bool (*NPConstructFunctionPtr)(NPObject* object, const NPVariant* args, uint32_t count,
                                       NPVariant* result);

// Version 3 of the class: with enumerate and construct.
#define NP_CLASS_STRUCT_VERSION 3

// structVersion tells how far the entries reach; enumerate and construct are read only from
// version 2 on.
struct NPClass {
  uint32_t structVersion;
  NPAllocateFunctionPtr allocate;
  NPDeallocateFunctionPtr deallocate;
  NPInvalidateFunctionPtr invalidate;
  NPHasMethodFunctionPtr hasMethod;
  NPInvokeFunctionPtr invoke;
  NPInvokeDefaultFunctionPtr invokeDefault;
  NPHasPropertyFunctionPtr hasProperty;
  NPGetPropertyFunctionPtr getProperty;
  NPSetPropertyFunctionPtr setProperty;
  NPRemovePropertyFunctionPtr removeProperty;
  NPEnumerationFunctionPtr enumerate;
  NPConstructFunctionPtr construct;
};

// CreateObject fills both fields after allocation, and ReleaseObject frees the object when
// referenceCount reaches zero.
struct NPObject {
  NPClass* _class;
  uint32_t referenceCount;
};
