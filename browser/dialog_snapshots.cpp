/*
 * Drives the settings dialog the way a user would. A script of dialog steps is installed, the
 * dialog is opened from the settings window's context menu, and the script is cleared again. Each
 * step checks the dialog's title and passes over any dialog with a different one, so the same list
 * can hold steps for the settings dialog and for the dialogs it opens. The notebook helpers walk
 * the page ids from first to next to read the tab texts, select pages by their index, and find
 * controls on the page that is on top. Each snapshot becomes a PNG named from the prefix and a
 * word, reported with the instance number.
 */
#include "browser/dialog_snapshots.h"

#include <cstdio>
#include <vector>

#include "platform/os2/pmext.h"

namespace minibrowser {
namespace {

// The command id chosen from the context menu to open the settings dialog; it shares its value
// with kNotebook, but the two are used on different windows.
constexpr ULONG kSettingsCommand = 100;
constexpr ULONG kNotebook = 100;
constexpr ULONG kScanButton = 107;  // on the Plug-ins page
constexpr ULONG kEditButton = 120;  // on the Info page

std::string TitleOf(HWND window) {
  // A title longer than 63 characters is cut short, so it can never equal the short titles
  // compared in On.
  char title[64] = "";
  WinQueryWindowText(window, sizeof title, title);
  return title;
}

void Write(HWND window, const std::string& path, int number) {
  if (Os2WritePng(Os2RenderWindow(window), path)) {
    std::printf("[%d] Snapshot %s\n", number, path.c_str());
  } else {
    std::printf("[%d] Cannot write snapshot %s\n", number, path.c_str());
  }
}

// The notebook answers 0 when there is no such page, which is what ends the walk in Tabs.
ULONG PageId(HWND notebook, ULONG reference, USHORT which) {
  return LONGFROMMR(
      WinSendMsg(notebook, BKM_QUERYPAGEID, MPFROMLONG(reference), MPFROM2SHORT(which, 0)));
}

// The tab texts in notebook order.
std::vector<std::string> Tabs(HWND notebook) {
  std::vector<std::string> tabs;
  for (ULONG id = PageId(notebook, 0, BKA_FIRST); id != 0; id = PageId(notebook, id, BKA_NEXT)) {
    // Room for 100 characters and the terminator; the same size is handed to the notebook in the
    // BOOKTEXT query.
    char text[101] = "";
    BOOKTEXT query{text, sizeof text};
    WinSendMsg(notebook, BKM_QUERYTABTEXT, MPFROMLONG(id), MPFROMP(&query));
    tabs.push_back(text);
  }
  return tabs;
}

// A file-name form of a tab text: "Plug-ins" gives "plug-ins".
std::string FileWord(const std::string& text) {
  std::string word;
  // Drops the "~" mnemonic markers and the spaces and lowercases ASCII letters, so "~Plug-ins"
  // gives "plug-ins" and "Mime Types" gives "mimetypes".
  for (char c : text)
    if (c != '~' && c != ' ') word += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return word;
}

HWND TopPageControl(HWND dialog, ULONG id) {
  HWND notebook = WinWindowFromID(dialog, kNotebook);
  // Asks for the window of the top page, so only a control on the page most recently selected can
  // be found.
  HWND page = HWND(LONGFROMMR(WinSendMsg(notebook, BKM_QUERYPAGEWINDOWHWND,
                                         MPFROMLONG(PageId(notebook, 0, BKA_TOP)), MPVOID)));
  return WinWindowFromID(page, id);
}

// A step that acts only on the dialog with this title; it passes over any other one.
Os2DialogStep On(const char* title, std::function<void(HWND)> action) {
  // The title pointer is captured, not copied into a string; every caller in this file passes a
  // string literal, which lives for the whole program.
  return Os2DialogStep::Do(title, [title, action](HWND dialog) {
    if (TitleOf(dialog) == title) action(dialog);
  });
}

Os2DialogStep CancelDialog(const char* title) {
  return On(title, [](HWND dialog) {
    // Posting queues the Cancel command, so the step returns before the dialog closes.
    WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  });
}

}  // namespace

// The script has to be in place before the menu command opens the dialog. Clearing it afterwards
// keeps its steps from acting on dialogs opened later.
void WriteDialogSnapshots(HWND settingsWindow, const std::string& prefix, int number) {
  // Each button opens a nested dialog whose own steps follow in the script.
  auto pressOnPage = [](const char* tab, ULONG button) {
    return On("Settings", [tab, button](HWND dialog) {
      HWND notebook = WinWindowFromID(dialog, kNotebook);
      std::vector<std::string> tabs = Tabs(notebook);
      for (size_t i = 0; i < tabs.size(); ++i) {
        // The tab is found by its text. When no tab has that text, nothing is pressed, and the
        // steps for the nested dialog find no dialog with their title.
        if (tabs[i] != tab) continue;
        Os2Select(notebook, LONG(i));
        HWND control = TopPageControl(dialog, button);
        // The button is clicked only when it exists and is enabled; otherwise the nested dialog is
        // not opened and no snapshot of it is written.
        if (control != NULLHANDLE && WinIsWindowEnabled(control)) Os2Click(control);
      }
    });
  };
  Os2SetDialogScript({
      On("Settings",
         [&](HWND dialog) {
           HWND notebook = WinWindowFromID(dialog, kNotebook);
           std::vector<std::string> tabs = Tabs(notebook);
           for (size_t i = 0; i < tabs.size(); ++i) {
             // Selecting the page first puts it on top, so that page is the one rendered into the
             // picture.
             Os2Select(notebook, LONG(i));
             Write(dialog, prefix + "-settings-" + FileWord(tabs[i]) + ".png", number);
           }
         }),
      pressOnPage("Info", kEditButton),
      On("Edit", [&](HWND dialog) { Write(dialog, prefix + "-editor.png", number); }),
      CancelDialog("Edit"),
      pressOnPage("Plug-ins", kScanButton),
      On("Scan", [&](HWND dialog) { Write(dialog, prefix + "-scan.png", number); }),
      CancelDialog("Scan"),
      CancelDialog("Settings"),
  });
  Os2ContextMenu(settingsWindow, 1, 1);
  // The context menu that was just opened is taken to be the top window on the desktop, and the
  // settings command is chosen there.
  Os2ChooseMenuItem(WinQueryWindow(HWND_DESKTOP, QW_TOP), kSettingsCommand);
  Os2SetDialogScript({});
}

}  // namespace minibrowser
