/*
 * Keeps presentation parameters as byte blobs keyed by id on each Window, filled from a PRESPARAMS
 * block or by WinSetPresParam. Lookups start at a window and climb through its ancestors, stopping
 * before the desktop. Setting or removing a value sends WM_PRESPARAMCHANGED to the window and
 * invalidates it, then does the same for each descendant that has no value of its own for that id.
 * InheritedColor and InheritedFont decode the inherited blobs for painting code.
 */
#include "platform/pm/presentation_parameters.h"

#include <algorithm>
#include <cstring>

namespace pm {
namespace {

PresParam* Find(Window& window, ULONG id) {
  auto found = std::find_if(window.presParams.begin(), window.presParams.end(),
                            [&](const PresParam& p) { return p.id == id; });
  return found != window.presParams.end() ? &*found : nullptr;
}

void Store(Window& window, ULONG id, const unsigned char* bytes, ULONG count) {
  PresParam* existing = Find(window, id);
  // A new id is appended, and a known id is overwritten, so each id appears at most once per
  // window.
  if (existing == nullptr) existing = &window.presParams.emplace_back(PresParam{id, {}});
  existing->value.assign(bytes, bytes + count);
}

// The window, or the nearest ancestor, that holds the parameter.
const PresParam* FindInherited(HWND hwnd, ULONG id) {
  // The loop ends at the desktop, so a value stored on the desktop is never inherited.
  for (Window* window = FindWindow(hwnd); window != nullptr && window->handle != HWND_DESKTOP;
       window = FindWindow(window->parent)) {
    if (const PresParam* found = Find(*window, id); found != nullptr) return found;
  }
  return nullptr;
}

// A change reaches the window and every descendant that does not hold its own value.
void Announce(HWND hwnd, ULONG id, bool own) {
  Window* window = FindWindow(hwnd);
  // A descendant with its own value for the id is not affected by the change, so it and its
  // subtree are skipped; own is true only for the window that was changed.
  if (window == nullptr || (!own && Find(*window, id) != nullptr)) return;
  WinSendMsg(hwnd, WM_PRESPARAMCHANGED, MPFROMLONG(id), MPVOID);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  // The message handler may destroy the window, so it is looked up again, and the child list is
  // copied in case a handler changes it.
  if ((window = FindWindow(hwnd)) == nullptr) return;
  std::vector<HWND> children = window->children;
  for (HWND child : children) Announce(child, id, false);
}

}  // namespace

void LoadPresParams(Window& window, const void* presParams) {
  if (presParams == nullptr) return;
  const auto* bytes = static_cast<const unsigned char*>(presParams);
  ULONG total = 0;
  // The block holds a leading ULONG with the byte count of the entries after it, then entries of
  // {id, length, bytes}; memcpy reads the fields without relying on alignment.
  std::memcpy(&total, bytes, sizeof total);
  for (ULONG offset = 0; offset + 2 * sizeof(ULONG) <= total;) {
    ULONG header[2];
    std::memcpy(header, bytes + sizeof(ULONG) + offset, sizeof header);
    offset += sizeof header;
    // Written as a subtraction because the loop condition keeps offset at or below total, so this
    // cannot overflow. For example, with total 16 and one entry of length 4, the next pass sees 12
    // + 8 > 16 and stops. A length running past the end stops parsing and keeps the entries
    // already read.
    if (header[1] > total - offset) break;
    Store(window, header[0], bytes + sizeof(ULONG) + offset, header[1]);
    offset += header[1];
  }
}

std::optional<LONG> InheritedColor(HWND hwnd, ULONG id) {
  const PresParam* found = FindInherited(hwnd, id);
  // A value shorter than a LONG gives no colour; the first bytes are read in native byte order.
  if (found == nullptr || found->value.size() < sizeof(LONG)) return std::nullopt;
  LONG color = 0;
  std::memcpy(&color, found->value.data(), sizeof color);
  return color;
}

std::optional<std::string> InheritedFont(HWND hwnd) {
  const PresParam* found = FindInherited(hwnd, PP_FONTNAMESIZE);
  if (found == nullptr) return std::nullopt;
  std::string name(found->value.begin(), found->value.end());
  // Cuts the name at the first NUL, so a stored terminator and anything after it are dropped.
  name.resize(std::strlen(name.c_str()));
  return name;
}

}  // namespace pm

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
  pm::Window* window = pm::CheckedWindow(hwnd);
  // A zero count with a null pointer is accepted and stores an empty value.
  if (window == nullptr || (cbParam != 0 && pbParam == nullptr)) return FALSE;
  pm::Store(*window, id, static_cast<const unsigned char*>(pbParam), cbParam);
  pm::Announce(hwnd, id, true);
  return TRUE;
}

BOOL WinRemovePresParam(HWND hwnd, ULONG id) {
  pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr) return FALSE;
  // erase_if returns the number removed; when nothing was removed no message is sent.
  if (std::erase_if(window->presParams, [&](const pm::PresParam& p) { return p.id == id; }) == 0)
    return FALSE;
  pm::Announce(hwnd, id, true);
  return TRUE;
}

// Looks for id1, then id2, on the window and (unless QPF_NOINHERIT) its ancestors. Returns the
// bytes copied, 0 when neither is set.
ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf,
                        ULONG fs) {
  pm::Window* window = pm::CheckedWindow(hwnd);
  if (window == nullptr) return 0;
  for (ULONG id : {id1, id2}) {
    // A zero id is skipped, so callers can pass 0 for an unused second id.
    if (id == 0) continue;
    const pm::PresParam* found =
        (fs & QPF_NOINHERIT) != 0 ? pm::Find(*window, id) : pm::FindInherited(hwnd, id);
    if (found == nullptr) continue;
    // The result is the value's size capped at cbBuf, and it is returned even when pbBuf is null.
    ULONG count = std::min<ULONG>(cbBuf, ULONG(found->value.size()));
    if (pbBuf != nullptr) std::memcpy(pbBuf, found->value.data(), count);
    if (pulId != nullptr) *pulId = id;
    return count;
  }
  return 0;
}
