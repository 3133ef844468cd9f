#include "browser/stream_delivery.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/os2/os2ext.h"

namespace minibrowser {
namespace {

// Small enough that a sample file arrives in several writes.
constexpr int32_t kChunkSize = 1024;

}  // namespace

std::string FileOfUrl(const BrowserInstance& instance, const std::string& url) {
  std::string path = url;
  if (path.rfind("file://", 0) == 0) {
    path.erase(0, 7);
  } else if (path.find("://") != std::string::npos) {
    return "";  // no network here
  }
  if (path.empty()) return "";
  bool absolute = path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':');
  return absolute ? path : instance.pageDirectory + "/" + path;
}

void DeliverUrl(BrowserInstance& instance, const std::string& url, const std::string& type,
                bool notify, void* notifyData) {
  const NPPluginFuncs& functions = instance.Functions();
  NPP npp = &instance.npp;
  std::string file = FileOfUrl(instance, url);
  // Only regular files whose size a stream can state: a device or a pipe named by a page would
  // otherwise be read without end.
  std::string host = file.empty() ? std::string() : Os2HostPath(file);
  std::error_code error;
  bool deliverable = !host.empty() && std::filesystem::is_regular_file(host, error) &&
                     std::filesystem::file_size(host, error) <= UINT32_MAX && !error;
  std::ifstream input;
  if (deliverable) input.open(host, std::ios::binary);
  if (!input.is_open()) {
    std::printf("[%d] %s: cannot be fetched\n", instance.number, url.c_str());
    if (notify && functions.urlnotify != nullptr)
      functions.urlnotify(npp, url.c_str(), NPRES_NETWORK_ERR, notifyData);
    return;
  }
  std::ostringstream content;
  content << input.rdbuf();
  std::string bytes = content.str();

  NPStream stream{};
  stream.url = url.c_str();
  stream.end = uint32_t(bytes.size());
  stream.notifyData = notifyData;
  uint16_t streamType = NP_NORMAL;
  std::string mimeType = type;
  NPError opened = functions.newstream != nullptr
                       ? functions.newstream(npp, mimeType.data(), &stream, 0, &streamType)
                       : NPERR_GENERIC_ERROR;
  std::printf("[%d] NPP_NewStream %s (%zu bytes): %d, stream type %u\n", instance.number,
              url.c_str(), bytes.size(), opened, streamType);
  if (opened != NPERR_NO_ERROR) return;

  NPReason reason = NPRES_DONE;
  if (streamType == NP_ASFILE || streamType == NP_ASFILEONLY) {
    if (functions.asfile != nullptr) functions.asfile(npp, &stream, file.c_str());
    std::printf("[%d] NPP_StreamAsFile %s\n", instance.number, file.c_str());
  } else {
    int32_t offset = 0;
    int writes = 0;
    int stalls = 0;  // a plug-in that keeps taking nothing is given up on
    while (offset < int32_t(bytes.size())) {
      int32_t ready =
          functions.writeready != nullptr ? functions.writeready(npp, &stream) : kChunkSize;
      if (ready <= 0) {
        reason = NPRES_USER_BREAK;
        break;
      }
      int32_t length = std::min({ready, kChunkSize, int32_t(bytes.size()) - offset});
      int32_t taken = functions.write != nullptr
                          ? functions.write(npp, &stream, offset, length, bytes.data() + offset)
                          : -1;
      ++writes;
      if (taken < 0 || (taken == 0 && ++stalls > 16)) {
        reason = NPRES_USER_BREAK;
        break;
      }
      offset += std::min(taken, length);
    }
    std::printf("[%d] NPP_Write: %d bytes in %d writes\n", instance.number, offset, writes);
  }
  NPError closed =
      functions.destroystream != nullptr ? functions.destroystream(npp, &stream, reason) : 0;
  std::printf("[%d] NPP_DestroyStream: %d\n", instance.number, closed);
  if (notify && functions.urlnotify != nullptr)
    functions.urlnotify(npp, url.c_str(), reason, notifyData);
}

}  // namespace minibrowser
