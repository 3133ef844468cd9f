/*
 * Opens a page as a 640x480 desktop window and lays out its EMBED tags top-down in one column at
 * the left margin, giving each a child window. For each embed it finds a library by the type
 * attribute or, failing that, by the extension of src. It then calls NPP_New with the tag's
 * attributes and NPP_SetWindow, delivers the src file, and runs pending calls. The destructor runs
 * pending calls again, then calls NPP_Destroy on every created instance, frees any saved data, and
 * destroys the child windows and then the page window.
 */
#include "browser/page_session.h"

#include <cstdio>
#include <cstdlib>

#include "browser/script_runtime.h"
#include "browser/stream_delivery.h"
#include "platform/os2/pmwin.h"

namespace minibrowser {
namespace {

constexpr LONG kPageWidth = 640;
constexpr LONG kPageHeight = 480;
constexpr LONG kMargin = 10;
constexpr LONG kDefaultSize = 100;

LONG Dimension(const Embed& embed, const char* name) {
  std::optional<std::string> value = embed.Attribute(name);
  if (!value) return kDefaultSize;
  // Example: "200px" gives 200 because strtol stops at the letters; "0", "abc" and "5000" all give
  // 100.
  long number = std::strtol(value->c_str(), nullptr, 10);
  return number > 0 && number <= 4096 ? LONG(number) : kDefaultSize;
}

std::string DirectoryOf(const std::string& path) {
  size_t last = path.find_last_of("\\/");
  // "pages/a.html" gives "pages"; a bare "a.html" gives ".".
  return last == std::string::npos ? "." : path.substr(0, last);
}

std::string ExtensionOf(const std::string& path) {
  size_t dot = path.rfind('.');
  size_t separator = path.find_last_of("\\/");
  // A dot before the last separator belongs to a directory name: "dir.v/file" has no extension and
  // gives "".
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return "";
  return path.substr(dot + 1);
}

}  // namespace

PageSession::PageSession(PluginHost& host, const Page& page, int& nextInstanceNumber)
    : path_(page.path) {
  window_ = WinCreateWindow(HWND_DESKTOP, WC_STATIC, page.path.c_str(), WS_VISIBLE, 0, 0,
                            kPageWidth, kPageHeight, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  std::printf("Opened page %s: %zu embeds\n", page.path.c_str(), page.embeds.size());
  LONG top = kMargin;
  for (const minibrowser::Embed& embed : page.embeds) {
    Embed(host, embed, top, nextInstanceNumber++);
    // The next embed is placed below this one even when this one gets no plug-in, so its space
    // stays empty.
    top += Dimension(embed, "height") + kMargin;
  }
}

void PageSession::Embed(PluginHost& host, const minibrowser::Embed& embed, LONG top, int number) {
  auto instance = std::make_unique<BrowserInstance>();
  instance->number = number;
  // ndata points back to the record so BrowserInstance::Of can recover it from the NPP the plug-in
  // passes in.
  instance->npp.ndata = instance.get();
  instance->pageDirectory = DirectoryOf(path_);
  std::string src = embed.Attribute("src").value_or("");
  std::string requested = embed.Attribute("type").value_or("");
  // Find writes the MIME type it matched into instance->type; that type, not the requested text,
  // is what NPP_New receives.
  instance->library = host.Find(requested, ExtensionOf(src), &instance->type);
  if (instance->library == nullptr) {
    std::printf("[%d] no plug-in for %s\n", number,
                requested.empty() ? src.c_str() : requested.c_str());
    return;
  }
  for (const auto& [name, value] : embed.attributes) {
    instance->names.push_back(name);
    instance->values.push_back(value);
  }
  // argn and argv point into the strings held by the record, which are not changed afterwards, so
  // the pointers stay valid for NPP_New.
  std::vector<char*> argn, argv;
  for (size_t i = 0; i < instance->names.size(); ++i) {
    argn.push_back(instance->names[i].data());
    argv.push_back(instance->values[i].data());
  }
  LONG width = Dimension(embed, "width");
  LONG height = Dimension(embed, "height");
  // OS/2 counts y upwards from the page window's lower edge.
  LONG y = kPageHeight - top - height;
  instance->window = WinCreateWindow(window_, WC_STATIC, "", WS_VISIBLE, kMargin, y, width, height,
                                     window_, HWND_TOP, ULONG(100 + number), nullptr, nullptr);
  const NPPluginFuncs& functions = instance->Functions();
  NPError created = functions.newp != nullptr
                        ? functions.newp(instance->type.data(), &instance->npp, NP_EMBED,
                                         int16_t(argn.size()), argn.data(), argv.data(), nullptr)
                        : NPError(NPERR_INVALID_FUNCTABLE_ERROR);
  std::printf("[%d] NPP_New %s in %s: %d\n", number, instance->type.c_str(),
              instance->library->library->Path().c_str(), created);
  if (created != NPERR_NO_ERROR) {
    // The record is dropped when this function returns, so its scripting state and window are
    // released here.
    ForgetScriptingOf(*instance);
    WinDestroyWindow(instance->window);
    return;
  }
  instance->created = true;
  // The reference stays valid after the move because unique_ptr keeps the record at the same
  // address.
  BrowserInstance& kept = *instance;
  instances_.push_back(std::move(instance));

  kept.npWindow = {kept.window,     kMargin,          y,
                   uint32_t(width), uint32_t(height), {0, 0, uint16_t(height), uint16_t(width)}};
  NPError placed =
      functions.setwindow != nullptr ? functions.setwindow(&kept.npp, &kept.npWindow) : 0;
  std::printf("[%d] NPP_SetWindow x=%d y=%d %ux%u: %d\n", number, int(kMargin), int(y),
              unsigned(width), unsigned(height), placed);
  if (!src.empty()) DeliverUrl(kept, src, kept.type, false, nullptr);
  // Any calls the plug-in queued while it was being created or fed its stream are run before the
  // next embed.
  RunPendingCalls();
}

PageSession::~PageSession() {
  // Calls still queued run before any instance is destroyed, so none is left to act on a destroyed
  // instance.
  RunPendingCalls();
  for (auto& instance : instances_) {
    const NPPluginFuncs& functions = instance->Functions();
    NPSavedData* saved = nullptr;
    NPError destroyed =
        functions.destroy != nullptr ? functions.destroy(&instance->npp, &saved) : 0;
    std::printf("[%d] NPP_Destroy: %d\n", instance->number, destroyed);
    ForgetScriptingOf(*instance);
    if (saved != nullptr) {  // saved data a plug-in hands back is the browser's to free
      std::free(saved->buf);
      std::free(saved);
    }
    WinDestroyWindow(instance->window);
  }
  // The page window is destroyed last, after all of its child windows.
  WinDestroyWindow(window_);
  std::printf("Closed page %s\n", path_.c_str());
}

}  // namespace minibrowser
