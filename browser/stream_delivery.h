// Delivering a local file to a plug-in instance as a stream, the way a browser delivers a URL.
#pragma once

#include <string>

#include "browser/browser_instance.h"

namespace minibrowser {

// Reads url (a file of the page's directory, or a file: URL) and hands it to the instance:
// NPP_NewStream, then NPP_WriteReady/NPP_Write in chunks or NPP_StreamAsFile as the plug-in
// asked, NPP_DestroyStream; with notify, NPP_URLNotify at the end.
void DeliverUrl(BrowserInstance& instance, const std::string& url, const std::string& type,
                bool notify, void* notifyData);

// The host file a URL names, relative to the page's directory.
std::string FileOfUrl(const BrowserInstance& instance, const std::string& url);

}  // namespace minibrowser
