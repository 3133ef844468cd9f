// The settings instance without a settings factory, on a library of the test's own.
#include <gtest/gtest.h>

#include "bridge/instances.h"
#include "bridge/library.h"
#include "platform/os2/os2ext.h"

namespace {

TEST(SettingsFactory, WithoutAFactoryTheOwnTypeIsRefusedWithABox) {
  // A library with a null module handle and no factory, so NPP_New for its own type has nothing to
  // create the settings instance with.
  quorvex::Library library(NULLHANDLE, nullptr, {});
  Os2ClearMessageBoxJournal();
  NPP_t instance{};
  // Whatever goes to stderr is captured and then dropped at the matching GetCapturedStderr.
  testing::internal::CaptureStderr();
  EXPECT_EQ(quorvex::NPP_New(library, const_cast<char*>("plugin/win32"), &instance, NP_EMBED, 0,
                             nullptr, nullptr, nullptr),
            NPERR_MODULE_LOAD_FAILED_ERROR);
  testing::internal::GetCapturedStderr();
  // Exactly one box, and pdata is never set.
  ASSERT_EQ(Os2MessageBoxJournal().size(), 1u);
  EXPECT_EQ(Os2MessageBoxJournal()[0].text, "Quorvex Plug-in Settings not implemented");
  EXPECT_EQ(instance.pdata, nullptr);
}

}  // namespace
