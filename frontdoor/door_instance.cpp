/*
 * Forwards the engine's calls for each embed to the hosted library's entries. The engine
 * instance's pdata points to a DoorInstance, which holds a second NPP_t handed to the library; the
 * forwarders map one to the other and return an error or nothing when that mapping is null. New
 * creates the DoorInstance and starts its clock pump. SetWindow makes or resizes a PM window that
 * the library takes as its window, then pumps. HandleEvent paints that window into the drawable of
 * each expose, and Destroy stops the pump before tearing down. FillPluginTable offers these
 * entries only as far as the engine's table reaches.
 */
#include "frontdoor/door_instance.h"

#include <cstdlib>
#include <memory>

#include "frontdoor/clock_pump.h"
#include "frontdoor/door.h"
#include "platform/os2/pmext.h"

namespace frontdoor {
namespace {

// The largest side of a window that stands for an embed; an engine's "not yet known" (-1) and
// anything larger become 0, a window of no size.
constexpr uint32_t kLargestSide = 4096;

// An engine's -1 arrives as 4294967295, above 4096, so it becomes 0; a side of 640 stays 640.
LONG Side(uint32_t side) {
  return side <= kLargestSide ? LONG(side) : 0;
}

const NPPluginFuncs& Quorvex() {
  return TheDoor().quorvex;
}

// Null when the engine passes no instance or one without a DoorInstance, as after Destroy or a
// failed New.
NPP QuorvexInstance(NPP engineInstance) {
  DoorInstance* instance = DoorInstance::OfEngine(engineInstance);
  return instance != nullptr ? &instance->quorvexInstance : nullptr;
}

// QtWebKit connects its plug-ins to the display only once the first has started, and answers no
// display before; the environment then tells whether there is one to connect to.
bool EngineHasDisplay(NPP npp) {
  const engine::NPNetscapeFuncs& engine = TheDoor().engine;
  void* display = nullptr;
  if (engine.getvalue != nullptr &&
      engine.getvalue(npp, engine::NPNVxDisplay, &display) == NPERR_NO_ERROR && display != nullptr)
    return true;
  // Reached only when the engine has no getvalue, fails or answers a null display; an empty
  // DISPLAY counts as none.
  const char* name = std::getenv("DISPLAY");
  return name != nullptr && *name != '\0';
}

NPError New(NPMIMEType type, NPP npp, uint16_t mode, int16_t argc, char* argn[], char* argv[],
            NPSavedData* saved) {
  Door& door = TheDoor();
  if (npp == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  // Without the library's NPP_New there is nothing to create an instance with.
  if (door.quorvex.newp == nullptr) return NPERR_INVALID_FUNCTABLE_ERROR;
  if (!EngineHasDisplay(npp)) {
    ReportOnce("the browser has no X display; Quorvex's plug-ins stay out of its pages");
    return NPERR_GENERIC_ERROR;
  }
  // Windowless: the engine hands a drawable with each GraphicsExpose.
  if (door.engine.setvalue != nullptr)
    door.engine.setvalue(npp, engine::NPPVpluginWindowBool, nullptr);
  // Owned here until the library accepts it; on failure the unique_ptr deletes it when New
  // returns, after pdata is cleared so the engine's instance holds no freed pointer.
  auto instance = std::make_unique<DoorInstance>(npp);
  // In place before the call: Quorvex calls the browser back from inside its NPP_New.
  npp->pdata = instance.get();
  NPError created =
      door.quorvex.newp(type, &instance->quorvexInstance, mode, argc, argn, argv, saved);
  if (created != NPERR_NO_ERROR) {
    npp->pdata = nullptr;
    return created;
  }
  // Ownership passes to the engine instance's pdata, and Destroy deletes it. The pump starts only
  // for an instance the library accepted.
  StartClockPump(*instance.release());
  return NPERR_NO_ERROR;
}

NPError Destroy(NPP npp, NPSavedData** save) {
  DoorInstance* instance = DoorInstance::OfEngine(npp);
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  // Stopped first so that no tick reaches an instance while the library destroys it.
  StopClockPump(*instance);
  NPError destroyed = Quorvex().destroy != nullptr
                          ? Quorvex().destroy(&instance->quorvexInstance, save)
                          : NPError(NPERR_NO_ERROR);
  // Cleared before the delete so that any later engine call finds no instance and gets the
  // invalid-instance error.
  npp->pdata = nullptr;
  delete instance;
  return destroyed;
}

NPError SetWindow(NPP npp, engine::NPWindow* window) {
  DoorInstance* instance = DoorInstance::OfEngine(npp);
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  // A null window has nothing to pass on and counts as success.
  if (window == nullptr) return NPERR_NO_ERROR;
  if (auto* info = static_cast<engine::NPSetWindowCallbackStruct*>(window->ws_info)) {
    // A null display keeps the one from an earlier call; visual and depth are replaced each time.
    if (info->display != nullptr) instance->target.display = info->display;
    instance->target.visual = info->visual;
    instance->target.depth = info->depth;
  }
  LONG width = Side(window->width), height = Side(window->height);
  // The first call creates a visible PM static window on the desktop. Later calls resize it only
  // when the size differs from what the library was last given.
  if (instance->window == NULLHANDLE) {
    instance->window = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE, 0, 0, width, height,
                                       NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
    if (instance->window == NULLHANDLE) return NPERR_GENERIC_ERROR;
  } else if (LONG(instance->quorvexWindow.width) != width ||
             LONG(instance->quorvexWindow.height) != height) {
    WinSetWindowPos(instance->window, NULLHANDLE, 0, 0, width, height, SWP_SIZE);
  }
  // Rebuilt on each call. The clip rectangle is top, left, bottom, right: 300 by 150 gives {0, 0,
  // 150, 300}. Side keeps both sides at 4096 or less, so they fit uint16_t.
  instance->quorvexWindow = {instance->window,
                             0,
                             0,
                             uint32_t(width),
                             uint32_t(height),
                             {0, 0, uint16_t(height), uint16_t(width)}};
  NPError placed = Quorvex().setwindow != nullptr
                       ? Quorvex().setwindow(&instance->quorvexInstance, &instance->quorvexWindow)
                       : NPError(NPERR_NO_ERROR);
  // Pumped right away so that a picture changed by the new size is asked to be repainted. The
  // library's result is what the engine gets.
  Pump(*instance);
  return placed;
}

NPError NewStream(NPP npp, NPMIMEType type, NPStream* stream, NPBool seekable, uint16_t* stype) {
  NPP instance = QuorvexInstance(npp);
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  // A missing newstream is an error, while a missing destroystream below counts as success.
  if (Quorvex().newstream == nullptr) return NPERR_GENERIC_ERROR;
  return Quorvex().newstream(instance, type, stream, seekable, stype);
}

NPError DestroyStream(NPP npp, NPStream* stream, NPReason reason) {
  NPP instance = QuorvexInstance(npp);
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  if (Quorvex().destroystream == nullptr) return NPERR_NO_ERROR;
  return Quorvex().destroystream(instance, stream, reason);
}

void StreamAsFile(NPP npp, NPStream* stream, const char* name) {
  NPP instance = QuorvexInstance(npp);
  if (instance != nullptr && Quorvex().asfile != nullptr) Quorvex().asfile(instance, stream, name);
}

int32_t WriteReady(NPP npp, NPStream* stream) {
  NPP instance = QuorvexInstance(npp);
  // 0 tells the engine the plug-in takes no data now.
  if (instance == nullptr || Quorvex().writeready == nullptr) return 0;
  return Quorvex().writeready(instance, stream);
}

int32_t Write(NPP npp, NPStream* stream, int32_t offset, int32_t len, void* buffer) {
  NPP instance = QuorvexInstance(npp);
  // -1 reports an error to the engine for this write.
  if (instance == nullptr || Quorvex().write == nullptr) return -1;
  return Quorvex().write(instance, stream, offset, len, buffer);
}

void URLNotify(NPP npp, const char* url, NPReason reason, void* notifyData) {
  NPP instance = QuorvexInstance(npp);
  if (instance != nullptr && Quorvex().urlnotify != nullptr)
    Quorvex().urlnotify(instance, url, reason, notifyData);
}

// Paints the window on each GraphicsExpose; other events stay the engine's until input is
// forwarded.
int16_t HandleEvent(NPP npp, void* event) {
  DoorInstance* instance = DoorInstance::OfEngine(npp);
  // Before the first SetWindow there is no window to paint; 0 tells the engine the event was not
  // handled.
  if (instance == nullptr || instance->window == NULLHANDLE) return 0;
  std::optional<unsigned long> drawable = Os2ExposedDrawable(event);
  // Only exposes carry a drawable; every other event stays unhandled.
  if (!drawable) return 0;
  instance->target.drawable = *drawable;
  // Kept in shown so that Pump compares later pictures against the one painted here.
  instance->shown = Os2RenderWindow(instance->window);
  // 1 only when the picture was painted at the drawable's origin.
  return Os2PaintImageInto(instance->shown, instance->target, 0, 0) ? 1 : 0;
}

NPError GetValue(NPP, engine::NPPVariable variable, void* value) {
  if (value == nullptr) return NPERR_INVALID_PARAM;
  // Only XEmbed is answered, with false, to match the windowless mode asked for in New. Name and
  // description are answered by the library's exported NP_GetValue instead.
  if (variable == engine::NPPVpluginNeedsXEmbed) {
    *static_cast<NPBool*>(value) = 0;
    return NPERR_NO_ERROR;
  }
  return NPERR_GENERIC_ERROR;
}

// Every variable the engine sets is refused.
NPError SetValue(NPP, engine::NPNVariable, void*) {
  return NPERR_GENERIC_ERROR;
}

// Writes the entry only when the table's declared size reaches the field's end, so memory past the
// engine's table is never touched. On 64-bit machines, newp begins at 8 and ends at 16, so a size
// of 16 or more gets New.
template <typename Field>
void Offer(engine::NPPluginFuncs& table, size_t end, Field& field, Field entry) {
  if (engine::Holds(table.size, end)) field = entry;
}

}  // namespace

DoorInstance::~DoorInstance() {
  // The library's instance is already gone by now: Destroy calls it first, and a failed New never
  // made one.
  if (window != NULLHANDLE) WinDestroyWindow(window);
}

void FillPluginTable(engine::NPPluginFuncs& table) {
  using T = engine::NPPluginFuncs;
  // version is set only when there is room; print, javaClass and the fields after setvalue are
  // left as the engine had them.
  if (engine::Holds(table.size, ENGINE_FIELD_END(T, version)))
    table.version = NP_VERSION_MAJOR << 8 | NP_VERSION_MINOR;
  Offer(table, ENGINE_FIELD_END(T, newp), table.newp, &New);
  Offer(table, ENGINE_FIELD_END(T, destroy), table.destroy, &Destroy);
  Offer(table, ENGINE_FIELD_END(T, setwindow), table.setwindow, &SetWindow);
  Offer(table, ENGINE_FIELD_END(T, newstream), table.newstream, &NewStream);
  Offer(table, ENGINE_FIELD_END(T, destroystream), table.destroystream, &DestroyStream);
  Offer(table, ENGINE_FIELD_END(T, asfile), table.asfile, &StreamAsFile);
  Offer(table, ENGINE_FIELD_END(T, writeready), table.writeready, &WriteReady);
  Offer(table, ENGINE_FIELD_END(T, write), table.write, &Write);
  Offer(table, ENGINE_FIELD_END(T, event), table.event, &HandleEvent);
  Offer(table, ENGINE_FIELD_END(T, urlnotify), table.urlnotify, &URLNotify);
  Offer(table, ENGINE_FIELD_END(T, getvalue), table.getvalue, &GetValue);
  Offer(table, ENGINE_FIELD_END(T, setvalue), table.setvalue, &SetValue);
}

}  // namespace frontdoor
