// Page-supplied texts in trace lines: every URL's password masked, control bytes escaped, and a
// harmless text appended unchanged.
#include "bridge/trace_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvex {
namespace {

TEST(TraceTextTest, PasswordsAreMaskedAndControlBytesEscaped) {
  struct Case {
    const char* text;
    const char* traced;
  } cases[] = {
      {"http://h/page", "http://h/page"},
      {"http://user:secret@host/", "http://user:***@host/"},
      {"http://u:pa/ss@h/", "http://u:***@h/"},
      {"//u:pw@h/", "//u:***@h/"},
      {"ftp://u:p@ss@h/x", "ftp://u:***@h/x"},
      {"http://user@host/", "http://user@host/"},
      {"http://host/a:b@c", "http://host/a:b@c"},
      {"http://h/?q=u:p@x", "http://h/?q=u:p@x"},
      {"Loading http://a:b@h/ then //c:d@e/ done", "Loading http://a:***@h/ then //c:***@e/ done"},
      // Typed without a scheme and without "//": the user information starts the word.
      {"user:pw@host/", "user:***@host/"},
      {"user:p/w@d@host/x", "user:***@host/x"},
      {"Loading u:p@h/x and http://h/", "Loading u:***@h/x and http://h/"},
      {"u:p@h/?next=v:q@g", "u:***@h/?next=v:q@g"},
      {"one\r\n2) NPP_Destroy", "one\\r\\n2) NPP_Destroy"},
      {"tab\there\x01\x7F", "tab\\x09here\\x01\\x7F"},
      {"http://u:p\nw@h/", "http://u:p\\nw@h/"},
      {"http://u:pw@h/\r\nforged", "http://u:***@h/\\r\\nforged"},
      {"C:\\NETSCAPE\\PLUGINS\\WPA.DLL", "C:\\NETSCAPE\\PLUGINS\\WPA.DLL"},
      {"\xC4pfel", "\xC4pfel"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string line = "URL=";
    AppendTracedText(line, c.text);
    EXPECT_EQ(line, std::string("URL=") + c.traced);
  }
  std::string line = "kept";
  AppendTracedText(line, nullptr);
  EXPECT_EQ(line, "kept");
  EXPECT_EQ("Target=" + Traced{"_blank"} + " Len=" + Traced{"a\rb"}, "Target=_blank Len=a\\rb");
}

}  // namespace
}  // namespace quorvex
