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

// A text longer than the limit keeps its first kTracedTextLimit bytes and says how long it was;
// the cut never shows a password whose end lies beyond it.
TEST(TraceTextTest, ALongTextIsCutAndTheCutMarked) {
  const std::string limit(kTracedTextLimit, 'a');
  const std::string password = "http://u:" + std::string(kTracedTextLimit, 'p') + "@h/";
  struct Case {
    std::string text;
    std::string traced;
  } cases[] = {
      {limit, limit},
      {limit + "b", limit + "[... cut, 4097 bytes in all]"},
      {std::string(10 << 20, 'c'),
       std::string(kTracedTextLimit, 'c') + "[... cut, 10485760 bytes in all]"},
      {std::string(kTracedTextLimit, '\n') + "x",
       [] {
         std::string escaped;
         for (size_t i = 0; i < kTracedTextLimit; ++i) escaped += "\\n";
         return escaped + "[... cut, 4097 bytes in all]";
       }()},
      {password, "http://u:***@h/[... cut, " + std::to_string(password.size()) + " bytes in all]"},
      {std::string(kTracedTextLimit - 3, 'x') + password,
       std::string(kTracedTextLimit - 3, 'x') + "htt[... cut, " +
           std::to_string(kTracedTextLimit - 3 + password.size()) + " bytes in all]"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    std::string line;
    AppendTracedText(line, cases[i].text.c_str());
    EXPECT_EQ(line.size(), cases[i].traced.size());
    EXPECT_TRUE(line == cases[i].traced)
        << line.substr(0, 80) << " ... " << line.substr(line.size() - 80);
  }
}

}  // namespace
}  // namespace quorvex
