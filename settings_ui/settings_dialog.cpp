/*
 * Builds and runs the settings notebook. SetUp applies the remembered size, inserts the queued
 * pages, sets fonts and tab sizes, and turns to the start page. Ok asks the top page whether it
 * may leave, sends Ok to every page and records the size. OnSize keeps the notebook following the
 * dialog. OpenSettingsDialog runs the dialog over copies and, on Ok, moves them back and saves.
 */
#include "settings_ui/settings_dialog.h"

#include <algorithm>

#include "platform/os2/pmgpi.h"
#include "settings_ui/about_page.h"
#include "settings_ui/info_page.h"
#include "settings_ui/plugin_application.h"
#include "settings_ui/plugins_page.h"
#include "settings_ui/registration_guard.h"
#include "settings_ui/resources/settings_dialog_ids.h"

namespace quorvex {
namespace {

constexpr USHORT kPageStyle = BKA_MAJOR | BKA_AUTOPAGESIZE | BKA_STATUSTEXTON;
constexpr LONG kTabPadding = 8;
constexpr LONG kNotebookMargin = 10;

SWP Place(HWND window) {
  SWP place{};
  WinQueryWindowPos(window, &place);
  return place;
}

}  // namespace

// The shared selection starts at the first record of the working list, or null when the list is
// empty.
SettingsDialog::SettingsDialog(WindowObject* parent, PluginApplication& application, int startPage,
                               PluginList& plugins, LoaderSettings& settings,
                               const SettingsContext& context, std::optional<std::string> font,
                               SizeMemory& size)
    : Dialog(parent, application.Module(), ID_SETTINGS_DIALOG, true),
      application_(application),
      startPage_(startPage),
      plugins_(plugins),
      settings_(settings),
      context_(context),
      font_(std::move(font)),
      size_(size),
      selected_(plugins.empty() ? nullptr : plugins.front().get()) {
  notebook_ = Adopt(std::make_unique<Notebook>(this, Attributes{0, ID_NOTEBOOK}, kPageStyle));
  HMODULE module = application.Module();
  // With an empty list and no configured source, About is the only page.
  if (!plugins.empty() || context.HasPluginSource()) {
    pagesToInsert_.push_back(std::make_unique<PluginsPage>(*this, notebook_, module));
    auto info = std::make_unique<InfoPage>(*this, notebook_, module);
    infoPage_ = info.get();
    pagesToInsert_.push_back(std::move(info));
  }
  pagesToInsert_.push_back(std::make_unique<AboutPage>(notebook_, module));
}

void SettingsDialog::SetUp() {
  // The size before the resize is kept so the notebook can grow by the same difference later.
  SWP before = Place(Handle());
  if (size_.Valid) {
    // A remembered size of 0 or 100000 would make every later opening useless.
    POINTL smallest = MinimumSize();
    // For example, a stored width of 50 with a minimum of 300 on a 1024-wide screen becomes 300,
    // and 5000 becomes 1024.
    size_.Width =
        std::min(std::max(size_.Width, smallest.x), WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
    size_.Height =
        std::min(std::max(size_.Height, smallest.y), WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
    WinSetWindowPos(Handle(), NULLHANDLE, 0, 0, size_.Width, size_.Height, SWP_SIZE);
    // Centred again at its final size, so that its title bar stays on the screen.
    Centre(Parent() != nullptr ? Parent()->Handle() : HWND_DESKTOP);
  }
  notebook_->Attach();
  for (auto& page : pagesToInsert_) {
    NotebookPage* inserted = page.get();
    std::string tab = page->TabText();
    // A zero page id for the Info page clears infoPage_, so TurnToInfoPage does nothing for a page
    // that is not in the notebook.
    if (notebook_->InsertPage(std::move(page), tab) == 0 && inserted == infoPage_)
      infoPage_ = nullptr;
  }
  pagesToInsert_.clear();
  if (size_.Valid) {
    SWP after = Place(Handle());
    // The notebook is resized here by hand because tracking_ is still false, so OnSize ignored the
    // size change made above.
    ResizeNotebook(after.cx - before.cx, after.cy - before.cy);
  }
  tracking_ = true;
  if (font_) WinSetPresParam(Handle(), PP_FONTNAMESIZE, ULONG(font_->size() + 1), font_->data());
  DressPages();
  // When startPage does not exist, for example 2 when only About is present, the first page is
  // shown instead.
  if (!notebook_->TurnToPage(startPage_)) notebook_->TurnToPage(0);
}

// Fonts and tab texts of the pages; the tabs are made as large as the largest text.
void SettingsDialog::DressPages() {
  LONG widest = 0, highest = 0;
  bool anyPage = false;
  HPS hps = WinGetPS(notebook_->Handle());
  for (ULONG id = notebook_->FirstPageId(); id != 0; id = notebook_->NextPageId(id)) {
    NotebookPage* page = notebook_->Page(id);
    if (page == nullptr) continue;
    anyPage = true;
    if (font_)
      WinSetPresParam(page->Handle(), PP_FONTNAMESIZE, ULONG(font_->size() + 1), font_->data());
    notebook_->SetTabText(id, page->TabText());
    POINTL box[TXTBOX_COUNT] = {};
    if (GpiQueryTextBox(hps, LONG(page->TabText().size()), page->TabText().c_str(), TXTBOX_COUNT,
                        box)) {
      // Width is bottom-right x minus bottom-left x, and height is top-left y minus bottom-left y.
      // Every tab gets the largest of each.
      widest = std::max(widest, box[TXTBOX_BOTTOMRIGHT].x - box[TXTBOX_BOTTOMLEFT].x);
      highest = std::max(highest, box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y);
    }
  }
  WinReleasePS(hps);
  notebook_->SetPageBackground(SYSCLR_DIALOGBACKGROUND);
  // With no pages, the tab sizes are left as they are rather than set to zero.
  if (anyPage) {
    notebook_->SetTabDimensions(widest, highest + kTabPadding, BKA_MAJORTAB);
    notebook_->SetTabDimensions(widest, highest + kTabPadding, BKA_MINORTAB);
  }
}

void SettingsDialog::TurnToInfoPage() {
  // The message is sent rather than posted, so the page has turned before the call returns.
  if (infoPage_ != nullptr)
    WinSendMsg(notebook_->Handle(), BKM_TURNTOPAGE, MPFROMLONG(infoPage_->PageId()), MPVOID);
}

const HandlerTable& SettingsDialog::ClassHandlers() {
  static const HandlerEntry entries[] = {
      On(ChildKey(DID_OK), &SettingsDialog::OnOk),
      On(ChildKey(DID_CANCEL), &SettingsDialog::OnCancel),
      On(WM_QUERYTRACKINFO, &SettingsDialog::OnQueryTrackInfo),
      On(WM_SIZE, &SettingsDialog::OnSize),
  };
  static const HandlerTable table{&Dialog::ClassHandlers(), entries};
  return table;
}

void SettingsDialog::EndPages(USHORT command) {
  for (ULONG id = notebook_->FirstPageId(); id != 0; id = notebook_->NextPageId(id)) {
    NotebookPage* page = notebook_->Page(id);
    if (page == nullptr) continue;
    page->SetClosing();
    WinSendMsg(page->Handle(), WM_COMMAND, MPFROMSHORT(command),
               MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  }
}

void SettingsDialog::OnOk(MessageRecord&) {
  NotebookPage* top = notebook_->Page(notebook_->TopPageId());
  // When the current page refuses to leave, the dialog stays open and no page is told anything.
  if (top != nullptr && !top->CanLeave()) return;
  EndPages(DID_OK);
  // Only the size is recorded here; whether it is stored is decided by OpenSettingsDialog after
  // the dialog ends.
  if (size_.Remember) {
    SWP now = Place(Handle());
    size_.Width = now.cx;
    size_.Height = now.cy;
    size_.Valid = 1;
  }
  End(DID_OK);
}

void SettingsDialog::OnCancel(MessageRecord&) {
  EndPages(DID_CANCEL);
  End(DID_CANCEL);
}

void SettingsDialog::OnQueryTrackInfo(MessageRecord& message) {
  // Default processing fills in the track limits first; the minimum is only raised here, never
  // lowered.
  DefaultProcessing(message);
  auto* track = static_cast<PTRACKINFO>(PVOIDFROMMP(message.mp2));
  if (track == nullptr) return;
  POINTL smallest = MinimumSize();
  track->ptlMinTrackSize.x = std::max(track->ptlMinTrackSize.x, smallest.x);
  track->ptlMinTrackSize.y = std::max(track->ptlMinTrackSize.y, smallest.y);
}

POINTL SettingsDialog::MinimumSize() const {
  SWP cancel{};
  WinQueryWindowPos(WinWindowFromID(Handle(), DID_CANCEL), &cancel);
  // The width reaches the right edge of the Cancel button, plus both sizing borders.
  LONG width = cancel.x + cancel.cx + 2 * WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  // The notebook's y is the height of the button strip; sizing the dialog never moves it.
  LONG height = Place(WinWindowFromID(Handle(), ID_NOTEBOOK)).y + kNotebookMargin +
                WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) +
                2 * WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
  return {width, height};
}

void SettingsDialog::OnSize(MessageRecord& message) {
  DefaultProcessing(message);
  if (!tracking_) return;
  LONG oldWidth = SHORT1FROMMP(message.mp1), oldHeight = SHORT2FROMMP(message.mp1);
  LONG newWidth = SHORT1FROMMP(message.mp2), newHeight = SHORT2FROMMP(message.mp2);
  // A zero old or new dimension counts as no change on that axis; for example, going from 0 to 400
  // wide does not add 400 to the notebook.
  LONG widthChange = oldWidth != 0 && newWidth != 0 ? newWidth - oldWidth : 0;
  LONG heightChange = oldHeight != 0 && newHeight != 0 ? newHeight - oldHeight : 0;
  if (widthChange != 0 || heightChange != 0) ResizeNotebook(widthChange, heightChange);
}

void SettingsDialog::ResizeNotebook(LONG widthChange, LONG heightChange) {
  SWP place{};
  if (!WinQueryWindowPos(notebook_->Handle(), &place)) return;
  // Sizes are kept at zero or above; for example, 120 shrunk by 200 becomes 0.
  WinSetWindowPos(notebook_->Handle(), NULLHANDLE, 0, 0, std::max(LONG(0), place.cx + widthChange),
                  std::max(LONG(0), place.cy + heightChange), SWP_SIZE);
}

void OpenSettingsDialog(PluginApplication& application, WindowObject& parent, int startPage,
                        const std::optional<std::string>& font, const SettingsContext& context) {
  RegistrationStore& registration = context.registration;
  PrepareRegistrationForDialog(context);
  SizeMemory size = MakeSizeMemory(context.configuration, registration.Settings());
  PluginList plugins;
  plugins.reserve(10);
  if (const PluginList* live = registration.Plugins()) {
    // Records are cloned, so edits made in the dialog touch only the copies until Ok.
    for (const auto& record : *live) plugins.push_back(record->Clone());
  }
  LoaderSettings settings = registration.Settings();
  ULONG result = DID_CANCEL;
  {
    // The dialog lives in its own block, so it and its pages are destroyed before the copies are
    // moved back.
    SettingsDialog dialog(&parent, application, startPage, plugins, settings, context, font, size);
    result = application.ExecDialog(dialog);
  }
  // Cancel leaves the live list and settings untouched.
  if (result != DID_OK) return;
  registration.ReplacePlugins(std::move(plugins));
  registration.Settings() = settings;
  if (size.Remember) {
    // A remembered size moves from the configuration to the registration settings. Clearing the
    // configured size makes MakeSizeMemory read the stored one next time.
    context.configuration.SettingsW = -1;
    context.configuration.SettingsH = -1;
    registration.Settings().SettingsW = size.Width;
    registration.Settings().SettingsH = size.Height;
  }
  // The file is written last, once the live state holds the accepted list and settings.
  SaveAcceptedRegistration(context);
}

}  // namespace quorvex
