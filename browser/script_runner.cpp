/*
 * Plays script commands against the page's windows by walking Presentation Manager window trees
 * and driving them through the platform's automation calls. Runner steps through the command list.
 * An open command installs the commands that follow it as dialog steps, then clicks the instance's
 * Settings button or picks a context-menu item; each step records where Run should resume.
 * Controls are found by id or by the label to their left, buttons by shown text and notebook pages
 * by tab text. The first failure prints its script line, clears the dialog script and stops the
 * run.
 */
#include "browser/script_runner.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "platform/os2/os2ext.h"
#include "platform/os2/pmext.h"

namespace minibrowser {
namespace {

constexpr ULONG kSettingsButton = 100;
constexpr ULONG kSettingsCommand = 100;
constexpr ULONG kAboutCommand = 101;

std::string TextOf(HWND window) {
  // The buffer has room for the terminating NUL. It is then cut to the count WinQueryWindowText
  // reports, and a negative count becomes an empty text.
  std::string text(size_t(WinQueryWindowTextLength(window)) + 1, '\0');
  text.resize(
      size_t(std::max<LONG>(0, WinQueryWindowText(window, LONG(text.size()), text.data()))));
  return text;
}

// A control's text as the user reads it: "~Ok" reads "Ok".
std::string ShownText(HWND window) {
  std::string text = TextOf(window);
  std::erase(text, '~');
  return text;
}

std::string ClassOf(HWND window) {
  char name[32] = "";
  WinQueryClassName(window, sizeof name, name);
  return name;
}

// Every visible window below the parent, front to back, depth first.
void VisibleDescendants(HWND parent, std::vector<HWND>& found) {
  // A hidden window is skipped together with all its children, so controls on a page that is not
  // shown are never found.
  for (HWND child = WinQueryWindow(parent, QW_TOP); child != NULLHANDLE;
       child = WinQueryWindow(child, QW_NEXT)) {
    if (!WinIsWindowVisible(child)) continue;
    found.push_back(child);
    VisibleDescendants(child, found);
  }
}

// What a list box shows as chosen: its selected item's text, empty without a selection.
std::string SelectedItem(HWND list) {
  // A negative index means nothing is selected, and the buffer stays empty.
  SHORT index =
      SHORT(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
  char item[256] = "";
  if (index >= 0)
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof item), MPFROMP(item));
  return item;
}

// A decimal number that fits; anything else is a name.
std::optional<LONG> NumberOf(std::string_view text) {
  LONG value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Negative values, empty text and trailing characters all count as names: "12" gives 12, while
  // "12a" and "-1" give none.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
    return std::nullopt;
  return value;
}

// The control a label names: on the label's row to its right, the one whose top lines up best
// with the label's (a combo box reaches far below its entry line), then the nearest.
HWND ControlRightOf(HWND label, const std::vector<HWND>& windows) {
  SWP mark{};
  WinQueryWindowPos(label, &mark);
  HWND parent = WinQueryWindow(label, QW_PARENT);
  // A candidate must share the label's parent, start to its right and span the label's vertical
  // middle. Scores compare top-edge distance first, then horizontal distance. Take a label at y 10
  // with height 20, so its top is 30 and its middle 20. An entry field at y 12 with height 16
  // scores (2, dx) and beats a combo box at y -80 with height 120, whose top at 40 scores (10,
  // dx).
  LONG middle = mark.y + mark.cy / 2;
  HWND best = NULLHANDLE;
  std::pair<LONG, LONG> bestScore{};
  for (HWND window : windows) {
    SWP place{};
    if (window == label || WinQueryWindow(window, QW_PARENT) != parent ||
        !WinQueryWindowPos(window, &place) || place.x <= mark.x || middle < place.y ||
        middle >= place.y + place.cy)
      continue;
    std::pair<LONG, LONG> score{std::abs(place.y + place.cy - mark.y - mark.cy), place.x - mark.x};
    if (best == NULLHANDLE || score < bestScore) {
      best = window;
      bestScore = score;
    }
  }
  return best;
}

class Runner {
 public:
  Runner(const PageSession& session, const std::vector<ScriptCommand>& commands,
         std::string scriptName)
      : session_(session), commands_(commands), scriptName_(std::move(scriptName)) {}

  bool Run() {
    // next_ advances before the command runs, and dialog steps move it further, so commands
    // already played inside dialogs are not played again here.
    while (next_ < commands_.size() && !failed_) {
      const ScriptCommand& command = commands_[next_++];
      if (command.verb == ScriptVerb::kOpen) {
        Open(command);
      } else {
        Perform(command, NULLHANDLE);
      }
    }
    return !failed_;
  }

 private:
  void Fail(const ScriptCommand& command, const std::string& message) {
    // Only the first failure is reported; later ones are silent.
    if (failed_) return;
    failed_ = true;
    std::fflush(stdout);
    std::fprintf(stderr, "%s:%d: %s\n", scriptName_.c_str(), command.line, message.c_str());
    // The dialogs still open run out of steps and are cancelled.
    Os2SetDialogScript({});
  }

