// The scripting interface's own part, which needs no page: identifiers, objects of any class and
// their reference counts, variants, and the calls that go to an object's class. Both the
// stand-in browser and the Win32 host answer these themselves, with these functions.
#pragma once

#include "npapi/npapi.h"

namespace local_runtime {

// Identifiers live for the whole process; equal names (or numbers) give equal identifiers.
// The identifier, object and variant entries of a browser table, which need no page: the rest of
// later stays as it is.
void FillRuntimeFunctions(NPNetscapeFuncsLater& later);

NPIdentifier GetStringIdentifier(const NPUTF8* name);
void GetStringIdentifiers(const NPUTF8** names, int32_t count, NPIdentifier* identifiers);
NPIdentifier GetIntIdentifier(int32_t value);
bool IdentifierIsString(NPIdentifier identifier);
// A copy the caller frees with free (the browser's NPN_MemFree); null for a number.
NPUTF8* UTF8FromIdentifier(NPIdentifier identifier);
int32_t IntFromIdentifier(NPIdentifier identifier);

NPObject* CreateObject(NPP instance, NPClass* objectClass);
NPObject* RetainObject(NPObject* object);
// The last reference frees the object through its class.
void ReleaseObject(NPObject* object);
// Frees a string's bytes (allocated with malloc) or lets go of an object; the variant is void.
void ReleaseVariantValue(NPVariant* variant);

// Each goes to the object's class; false where the class has no such entry.
bool Invoke(NPP instance, NPObject* object, NPIdentifier method, const NPVariant* args,
            uint32_t count, NPVariant* result);
bool InvokeDefault(NPP instance, NPObject* object, const NPVariant* args, uint32_t count,
                   NPVariant* result);
bool GetProperty(NPP instance, NPObject* object, NPIdentifier name, NPVariant* result);
bool SetProperty(NPP instance, NPObject* object, NPIdentifier name, const NPVariant* value);
bool RemoveProperty(NPP instance, NPObject* object, NPIdentifier name);
bool HasProperty(NPP instance, NPObject* object, NPIdentifier name);
bool HasMethod(NPP instance, NPObject* object, NPIdentifier name);
bool Enumerate(NPP instance, NPObject* object, NPIdentifier** identifiers, uint32_t* count);
bool Construct(NPP instance, NPObject* object, const NPVariant* args, uint32_t count,
               NPVariant* result);

}  // namespace local_runtime
