/*
 * Resolves the class name given to window creation. WC_* constants and "#n" strings map to a fixed
 * table of system classes, and any other name maps to a class the program registered. ClassNumber
 * decides which of these two lookups FindClass makes. WinRegisterClass refuses every name that
 * would take the system path, so a registered name can never hide a system class. Both tables are
 * allocated on first use and never freed.
 */
#include "platform/pm/window_class.h"

#include <cstdint>
#include <cstdlib>
#include <map>

#include "platform/pm/window_table.h"

namespace pm {
namespace {

constexpr uintptr_t kSystemClassTag = 0xFFFF0000u;

std::map<std::string, WindowClass>& RegisteredClasses() {
  static auto* classes = new std::map<std::string, WindowClass>;
  return *classes;
}

const std::map<ULONG, WindowClass>& SystemClasses() {
  static const auto* classes = new std::map<ULONG, WindowClass>{
      {1, {"#1", FrameProcedure, CS_FRAME, 8}},
      {2, {"#2", ComboBoxProcedure, 0, 8}},
      {3, {"#3", ButtonProcedure, 0, 8}},
      {4, {"#4", MenuProcedure, CS_SAVEBITS, 8}},
      {5, {"#5", StaticProcedure, 0, 8}},
      {6, {"#6", EntryFieldProcedure, 0, 8}},
      {7, {"#7", ListBoxProcedure, 0, 8}},
      {10, {"#10", MultiLineEditProcedure, 0, 8}},
      {40, {"#40", NotebookProcedure, 0, 8}},
      {kHelpInstanceClass, {"#65281", WinDefWindowProc, 0, 8}},
  };
  return *classes;
}

// The number of a class given as a WC_* constant or written "#n"; 0 otherwise.
ULONG ClassNumber(PCSZ name) {
  auto value = reinterpret_cast<uintptr_t>(name);
  // A WC_* value is recognised from the pointer bits alone: its upper bits equal kSystemClassTag
  // and its low 16 bits are the class number, so name is never read for it.
  if ((value & ~uintptr_t(0xFFFF)) == kSystemClassTag) return ULONG(value & 0xFFFF);
  if (name[0] != '#') return 0;
  char* end = nullptr;
  unsigned long number = std::strtoul(name + 1, &end, 10);
  // Only digits up to the terminator are accepted, at most 0xFFFF: "#40" gives 40, while "#",
  // "#4x" and "#70000" give 0 and fall through to the registered names, which never start with
  // '#'.
  return end != name + 1 && *end == '\0' && number <= 0xFFFF ? ULONG(number) : 0;
}

}  // namespace

const WindowClass* FindClass(PCSZ name) {
  if (name == nullptr) return nullptr;
  if (ULONG number = ClassNumber(name); number != 0) {
    auto found = SystemClasses().find(number);
    return found != SystemClasses().end() ? &found->second : nullptr;
  }
  // The std::string key is built from name, so a registered lookup reads it up to its NUL.
  auto found = RegisteredClasses().find(name);
  return found != RegisteredClasses().end() ? &found->second : nullptr;
}

}  // namespace pm

BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                      ULONG cbWindowData) {
  (void)hab;
  if (pszClassName == nullptr || pm::ClassNumber(pszClassName) != 0 || pszClassName[0] == '\0' ||
      pszClassName[0] == '#' || pfnWndProc == nullptr) {
    pm::SetLastError(PMERR_INVALID_PARAMETERS);
    return FALSE;
  }
  // Registering again replaces the class, as PM does for the registering process.
  pm::RegisteredClasses()[pszClassName] = {pszClassName, pfnWndProc, flStyle, cbWindowData};
  return TRUE;
}
