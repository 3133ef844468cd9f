// The settings instance without a registered factory, through the bridge's own library state.
#include <gtest/gtest.h>

#include "instances.h"
#include "library.h"
#include "os2/os2ext.h"

namespace {

TEST(SettingsFactory, WithoutAFactoryTheOwnTypeIsRefusedWithABox) {
  quorvex::AttachLibrary(NULLHANDLE);
  ASSERT_EQ(quorvex::TheLibrary().settingsFactory, nullptr);
  Os2ClearMessageBoxJournal();
  NPP_t instance{};
  testing::internal::CaptureStderr();
  EXPECT_EQ(quorvex::NPP_New(const_cast<char*>("plugin/win32"), &instance, NP_EMBED, 0, nullptr,
                             nullptr, nullptr),
            NPERR_MODULE_LOAD_FAILED_ERROR);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(Os2MessageBoxJournal().size(), 1u);
  EXPECT_EQ(Os2MessageBoxJournal()[0].text, "Quorvex Plug-in Settings not implemented");
  EXPECT_EQ(instance.pdata, nullptr);
  quorvex::DetachLibrary();
}

}  // namespace
