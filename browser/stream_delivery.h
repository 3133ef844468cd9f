// Delivering a local file to a plug-in instance as a stream, the way a browser delivers a URL.
#pragma once

#include <string>

#include "browser/browser_instance.h"

namespace minibrowser {

// Hands the file url names to the instance: NPP_NewStream, then NPP_WriteReady/NPP_Write in
// chunks read from the file as they go, or NPP_StreamAsFile, as the plug-in asked, and
// NPP_DestroyStream; with notify, NPP_URLNotify at the end. A page may have only the files of
// its own directory tree, up to the size a stream can announce; anything else is refused with
// a line on standard error (and NPRES_NETWORK_ERR to a notify).
void DeliverUrl(BrowserInstance& instance, const std::string& url, const std::string& type,
                bool notify, void* notifyData);

// The file a URL names, or why the page may not have it.
struct UrlFile {
  std::string path;     // the OS/2 or host path of the file
  std::string refusal;  // empty when the file may be delivered
};

// url taken relative to the page's directory (a path, or a file: URL), kept inside that
// directory's tree also through links.
UrlFile FileOfUrl(const BrowserInstance& instance, const std::string& url);

}  // namespace minibrowser
