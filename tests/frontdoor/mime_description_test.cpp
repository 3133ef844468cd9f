#include "frontdoor/mime_description.h"

#include <gtest/gtest.h>

namespace frontdoor {
namespace {

TEST(MimeDescription, MatchesTheThreeListsItemByItem) {
  struct Case {
    const char* types;
    const char* extensions;
    const char* openNames;
    const char* want;
  };
  const Case cases[] = {
      {"plugin/win32", "", "Quorvex", "plugin/win32::Quorvex"},
      {"a/x|b/y", "ax|by,bz", "A files|B files", "a/x:ax:A files;b/y:by,bz:B files"},
      // Shorter extension and name lists leave the rest empty.
      {"a/x|b/y", "ax", nullptr, "a/x:ax:;b/y::"},
      // ":" and ";" would end a field or an entry of the engine's form early.
      {"a/x", "ax", "A: the; first", "a/x:ax:A  the  first"},
      // An empty type is no entry.
      {"|a/x|", "e0|e1|e2", "n0|n1|n2", "a/x:e1:n1"},
      {"", "ax", "A", ""},
      {nullptr, nullptr, nullptr, ""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    NPPluginData data{const_cast<char*>(c.types), const_cast<char*>(c.extensions),
                      const_cast<char*>(c.openNames), 1, 0};
    EXPECT_EQ(MimeDescription(data), c.want)
        << "[case " << i << ": " << (c.types ? c.types : "(none)") << "]";
  }
}

}  // namespace
}  // namespace frontdoor