  const BrowserInstance* Instance(const ScriptCommand& command) {
    for (const auto& instance : session_.Instances())
      if (instance->number == command.instance) return instance.get();
    Fail(command, "there is no instance " + std::to_string(command.instance) + " on the page");
    return nullptr;
  }

  // The commands up to the next "open" become steps of the dialogs the opening leads to.
  void Open(const ScriptCommand& command) {
    const BrowserInstance* instance = Instance(command);
    if (instance == nullptr) return;
    std::vector<Os2DialogStep> steps;
    // Steps stop at the next open. Each step captures its index, so running it moves next_ past
    // every command performed so far, and after a failure the remaining steps do nothing.
    for (size_t i = next_; i < commands_.size() && commands_[i].verb != ScriptVerb::kOpen; ++i) {
      steps.push_back(
          Os2DialogStep::Do("line " + std::to_string(commands_[i].line), [this, i](HWND dialog) {
            if (failed_) return;
            next_ = i + 1;
            Perform(commands_[i], dialog);
          }));
    }
    // The steps are installed before the click or menu choice, because the dialogs they act on
    // open from that action.
    Os2SetDialogScript(std::move(steps));
    HWND window = instance->window;
    if (command.openBy == OpenBy::kButton) {
      HWND button = WinWindowFromID(window, kSettingsButton);
      if (button == NULLHANDLE) {
        Fail(command, "instance " + std::to_string(command.instance) + " has no Settings button");
        return;
      }
      Os2Click(button);
    } else {
      Os2ContextMenu(window, 1, 1);
      HWND menu = WinQueryWindow(HWND_DESKTOP, QW_TOP);
      // After the context menu is shown, the topmost desktop window must be of the class the code
      // takes for a menu; otherwise the command fails.
      if (ClassOf(menu) != "#4") {
        Fail(command, "instance " + std::to_string(command.instance) + " has no context menu");
        return;
      }
      // kMenu chooses the settings command; any other way of opening chooses the about command.
      Os2ChooseMenuItem(menu, command.openBy == OpenBy::kMenu ? kSettingsCommand : kAboutCommand);
    }
    // Any steps not consumed by this point are dropped.
    Os2SetDialogScript({});
  }

  HWND RequireDialog(const ScriptCommand& command, HWND dialog) {
    if (dialog == NULLHANDLE) Fail(command, "no dialog is open");
    return dialog;
  }

  // A control of the dialog by its id or by the label to its left.
  HWND Control(const ScriptCommand& command, HWND dialog) {
    std::vector<HWND> windows;
    VisibleDescendants(dialog, windows);
    // A numeric target is an id; anything else is the shown text of a label, with tildes removed.
    if (std::optional<LONG> id = NumberOf(command.target)) {
      // The innermost window with the id: the notebook of a dialog has an id its pages use too.
      std::vector<HWND> matches;
      for (HWND window : windows)
        if (WinQueryWindowUShort(window, QWS_ID) == *id) matches.push_back(window);
      // Among the windows sharing the id, the first in front-to-back order that contains none of
      // the others wins.
      for (HWND match : matches) {
        bool holdsAnother = std::any_of(matches.begin(), matches.end(), [&](HWND other) {
          return other != match && WinIsChild(other, match);
        });
        if (!holdsAnother) return match;
      }
    } else {
      for (HWND window : windows) {
        // Only windows of the label class whose shown text equals the target count as labels. The
        // first that has a control to its right decides.
        if (ClassOf(window) != "#5" || ShownText(window) != command.target) continue;
        if (HWND control = ControlRightOf(window, windows); control != NULLHANDLE) return control;
      }
    }
    Fail(command, "no control " + command.target + " in the dialog \"" + TextOf(dialog) + "\"");
    return NULLHANDLE;
  }

  HWND Button(const ScriptCommand& command, HWND dialog) {
    std::vector<HWND> windows;
    VisibleDescendants(dialog, windows);
    for (HWND window : windows)
      if (ClassOf(window) == "#3" && ShownText(window) == command.target) return window;
    Fail(command, "no button \"" + command.target + "\" in the dialog \"" + TextOf(dialog) + "\"");
    return NULLHANDLE;
  }

  void TurnToPage(const ScriptCommand& command, HWND dialog) {
    std::vector<HWND> windows;
    VisibleDescendants(dialog, windows);
    for (HWND notebook : windows) {
      if (ClassOf(notebook) != "#40") continue;
      LONG index = 0;
      // index counts pages from the first in the notebook's own order and is the position handed
      // to Os2Select.
      for (ULONG id = PageId(notebook, 0, BKA_FIRST); id != 0;
           id = PageId(notebook, id, BKA_NEXT), ++index) {
        char text[101] = "";
        BOOKTEXT query{text, sizeof text};
        WinSendMsg(notebook, BKM_QUERYTABTEXT, MPFROMLONG(id), MPFROMP(&query));
        std::string tab = text;
        std::erase(tab, '~');
        if (tab != command.target) continue;
        Os2Select(notebook, index);
        return;
      }
    }
    Fail(command, "no page \"" + command.target + "\" in the dialog \"" + TextOf(dialog) + "\"");
  }

