// The list of live applications: found while they live, closed from outside their instance,
// and the list gone with the last one.
#include <gtest/gtest.h>

#include "settings_ui/application_list.h"
#include "settings_ui/application_release.h"
#include "tests/settings_ui/class_layer_probes.h"

namespace quorvex::class_layer_test {
namespace {

TEST(ClassLayer, LiveApplicationsListAndClosing) {
  NPP_t one{}, two{};
  auto* first = new ProbeApplication(&one);
  one.pdata = first;
  {
    ProbeApplication second(&two);
    EXPECT_TRUE(ApplicationsExist());
    EXPECT_EQ(FindApplication([&](PluginApplication& a) { return &a != &second; }), first);
    CloseApplication(first);  // owned through its instance's private data
    EXPECT_EQ(one.pdata, nullptr);
    EXPECT_EQ(FindApplication([&](PluginApplication& a) { return &a != &second; }), nullptr);
  }
  EXPECT_FALSE(ApplicationsExist()) << "the list goes with the last application";
}

}  // namespace
}  // namespace quorvex::class_layer_test
