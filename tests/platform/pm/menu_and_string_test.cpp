// The readers of menu templates and string bundles, on resource bytes written out here by hand,
// so that a layout that drifts from what PM loads shows as well as a reader that does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes/pm_resources.h"
#include "platform/os2/os2.h"
#include "platform/pm/menu_template.h"

namespace {

using Bytes = std::vector<unsigned char>;

// "~Open" (100), a separator, and the submenu "More" (200) holding "~Zoom" (201, disabled).
const Bytes kMenu = {
    61, 0, 0, 0, 0x52, 0x03, 10, 0, 3, 0,               // size 61, version 0, code page 850, items
                                                        // at 10, 3
    0x01, 0, 0, 0, 100, 0, '~', 'O', 'p', 'e', 'n', 0,  // MIS_TEXT
    0x04, 0, 0, 0, 0, 0,                                // MIS_SEPARATOR
    0x10, 0, 0, 0, 200, 0, 'M', 'o', 'r', 'e', 0,       // MIS_SUBMENU, then its template:
    22, 0, 0, 0, 0x52, 0x03, 10, 0, 1, 0,               // size 22, items at 10, 1 item
    0x01, 0, 0x00, 0x40, 201, 0, '~', 'Z', 'o', 'o', 'm', 0,  // MIS_TEXT, MIA_DISABLED
};

TEST(MenuTemplateReader, FlattensSubmenusAfterTheirItem) {
  auto items = pm::ReadMenuTemplate(kMenu.data(), kMenu.size());
  ASSERT_TRUE(items.has_value());
  ASSERT_EQ(items->size(), 4u);
  struct Expected {
    USHORT style;
    USHORT attribute;
    USHORT id;
    const char* text;
  };
  const Expected expected[] = {{MIS_TEXT, 0, 100, "~Open"},
                               {MIS_SEPARATOR, 0, 0, ""},
                               {MIS_SUBMENU, 0, 200, "More"},
                               {MIS_TEXT, MIA_DISABLED, 201, "~Zoom"}};
  for (size_t i = 0; i < items->size(); ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ((*items)[i].style, expected[i].style);
    EXPECT_EQ((*items)[i].attribute, expected[i].attribute);
    EXPECT_EQ((*items)[i].id, expected[i].id);
    EXPECT_EQ((*items)[i].text, expected[i].text);
  }
}

TEST(MenuTemplateReader, RefusesEveryReadPastTheEndNamingTheTable) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    std::string_view table;
  };
  const Case cases[] = {
      {"header cut off", [](Bytes& b) { b.resize(9); }, "menu header"},
      {"size below the header", [](Bytes& b) { b[0] = 9; }, "menu header"},
      {"size past the end", [](Bytes& b) { b[0] = 62; }, "menu template"},
      {"one item more than written", [](Bytes& b) { b[8] = 4; }, "menu item"},
      {"first item past the end", [](Bytes& b) { b[6] = 61; }, "menu item"},
      {"text without its NUL",
       [](Bytes& b) {
         b.resize(60);
         b[0] = 60;
         b[39] = 21;
       },
       "menu item's text"},
      {"submenu size past the end", [](Bytes& b) { b[39] = 23; }, "menu template"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = kMenu;
    c.damage(bytes);
    auto items = pm::ReadMenuTemplate(bytes.data(), bytes.size());
    ASSERT_FALSE(items);
    EXPECT_EQ(items.refusal().table, c.table);
    EXPECT_FALSE(items.refusal().reason.empty());
  }
}

TEST(MenuTemplateReader, RefusesSubmenusNestedBeyondEightLevels) {
  // Each level: a header and one submenu item with an empty text, its submenu right after.
  auto nested = [](int levels) {
    Bytes bytes;
    for (int level = 0; level < levels; ++level) {
      const uint32_t size = uint32_t(levels - 1 - level) * 17 + 10;
      for (uint32_t word : {size, 0u, 850u, 10u, level + 1 < levels ? 1u : 0u})
        bytes.insert(bytes.end(), {uint8_t(word), uint8_t(word >> 8)});
      if (level + 1 < levels) bytes.insert(bytes.end(), {0x10, 0, 0, 0, 1, 0, 0});
    }
    return bytes;
  };
  Bytes deepest = nested(9);
  EXPECT_TRUE(pm::ReadMenuTemplate(deepest.data(), deepest.size())) << "eight submenus deep";
  Bytes tooDeep = nested(10);
  auto refused = pm::ReadMenuTemplate(tooDeep.data(), tooDeep.size());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.refusal().reason, "submenus nested more than 8 deep");
}

TEST(MenuTemplateReader, RefusesSubmenusThatShareTheirParentsItems) {
  // A chain of nine templates, each 10 bytes long by its header, so that a parent goes on
  // reading inside the submenu it has just read: 152 bytes that would unfold into 511 items,
  // twice as many with every level.
  Bytes bytes;
  for (uint32_t level = 0; level < 9; ++level) {
    for (uint32_t word : {10u, 0u, 850u, 10u, 9u - level})
      bytes.insert(bytes.end(), {uint8_t(word), uint8_t(word >> 8)});
    if (level < 8) bytes.insert(bytes.end(), {0x10, 0, 0, 0, 1, 0, 0});  // a submenu, no text
  }
  bytes.insert(bytes.end(), {0, 0, 0, 0, 2, 0});  // one plain item at the end
  auto items = pm::ReadMenuTemplate(bytes.data(), bytes.size());
  ASSERT_FALSE(items);
  EXPECT_EQ(items.refusal().table, "menu item");
  EXPECT_EQ(items.refusal().reason, "more items than the bytes hold");
}

// A bundle with "One" in slot 0, an empty text in slot 1 and "Three" in slot 2, then nothing.
const Bytes kBundle = {0x52, 0x03, 4, 'O', 'n', 'e', 0, 1, 0, 6, 'T', 'h', 'r', 'e', 'e', 0};

TEST(StringBundle, FindsTheTextOfItsSlot) {
  struct Case {
    const char* name;
    Bytes bytes;
    size_t slot;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"first", kBundle, 0, "One"},
      {"after an empty text", kBundle, 2, "Three"},
      {"empty text", kBundle, 1, std::nullopt},
      {"past the last string", kBundle, 3, std::nullopt},
      {"length byte 0", {0x52, 0x03, 0, 'x', 0}, 0, std::nullopt},
      {"text past the end", {0x52, 0x03, 5, 'l', 'o', 'n', 'g'}, 0, std::nullopt},
      {"code page only", {0x52, 0x03}, 0, std::nullopt},
      {"cut code page", {0x52}, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::string_view> text = pm_layout::StringInBundle(c.bytes, c.slot);
    EXPECT_EQ(text ? std::optional<std::string>(*text) : std::nullopt, c.text);
  }
  EXPECT_EQ(pm_layout::StringBundle::BundleOf(31), 2u);
  EXPECT_EQ(pm_layout::StringBundle::SlotOf(31), 15u);
}

}  // namespace
