// What the sample plug-ins share around the NPAPI: the browser's function table as handed to
// NP_Initialize, whose entries may be missing, and an instance's EMBED attributes.
#pragma once

#include <cstddef>
#include <string_view>

#include "npapi/npapi.h"

namespace sample_plugin {

// The table from NP_Initialize, kept as handed over so that entries the browser clears later
// are seen cleared. An entry counts only when it lies within the table's size and is set.
class BrowserTable {
 public:
  NPError Keep(NPNetscapeFuncs* functions);
  void Forget() { functions_ = nullptr; }

  // The entry, or null when the browser does not offer it.
  template <typename Proc>
  Proc Entry(Proc NPNetscapeFuncs::*member) const {
    if (functions_ == nullptr) return nullptr;
    const Proc* entry = &(functions_->*member);
    size_t end = size_t(reinterpret_cast<const char*>(entry + 1) -
                        reinterpret_cast<const char*>(functions_));
    return end <= functions_->size ? *entry : nullptr;
  }

  // The same for an entry added after the 4.x era.
  template <typename Proc>
  Proc LaterEntry(Proc NPNetscapeFuncsLater::*member) const {
    if (functions_ == nullptr) return nullptr;
    const auto* full = reinterpret_cast<const NPNetscapeFuncsFull*>(functions_);
    const Proc* entry = &(full->later.*member);
    size_t end = size_t(reinterpret_cast<const char*>(entry + 1) -
                        reinterpret_cast<const char*>(functions_));
    return end <= functions_->size ? *entry : nullptr;
  }

  // Shows message in the status line, when the browser offers one.
  void Status(NPP instance, const char* message) const;

 private:
  NPNetscapeFuncs* functions_ = nullptr;
};

// Attribute names and truth words are ASCII; letter case does not count.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// The value of the first EMBED attribute name (letter case ignored), or null.
const char* FindAttribute(int16_t argc, char* argn[], char* argv[], std::string_view name);

// An attribute value that switches something on: "yes", "true" or "1" in any letter case.
bool IsYes(const char* value);

}  // namespace sample_plugin