  static ULONG PageId(HWND notebook, ULONG reference, USHORT which) {
    return LONGFROMMR(
        WinSendMsg(notebook, BKM_QUERYPAGEID, MPFROMLONG(reference), MPFROM2SHORT(which, 0)));
  }

  void Select(const ScriptCommand& command, HWND control) {
    // "#2" selects the third item when the list holds more than two. An out-of-range or malformed
    // index falls back to matching the whole text, so "#9" on a five-item list looks for an item
    // named #9.
    LONG count = SHORT(SHORT1FROMMR(WinSendMsg(control, LM_QUERYITEMCOUNT, MPVOID, MPVOID)));
    std::optional<LONG> index =
        command.text.starts_with("#") ? NumberOf(command.text.substr(1)) : std::nullopt;
    if (index) {
      if (*index < count) {
        Os2Select(control, *index);
        return;
      }
    }
    for (LONG i = 0; i < count; ++i) {
      char item[256] = "";
      WinSendMsg(control, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof item), MPFROMP(item));
      if (command.text == item) {
        Os2Select(control, i);
        return;
      }
    }
    Fail(command, "control " + command.target + " has no item \"" + command.text + "\"");
  }

  // The window a snapshot names: a plug-in window, or an open window with that title.
  HWND NamedWindow(const ScriptCommand& command) {
    // An empty target names the instance's own plug-in window.
    if (command.target.empty()) {
      const BrowserInstance* instance = Instance(command);
      return instance != nullptr ? instance->window : NULLHANDLE;
    }
    // Only top-level windows are searched, and the whole title must match.
    for (HWND window = WinQueryWindow(HWND_DESKTOP, QW_TOP); window != NULLHANDLE;
         window = WinQueryWindow(window, QW_NEXT))
      if (WinIsWindowVisible(window) && TextOf(window) == command.target) return window;
    Fail(command, "no open window \"" + command.target + "\"");
    return NULLHANDLE;
  }

  void Perform(const ScriptCommand& command, HWND dialog) {
    // Answer and snapshot need no open dialog, so they are handled before the dialog check.
    switch (command.verb) {
      case ScriptVerb::kAnswer: {
        const std::pair<const char*, ULONG> answers[] = {
            {"yes", MBID_YES}, {"no", MBID_NO}, {"cancel", MBID_CANCEL}, {"ok", MBID_OK}};
        for (const auto& [word, id] : answers)
          if (command.target == word) Os2AnswerNextMessageBox(id);
        return;
      }
      case ScriptVerb::kSnapshot: {
        HWND window = NamedWindow(command);
        if (window == NULLHANDLE) return;
        // The target names the window, and the text holds the file the PNG is written to.
        if (!Os2WritePng(Os2RenderWindow(window), command.text)) {
          Fail(command, "cannot write " + command.text);
          return;
        }
        std::printf("Snapshot %s\n", command.text.c_str());
        return;
      }
      default:
        break;
    }
    if (RequireDialog(command, dialog) == NULLHANDLE) return;
    switch (command.verb) {
      case ScriptVerb::kPage:
        TurnToPage(command, dialog);
        return;
      case ScriptVerb::kPress:
        if (HWND button = Button(command, dialog); button != NULLHANDLE) {
          // A disabled button fails the script instead of being clicked.
          if (!WinIsWindowEnabled(button)) {
            Fail(command, "the button \"" + command.target + "\" is disabled");
            return;
          }
          Os2Click(button);
        }
        return;
      case ScriptVerb::kSelect:
        if (HWND control = Control(command, dialog); control != NULLHANDLE)
          Select(command, control);
        return;
      case ScriptVerb::kType:
        if (HWND control = Control(command, dialog); control != NULLHANDLE) {
          // Typed over the whole text, as after selecting it.
          WinSendMsg(control, EM_SETSEL, MPFROM2SHORT(0, 0xFFFF), MPVOID);
          // Empty text sends Delete, which removes the selected text and leaves the control empty.
          if (command.text.empty()) {
            Os2PressKey(control, VK_DELETE);
          } else {
            Os2Type(control, command.text);
          }
        }
        return;
      case ScriptVerb::kCheck:
        if (HWND control = Control(command, dialog); control != NULLHANDLE) {
          // For the list class, the selected item's text is compared; for other controls, the
          // window text is compared, tildes included.
          std::string shown = ClassOf(control) == "#7" ? SelectedItem(control) : TextOf(control);
          if (shown != command.text)
            Fail(command, "check failed: control " + command.target + " shows \"" + shown +
                              "\", expected \"" + command.text + "\"");
        }
        return;
      default:
        return;
    }
  }

  const PageSession& session_;
  const std::vector<ScriptCommand>& commands_;
  std::string scriptName_;
  // Index of the next command Run executes; dialog steps move it forward.
  size_t next_ = 0;
  bool failed_ = false;
};

}  // namespace

bool RunScript(const PageSession& session, const std::vector<ScriptCommand>& commands,
               const std::string& scriptName) {
  return Runner(session, commands, scriptName).Run();
}

}  // namespace minibrowser
