/*
 * Builds the display options from EMBED attribute name and value pairs, then may put the system
 * font in place of the chosen font on newer systems.
 */
#include "settings_ui/display_options.h"

#include <algorithm>
#include <string_view>

#include "platform/os2/doscalls.h"
#include "registry/configuration.h"
#include "registry/os2_path.h"

namespace quorvex {
namespace {

constexpr const char* kSystemFont = "9.WarpSans";

// The truth words of the configuration file; another word leaves the option as it was.
void SetTruth(bool& option, std::string_view word) {
  if (std::optional<bool> truth = ParseTruthValue(word)) option = *truth;
}

}  // namespace

DisplayOptions ReadDisplayOptions(int argc, const std::vector<std::optional<std::string>>& names,
                                  const std::vector<std::optional<std::string>>& values) {
  DisplayOptions options;
  if (argc == 1) return options;
  // Stops at the shortest of argc (a negative count reads as 0), names and values; a pair missing
  // its name or value is skipped.
  for (size_t i = 0; i < size_t(std::max(argc, 0)) && i < names.size() && i < values.size(); ++i) {
    if (!names[i] || !values[i]) continue;
    const std::string& name = *names[i];
    const std::string& value = *values[i];
    // Names compare without case, unknown names are ignored, and FONT keeps its value as given.
    if (EqualIgnoringCase(name, "ANIMATE")) {
      SetTruth(options.Animate, value);
    } else if (EqualIgnoringCase(name, "OUTSIDEABOUT")) {
      SetTruth(options.OutsideAbout, value);
    } else if (EqualIgnoringCase(name, "NODEFFONT")) {
      SetTruth(options.NoDefaultFont, value);
    } else if (EqualIgnoringCase(name, "FONT")) {
      options.Font = value;
    }
  }
  return options;
}

void ApplyDefaultFont(DisplayOptions& options) {
  if (options.NoDefaultFont) return;
  ULONG version[2] = {0, 0};
  if (DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MINOR, version, sizeof version) != NO_ERROR)
    return;
  // Example: version 20.30 keeps the font, while 20.40 or 21.0 gets kSystemFont even over a FONT
  // attribute; a failed version query leaves the options unchanged.
  if ((version[0] == 20 && version[1] >= 40) || version[0] > 20) options.Font = kSystemFont;
}

}  // namespace quorvex
