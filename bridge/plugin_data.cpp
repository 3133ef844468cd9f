#include "bridge/plugin_data.h"

#include "bridge/library.h"
#include "bridge/runtime_error.h"

namespace quorvex {
namespace {

// The default, then "|" and every present contribution of the enabled records, in list order.
std::string JoinContributions(const char* defaultText, const PluginList& plugins,
                              DescriptionField field) {
  std::string joined = defaultText;
  for (const auto& record : plugins) {
    if (record->Enabled() == 0) continue;
    const Text& text = record->Description(field);
    if (text) joined += "|" + *text;
  }
  return joined;
}

}  // namespace

NPError NP_GetPluginData(Library& library, NPPluginData* data) noexcept {
  return GuardedExport(library, NPError(NPERR_GENERIC_ERROR), [&]() -> NPError {
    PluginDataStrings& strings = library.pluginData;
    strings = PluginDataStrings{};
    ReadConfiguration(library.configuration, std::nullopt, std::nullopt);
    library.registration.LoadRegistration(false);
    const PluginList* plugins = library.registration.Plugins();
    if (plugins == nullptr) return NPError(NPERR_INVALID_FUNCTABLE_ERROR);
    if (data == nullptr) return NPError(NPERR_INVALID_PARAM);
    strings.mimeTypes = JoinContributions("plugin/win32", *plugins, DescriptionField::MIMEType);
    strings.fileExtents = JoinContributions("w32", *plugins, DescriptionField::FileExtents);
    strings.fileOpenNames =
        JoinContributions("Win32 Loader Plug-in", *plugins, DescriptionField::FileOpenName);
    data->mimeTypes = strings.mimeTypes.data();
    data->fileExtents = strings.fileExtents.data();
    data->fileOpenNames = strings.fileOpenNames.data();
    data->one = 1;
    data->zero = 0;
    return NPError(NPERR_NO_ERROR);
  });
}

}  // namespace quorvex
