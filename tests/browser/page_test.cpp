#include "browser/page.h"

#include <gtest/gtest.h>

namespace minibrowser {
namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

TEST(ParseEmbeds, AttributesInOrderAsWritten) {
  struct Case {
    const char* html;
    std::vector<Attributes> embeds;
  } cases[] = {
      {"<html><body>no plug-ins</body></html>", {}},
      {"<EMBED type=\"application/x-demo\" SRC=demo.ex width=200 height='120' hidden>",
       {{{"type", "application/x-demo"},
         {"SRC", "demo.ex"},
         {"width", "200"},
         {"height", "120"},
         {"hidden", ""}}}},
      {"<embed src=a.x /><p><Embed\nsrc = \"b c.x\"\n></p>",
       {{{"src", "a.x"}}, {{"src", "b c.x"}}}},
      {"<!-- <embed src=hidden.x> --><embedded src=x><embed src=y>", {{{"src", "y"}}}},
      {"<embed src=\"unterminated", {{{"src", "unterminated"}}}},
      {"<embed", {{}}},
  };
  for (const Case& c : cases) {
    std::vector<Embed> embeds = ParseEmbeds(c.html);
    ASSERT_EQ(embeds.size(), c.embeds.size()) << c.html;
    for (size_t i = 0; i < embeds.size(); ++i) {
      EXPECT_EQ(embeds[i].attributes, c.embeds[i]) << c.html << " embed " << i;
    }
  }
}

TEST(ParseEmbeds, AttributeLookUpIgnoresCase) {
  std::vector<Embed> embeds = ParseEmbeds("<embed TYPE=plugin/win32 Width=10>");
  ASSERT_EQ(embeds.size(), 1u);
  EXPECT_EQ(embeds[0].Attribute("type"), "plugin/win32");
  EXPECT_EQ(embeds[0].Attribute("WIDTH"), "10");
  EXPECT_EQ(embeds[0].Attribute("height"), std::nullopt);
}

}  // namespace
}  // namespace minibrowser
