/*
 * Holds every window record in one process-wide table keyed by handle, next to an index from each
 * owner to the windows it owns and the last error set. The table is built on first use with the
 * desktop and object windows already in it, and it is never freed. AddWindow, RemoveWindow and
 * SetOwner keep the owner index in step with each record's owner field. The other functions only
 * look records up or walk parent links.
 */
#include "platform/pm/window_table.h"

#include <map>
#include <set>
#include <utility>

namespace pm {
namespace {

// Handles look like those of OS/2: a high tag bit and a count that never repeats in a process.
constexpr HWND kFirstHandle = 0x80000010u;

struct WindowTable {
  std::map<HWND, std::unique_ptr<Window>> windows;
  std::map<HWND, std::set<HWND>> owned;  // by owner
  // Each new window takes this value and increments it, so a destroyed window's handle is not
  // handed out again.
  HWND nextHandle = kFirstHandle;
  ERRORID lastError = 0;

  WindowTable() {
    // The two roots have no parent and are visible from the start; only the desktop has the
    // screen's size.
    for (HWND root : {HWND_DESKTOP, HWND_OBJECT}) {
      auto window = std::make_unique<Window>();
      window->handle = root;
      window->className = "#1";
      window->style = WS_VISIBLE;
      window->cx = root == HWND_DESKTOP ? kScreenWidth : 0;
      window->cy = root == HWND_DESKTOP ? kScreenHeight : 0;
      window->words.resize(sizeof(void*));
      windows.emplace(root, std::move(window));
    }
  }
};

WindowTable& Table() {
  static WindowTable* table = new WindowTable;  // outlives every module's detach
  return *table;
}

// An owner whose set becomes empty is dropped from the index, so owned keeps no empty entries.
void Disown(WindowTable& table, const Window& window) {
  auto owner = table.owned.find(window.owner);
  if (owner == table.owned.end()) return;
  owner->second.erase(window.handle);
  if (owner->second.empty()) table.owned.erase(owner);
}

}  // namespace

Window* FindWindow(HWND hwnd) {
  auto found = Table().windows.find(hwnd);
  return found != Table().windows.end() ? found->second.get() : nullptr;
}

Window* CheckedWindow(HWND hwnd) {
  Window* window = FindWindow(hwnd);
  if (window == nullptr) SetLastError(PMERR_INVALID_HWND);
  return window;
}

Window& AddWindow(std::unique_ptr<Window> window) {
  WindowTable& table = Table();
  window->handle = table.nextHandle++;
  Window& added = *window;
  table.windows.emplace(added.handle, std::move(window));
  // Windows with no owner are kept out of the index.
  if (added.owner != NULLHANDLE) table.owned[added.owner].insert(added.handle);
  return added;
}

void RemoveWindow(HWND hwnd) {
  WindowTable& table = Table();
  if (Window* window = FindWindow(hwnd)) Disown(table, *window);
  // The window's own entry as an owner is dropped too; the records of the windows it owned still
  // hold its handle as owner.
  table.owned.erase(hwnd);
  table.windows.erase(hwnd);
}

std::vector<HWND> OwnedWindows(HWND hwnd) {
  auto owned = Table().owned.find(hwnd);
  if (owned == Table().owned.end()) return {};
  return std::vector<HWND>(owned->second.begin(), owned->second.end());
}

void SetOwner(Window& window, HWND owner) {
  WindowTable& table = Table();
  Disown(table, window);
  window.owner = owner;
  if (owner != NULLHANDLE) table.owned[owner].insert(window.handle);
}

std::vector<HWND> AllWindows() {
  std::vector<HWND> handles;
  for (const auto& [handle, window] : Table().windows) handles.push_back(handle);
  return handles;
}

POINTL ScreenOrigin(const Window& window) {
  POINTL origin = {0, 0};
  // Sums the offsets of the window and its ancestors below the desktop: a child at (5, 5) inside a
  // frame at (100, 200) is at (105, 205) on the screen.
  for (const Window* w = &window; w != nullptr && w->handle != HWND_DESKTOP;
       w = FindWindow(w->parent)) {
    origin.x += w->x;
    origin.y += w->y;
  }
  return origin;
}

void SetLastError(ERRORID error) {
  Table().lastError = error;
}

}  // namespace pm

ERRORID WinGetLastError(HAB hab) {
  (void)hab;
  ERRORID error = 0;
  // Reading the error also clears it, so a second call returns 0.
  std::swap(error, pm::Table().lastError);
  return error;
}
