// The layer's NPAPI adapter: NPP_New without a factory, and with one that fails or makes the
// settings application.
#include <gtest/gtest.h>

#include "settings_ui/npapi_adapter.h"
#include "settings_ui/settings_application.h"
#include "tests/settings_ui/library_context.h"

namespace quorvex {
namespace {

// Factories for the adapter: one that fails, one that makes settings applications on a library of
// the test's own.
class FailingFactory : public SettingsFactory {
 public:
  SettingsObject* Create(int16_t* error, NPMIMEType, NPP, uint16_t, int16_t, char**, char**,
                         NPSavedData*) override {
    *error = NPERR_OUT_OF_MEMORY_ERROR;
    return nullptr;
  }
};

class ApplicationFactory : public SettingsFactory {
 public:
  SettingsObject* Create(int16_t* error, NPMIMEType type, NPP instance, uint16_t mode, int16_t argc,
                         char* argn[], char* argv[], NPSavedData*) override {
    return CreateSettingsApplication(library_.Context(), nullptr, error, type, instance, mode, argc,
                                     argn, argv);
  }

 private:
  settings_ui_test::LibraryContext library_;
};

TEST(ClassLayer, AdapterWithoutFactoryAndFactoryResults) {
  NPPluginFuncs functions{};
  functions.size = sizeof functions;
  ASSERT_EQ(AdapterGetEntryPoints(&functions), NPERR_NO_ERROR);
  NPP_t npp{};
  SetApplicationFactory(nullptr);
  EXPECT_EQ(functions.newp(nullptr, &npp, NP_EMBED, 0, nullptr, nullptr, nullptr),
            NPERR_MODULE_LOAD_FAILED_ERROR);
  FailingFactory failing;
  SetApplicationFactory(&failing);
  EXPECT_EQ(functions.newp(nullptr, &npp, NP_EMBED, 0, nullptr, nullptr, nullptr),
            NPERR_OUT_OF_MEMORY_ERROR);
  ApplicationFactory making;
  SetApplicationFactory(&making);
  EXPECT_EQ(functions.newp(nullptr, &npp, NP_EMBED, 0, nullptr, nullptr, nullptr), NPERR_NO_ERROR);
  auto* application = static_cast<SettingsApplication*>(static_cast<SettingsObject*>(npp.pdata));
  EXPECT_EQ(application->Name(), "Quorvex");
  EXPECT_EQ(functions.destroy(&npp, nullptr), NPERR_NO_ERROR);
  SetApplicationFactory(nullptr);
}

}  // namespace
}  // namespace quorvex
