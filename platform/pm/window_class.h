// Window classes: the system's (frame, static, button, entry field, list box, combo box,
// multi-line edit, notebook, menu) and those a program registers.
#pragma once

#include <string>

#include "platform/os2/pmwin.h"

namespace pm {

struct WindowClass {
  std::string name;  // registered name, or "#n" for the system class n
  PFNWP procedure = nullptr;
  ULONG style = 0;
  ULONG windowBytes = 0;
};

// The class a WinCreateWindow names: a WC_* number, "#n", or a registered name. Null if unknown.
const WindowClass* FindClass(PCSZ name);

// Procedures of the system classes.
MRESULT FrameProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT StaticProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ButtonProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EntryFieldProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ListBoxProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ComboBoxProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT MultiLineEditProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT NotebookProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT MenuProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The class of the help manager's instances, a number no WC_* constant names.
constexpr ULONG kHelpInstanceClass = 0xFF01;

}  // namespace pm
