/*
 * Draws the plug-in's logo, centred vertically, as one whole-name bitmap or as frames cycled by a
 * timer, with a Settings button to its right when the window is at least 101 wide. The button, the
 * context menu's commands and the About command all lead to OpenSettings. OpenSettings keeps one
 * settings dialog at a time through settingsOpenedBy and raises an open one instead of opening
 * another. The timer starts in SetUp and stops in LeaveWindow, on WM_DESTROY and in the
 * destructor.
 */
#include "settings_ui/logo_window.h"

#include "platform/os2/pmgpi.h"
#include "settings_ui/plugin_application.h"
#include "settings_ui/resources/settings_dialog_ids.h"
#include "settings_ui/resources/settings_ui_ids.h"
#include "settings_ui/settings_dialog.h"

namespace quorvex {
namespace {

constexpr LONG kButtonX = 90;
constexpr LONG kButtonHeight = 32;
constexpr LONG kNarrowestWithButton = 101;
constexpr ULONG kPopupFlags = PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_KEYBOARD;
constexpr int kSettingsPage = 0;
constexpr int kAboutPage = SettingsDialog::kAboutPageIndex;

// The plug-in window whose settings dialog is open, if any. One dialog at a time: two would each
// edit a copy of the same list, and the one confirmed last would undo the other's changes.
HWND settingsOpenedBy = NULLHANDLE;

// The settings dialog that the window opened: a window of the desktop with the dialog's id,
// owned by it.
HWND SettingsDialogOf(HWND owner) {
  for (HWND window = WinQueryWindow(HWND_DESKTOP, QW_TOP); window != NULLHANDLE;
       window = WinQueryWindow(window, QW_NEXT)) {
    if (WinQueryWindowUShort(window, QWS_ID) == ID_SETTINGS_DIALOG &&
        WinQueryWindow(window, QW_OWNER) == owner)
      return window;
  }
  return NULLHANDLE;
}

}  // namespace

LogoWindow::LogoWindow(PluginApplication& application, const SettingsContext& context, NPP instance,
                       HWND window, LONG x, LONG y, LONG width, LONG height, bool animate,
                       std::optional<std::string> font)
    : PluginWindow(instance, window, x, y, width, height),
      application_(application),
      context_(context),
      animate_(animate),
      font_(std::move(font)) {
  // A still logo fills only the first of the eight slots, and without a timer currentFrame_ stays
  // 1, so DrawFrame always finds that slot.
  HPS hps = WinGetPS(window);
  if (animate_) {
    for (size_t i = 0; i < frames_.size(); ++i)
      frames_[i] = GpiLoadBitmap(hps, application_.Module(), ID_LOGO_FIRST + ULONG(i), 0, 0);
  } else {
    frames_[0] = GpiLoadBitmap(hps, application_.Module(), ID_LOGO_WHOLE_NAME, 0, 0);
  }
  WinReleasePS(hps);
  // Example: a window 40 high gives logoY_ = (40 - 19) / 2 = 10.
  logoY_ = (height - kLogoHeight) / 2;
  // With a button, the logo sits at the left edge and the button fills the width from x 90 to the
  // right edge; without one, a window 60 wide centres the logo at (60 - 88) / 2 = -14.
  if (width >= kNarrowestWithButton) {
    auto button = std::make_unique<Button>(
        this, Attributes{WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, ID_SETTINGS,
                         kButtonX, (height - kButtonHeight) / 2, width - kButtonX, kButtonHeight,
                         application_.Module()});
    // A failed Create leaves settingsButton_ null, which Sized checks before it moves the button.
    if (button->Create(window, WC_BUTTON, "Settings..."))
      settingsButton_ = Adopt(std::move(button));
    logoX_ = 0;
  } else {
    logoX_ = (width - kLogoWidth) / 2;
  }
}

LogoWindow::~LogoWindow() {
  // Only a window that still has its handle can have a running timer to stop.
  if (Handle() != NULLHANDLE) WinStopTimer(LayerAnchorBlock(), Handle(), kTimerId);
  for (HBITMAP frame : frames_) {
    if (frame != NULLHANDLE) GpiDeleteBitmap(frame);
  }
}

void LogoWindow::SetUp() {
  PluginWindow::SetUp();
  // The presentation parameter's length counts the terminating zero, hence size() + 1.
  if (font_) WinSetPresParam(Handle(), PP_FONTNAMESIZE, ULONG(font_->size() + 1), font_->data());
  if (animate_) WinStartTimer(LayerAnchorBlock(), Handle(), kTimerId, kFramePeriod);
}

// An open context menu belongs to the window being left; the next one opens over the new one.
void LogoWindow::LeaveWindow() {
  WinStopTimer(LayerAnchorBlock(), Handle(), kTimerId);
  popupMenu_.reset();
}

const HandlerTable& LogoWindow::ClassHandlers() {
  static const HandlerEntry entries[] = {
      On(WM_TIMER, &LogoWindow::OnTimer),
      On(WM_CONTEXTMENU, &LogoWindow::OnContextMenu),
      On(WM_MENUEND, &LogoWindow::OnMenuEnd),
      On(WM_DESTROY, &LogoWindow::OnWindowDestroy),
      On(CommandKey(ID_SETTINGS), &LogoWindow::OnSettings),
      On(ChildKey(ID_SETTINGS), &LogoWindow::OnSettings),
      On(CommandKey(ID_ABOUT), &LogoWindow::OnAbout),
  };
  static const HandlerTable table{&PluginWindow::ClassHandlers(), entries};
  return table;
}

void LogoWindow::DrawFrame(HPS hps) const {
  POINTL at{logoX_, logoY_};
  // currentFrame_ counts from 1, so frame 1 is slot 0.
  HBITMAP frame = frames_[size_t(currentFrame_ - 1)];
  if (frame != NULLHANDLE) WinDrawBitmap(hps, frame, nullptr, &at, 0, 0, DBM_NORMAL);
}

void LogoWindow::Paint(HPS hps, const RECTL& update) {
  RECTL area = update;
  WinFillRect(hps, &area, SYSCLR_DIALOGBACKGROUND);
  DrawFrame(hps);
}

// Only a change of height repaints; the logo and the button are centred on the new height.
void LogoWindow::Sized(LONG, LONG oldHeight) {
  LONG height = Attr().height;
  if (height == oldHeight) return;
  logoY_ = (height - kLogoHeight) / 2;
  if (settingsButton_ != nullptr && settingsButton_->Handle() != NULLHANDLE)
    WinSetWindowPos(settingsButton_->Handle(), NULLHANDLE, kButtonX, (height - kButtonHeight) / 2,
                    0, 0, SWP_MOVE);
  WinInvalidateRect(Handle(), nullptr, TRUE);
  WinUpdateWindow(Handle());
}

void LogoWindow::OnTimer(MessageRecord& message) {
  if (SHORT1FROMMP(message.mp1) != kTimerId) {
    DefaultProcessing(message);
    return;
  }
  // Steps through 1 to 8 and wraps: after frame 8, 8 % 8 + 1 = 1.
  currentFrame_ = currentFrame_ % int(frames_.size()) + 1;
  HPS hps = WinGetPS(Handle());
  DrawFrame(hps);
  WinReleasePS(hps);
}

void LogoWindow::OnContextMenu(MessageRecord&) {
  popupMenu_ = std::make_unique<PopupMenu>(Handle(), application_.Module(), ID_LOGO_MENU);
  // A menu that fails to show is dropped at once, so popupMenu_ holds only a shown menu.
  if (!popupMenu_->Show(kPopupFlags)) popupMenu_.reset();
}

void LogoWindow::OnMenuEnd(MessageRecord& message) {
  DefaultProcessing(message);
  popupMenu_.reset();
  WinSetFocus(HWND_DESKTOP, Handle());
}

void LogoWindow::OnWindowDestroy(MessageRecord& message) {
  WinStopTimer(LayerAnchorBlock(), Handle(), kTimerId);
  popupMenu_.reset();
  OnDestroy(message);
}

void LogoWindow::OnSettings(MessageRecord&) {
  OpenSettings(kSettingsPage);
}

void LogoWindow::OnAbout(MessageRecord&) {
  OpenSettings(kAboutPage);
}

void LogoWindow::OpenSettings(int page) {
  // A dialog is already open, from this window or another: it is brought to the top and focused,
  // and no second one opens.
  if (settingsOpenedBy != NULLHANDLE) {
    HWND open = SettingsDialogOf(settingsOpenedBy);
    if (open != NULLHANDLE) {
      WinSetWindowPos(open, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
      WinSetFocus(HWND_DESKTOP, open);
    }
    return;
  }
  settingsOpenedBy = Handle();
  // The guard clears settingsOpenedBy whenever OpenSettings returns, so a later call can open a
  // dialog again.
  struct Closed {
    ~Closed() { settingsOpenedBy = NULLHANDLE; }
  } closed;
  // The dialog runs modal: the instance, and with it this window, may be destroyed meanwhile.
  const SettingsContext context = context_;
  OpenSettingsDialog(application_, *this, page, font_, context);
}

}  // namespace quorvex
