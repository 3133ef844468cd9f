// A module without an export table that, as chosen when it is built, misbehaves in one way: a
// fault in a static constructor, in its initialisation or termination, an initialisation that
// reports failure, or a need the host loader cannot meet (a library it cannot find, a procedure
// nothing defines). Built without a choice it behaves.
#include "platform/os2/os2ext.h"
#include "tests/platform/modules/test_module_log.h"

namespace {

// A store to the first page, which is never mapped.
[[maybe_unused]] void Fault() {
  volatile int* volatile address = reinterpret_cast<volatile int*>(uintptr_t(16));
  *address = 1;
}

#ifdef FAULT_IN_CONSTRUCTOR
struct FaultsWhenConstructed {
  FaultsWhenConstructed() { Fault(); }
} faultsWhenConstructed;
#endif

}  // namespace

#ifdef NEEDS_MISSING_LIBRARY
extern "C" int TestDependencyFunction();
#endif
#ifdef NEEDS_MISSING_PROCEDURE
extern "C" int ProcedureDefinedNowhere();
#endif

OS2_DLL_INIT_TERM {
  AppendToTestLog(MODULE_TAG, flag == 0 ? "init" : "term", long(hmod));
#ifdef FAULT_IN_INIT
  if (flag == 0) Fault();
#endif
#ifdef FAULT_IN_TERM
  if (flag == 1) Fault();
#endif
#ifdef NEEDS_MISSING_LIBRARY
  if (flag > 1) return ULONG(TestDependencyFunction());
#endif
#ifdef NEEDS_MISSING_PROCEDURE
  if (flag > 1) return ULONG(ProcedureDefinedNowhere());
#endif
#ifdef FAIL_INIT
  return flag == 0 ? 0 : 1;
#else
  return 1;
#endif
}
