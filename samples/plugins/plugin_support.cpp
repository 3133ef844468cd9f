/*
 * ASCII comparison that ignores letter case, used to find EMBED attributes and truth words, and
 * keeping of the browser's function table so that its entries are looked up at the time of each
 * call.
 */
#include "samples/plugins/plugin_support.h"

namespace sample_plugin {
namespace {

// Only A to Z are folded; every other byte must match exactly.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

}  // namespace

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

NPError BrowserTable::Keep(NPNetscapeFuncs* functions) {
  if (functions == nullptr) return NPERR_INVALID_FUNCTABLE_ERROR;
  functions_ = functions;
  return NPERR_NO_ERROR;
}

void BrowserTable::Status(NPP instance, const char* message) const {
  if (NPN_StatusProc status = Entry(&NPNetscapeFuncs::status)) status(instance, message);
}

const char* FindAttribute(int16_t argc, char* argn[], char* argv[], std::string_view name) {
  if (argn == nullptr || argv == nullptr) return nullptr;
  // The first match wins, and its argv entry is returned even when that entry is null.
  for (int16_t i = 0; i < argc; ++i)
    if (argn[i] != nullptr && SameIgnoringCase(argn[i], name)) return argv[i];
  return nullptr;
}

bool IsYes(const char* value) {
  return value != nullptr && (SameIgnoringCase(value, "yes") || SameIgnoringCase(value, "true") ||
                              std::string_view(value) == "1");
}

}  // namespace sample_plugin
