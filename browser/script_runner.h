// Plays a script on the windows of an open page through the platform's automation: the commands
// after an "open" act on the dialog it opens, and on the dialogs opened from that one, in turn.
#pragma once

#include <string>
#include <vector>

#include "browser/page_session.h"
#include "browser/ui_script.h"

namespace minibrowser {

// Runs the commands; true when every one of them did what it says. The first that cannot (a
// control that is not there, a failed check) ends the script with a message naming its line on
// standard error, "SCRIPT:LINE: ...", and the open dialogs are cancelled.
bool RunScript(const PageSession& session, const std::vector<ScriptCommand>& commands,
               const std::string& scriptName);

}  // namespace minibrowser
