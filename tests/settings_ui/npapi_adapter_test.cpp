// The layer's NPAPI adapter: NPP_New without a factory, and with one that fails or makes the
// settings application.
#include <gtest/gtest.h>

#include "npapi_adapter.h"
#include "settings_application.h"

namespace quorvex {
namespace {

TEST(ClassLayer, AdapterWithoutFactoryAndFactoryResults) {
  NPPluginFuncs functions{};
  functions.size = sizeof functions;
  ASSERT_EQ(AdapterGetEntryPoints(&functions), NPERR_NO_ERROR);
  NPP_t npp{};
  SetApplicationFactory(nullptr);
  EXPECT_EQ(functions.newp(nullptr, &npp, NP_EMBED, 0, nullptr, nullptr, nullptr),
            NPERR_MODULE_LOAD_FAILED_ERROR);
  SetApplicationFactory([](int16_t* error, NPMIMEType, NPP, uint16_t, int16_t, char**, char**,
                           NPSavedData*) -> SettingsObject* {
    *error = NPERR_OUT_OF_MEMORY_ERROR;
    return nullptr;
  });
  EXPECT_EQ(functions.newp(nullptr, &npp, NP_EMBED, 0, nullptr, nullptr, nullptr),
            NPERR_OUT_OF_MEMORY_ERROR);
  SetApplicationFactory(CreateSettingsApplication);
  EXPECT_EQ(functions.newp(nullptr, &npp, NP_EMBED, 0, nullptr, nullptr, nullptr), NPERR_NO_ERROR);
  auto* application = static_cast<SettingsApplication*>(static_cast<SettingsObject*>(npp.pdata));
  EXPECT_EQ(application->Name(), "Quorvex");
  EXPECT_EQ(functions.destroy(&npp, nullptr), NPERR_NO_ERROR);
  SetApplicationFactory(nullptr);
}

}  // namespace
}  // namespace quorvex
