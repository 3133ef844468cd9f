/*
 * Maps a URL to a file inside the page's directory tree and feeds that file to a plug-in through
 * the stream calls of its function table. FileOfUrl turns the URL into a host path and decides
 * whether it may be delivered. DeliverUrl opens the file and keeps an IncomingStream open in the
 * instance's stream list from before NPP_NewStream until before NPP_DestroyStream. It checks that
 * record's cancelled field around its calls into the plug-in. It either hands over the path or
 * writes the bytes chunk by chunk, and every path after NPP_NewStream closes the record.
 */
#include "browser/stream_delivery.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/os2/os2ext.h"

namespace minibrowser {
namespace {

// Small enough that a sample file arrives in several writes.
constexpr int32_t kChunkSize = 1024;

bool HasScheme(const std::string& url) {
  size_t colon = url.find(':');
  // "C:" is a drive, not a scheme.
  return colon != std::string::npos && colon > 1 &&
         std::all_of(url.begin(), url.begin() + long(colon), [](char c) {
           // Scheme characters are ASCII letters, digits, plus, minus and dot.
           return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
         });
}

// Whether inner lies in the tree of directory, both canonical host paths.
bool IsInside(const std::filesystem::path& inner, const std::filesystem::path& directory) {
  // std::mismatch compares path elements in step, and inner counts as inside when all of
  // directory's elements matched. Elements compare whole, so /pages/a is inside /pages but /pagesx
  // is not, and a directory counts as inside itself.
  auto [end, rest] = std::mismatch(directory.begin(), directory.end(), inner.begin(), inner.end());
  return end == directory.end();
}

void Notify(BrowserInstance& instance, const std::string& url, NPReason reason, bool notify,
            void* notifyData) {
  // Notifies only when the caller asked for it and the plug-in has NPP_URLNotify.
  if (notify && instance.Functions().urlnotify != nullptr)
    instance.Functions().urlnotify(&instance.npp, url.c_str(), reason, notifyData);
}

}  // namespace

UrlFile FileOfUrl(const BrowserInstance& instance, const std::string& url) {
  std::string path = url;
  if (path.rfind("file://", 0) == 0) {
    path.erase(0, 7);
  } else if (HasScheme(path)) {
    return {"", "no network here"};
  }
  if (path.empty()) return {"", "no file named"};
  // Absolute means a leading slash or backslash, or a drive letter such as "C:". Anything else is
  // joined to the page's directory, or to "/" when the instance has none.
  bool absolute = path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':');
  std::string directory = instance.pageDirectory.empty() ? "/" : instance.pageDirectory;
  if (!absolute) path = directory + "/" + path;
  std::string host = Os2HostPath(path);
  std::string hostDirectory = Os2HostPath(directory);
  if (host.empty() || hostDirectory.empty()) return {path, "no such file"};
  std::error_code error;
  // weakly_canonical resolves links and dot segments even when the end of the path does not exist,
  // so a "../" or a link leading out of the tree is refused before existence is checked.
  std::filesystem::path file = std::filesystem::weakly_canonical(host, error);
  std::filesystem::path tree = std::filesystem::weakly_canonical(hostDirectory, error);
  if (error || !IsInside(file, tree)) return {path, "outside the page's folder"};
  if (!std::filesystem::exists(file, error)) return {path, "no such file"};
  // A device or a pipe would be read without end.
  if (!std::filesystem::is_regular_file(file, error)) return {path, "not a regular file"};
  // The announced size must fit NPStream's 32-bit end field.
  if (std::filesystem::file_size(file, error) > UINT32_MAX)
    return {path, "larger than a stream can announce (at most 4294967295 bytes)"};
  return {file.string(), ""};
}

void DeliverUrl(BrowserInstance& instance, const std::string& url, const std::string& type,
                bool notify, void* notifyData) {
  const NPPluginFuncs& functions = instance.Functions();
  NPP npp = &instance.npp;
  UrlFile file = FileOfUrl(instance, url);
  std::ifstream input;
  if (file.refusal.empty()) {
    input.open(file.path, std::ios::binary);
    if (!input.is_open()) file.refusal = "cannot be read";
  }
  if (!file.refusal.empty()) {
    std::fprintf(stderr, "[%d] %s: cannot be fetched: %s\n", instance.number, url.c_str(),
                 file.refusal.c_str());
    Notify(instance, url, NPRES_NETWORK_ERR, notify, notifyData);
    return;
  }
  std::error_code error;
  // FileOfUrl has already checked that the size fits in 32 bits.
  const uint32_t size = uint32_t(std::filesystem::file_size(file.path, error));

  IncomingStream delivered;
  NPStream& stream = delivered.stream;
  stream.url = url.c_str();
  stream.end = size;
  stream.notifyData = notifyData;
  uint16_t streamType = NP_NORMAL;
  std::string mimeType = type;
  // Opened before NPP_NewStream so that a cancel during any later call lands in delivered.
  instance.streams.Open(delivered);
  NPError opened = functions.newstream != nullptr
                       ? functions.newstream(npp, mimeType.data(), &stream, 0, &streamType)
                       : NPERR_GENERIC_ERROR;
  std::printf("[%d] NPP_NewStream %s (%u bytes): %d, stream type %u\n", instance.number,
              url.c_str(), size, opened, streamType);
  if (opened != NPERR_NO_ERROR) {
    instance.streams.Close(delivered);
    return;
  }

  NPReason reason = NPRES_DONE;
  // Both file stream types get the path instead of writes; NP_ASFILE receives no NPP_Write calls
  // here.
  bool asFile = streamType == NP_ASFILE || streamType == NP_ASFILEONLY;
  if (asFile && !delivered.cancelled) {
    if (functions.asfile != nullptr) functions.asfile(npp, &stream, file.path.c_str());
    std::printf("[%d] NPP_StreamAsFile %s\n", instance.number, file.path.c_str());
  } else if (!asFile) {
    // One chunk of the file at a time, so that a stream costs the same memory at any size.
    std::array<char, kChunkSize> chunk;
    // held and start track one buffered chunk. With 1024 bytes held and the plug-in taking 300,
    // start becomes 300, and the next write offers the remaining 724 from chunk.data() + 300
    // before the file is read again.
    uint32_t held = 0, start = 0;  // the chunk's bytes, and those the plug-in has taken
    uint32_t offset = 0;
    int writes = 0;
    int stalls = 0;  // a plug-in that keeps taking nothing is given up on
    while (offset < size && !delivered.cancelled) {
      int32_t ready =
          functions.writeready != nullptr ? functions.writeready(npp, &stream) : kChunkSize;
      if (delivered.cancelled) break;
      // A plug-in that reports no room ends the stream as a user break instead of being polled
      // forever.
      if (ready <= 0) {
        reason = NPRES_USER_BREAK;
        break;
      }
      if (start == held) {
        // Reads no more than the announced size leaves; a zero count means the file held fewer
        // bytes than its size said.
        input.read(chunk.data(), std::min<std::streamsize>(kChunkSize, size - offset));
        held = uint32_t(input.gcount());
        start = 0;
        if (held == 0) {
          std::fprintf(stderr, "[%d] %s: the file ended after %u of %u bytes\n", instance.number,
                       url.c_str(), offset, size);
          reason = NPRES_NETWORK_ERR;
          break;
        }
      }
      // Each write offers no more than the plug-in said it was ready for, nor more than the chunk
      // still holds.
      int32_t length = std::min(ready, int32_t(held - start));
      // NPP_Write's offset is 32 bits wide and signed; beyond 2 GiB it wraps as in any browser.
      int32_t taken = functions.write != nullptr ? functions.write(npp, &stream, int32_t(offset),
                                                                   length, chunk.data() + start)
                                                 : -1;
      ++writes;
      // A negative count, a missing NPP_Write, or a seventeenth write that takes nothing ends the
      // stream. Stalls are counted over the whole stream, not just in a row.
      if (taken < 0 || (taken == 0 && ++stalls > 16)) {
        reason = NPRES_USER_BREAK;
        break;
      }
      // A count above what was offered is held to length, so start never passes held.
      taken = std::min(taken, length);
      start += uint32_t(taken);
      offset += uint32_t(taken);
    }
    std::printf("[%d] NPP_Write: %u bytes in %d writes\n", instance.number, offset, writes);
  }
  // A stream the plug-in cancelled ends with the reason it gave.
  if (delivered.cancelled) reason = *delivered.cancelled;
  // The record leaves the list before NPP_DestroyStream, after the reason has been taken from it.
  instance.streams.Close(delivered);
  NPError closed =
      functions.destroystream != nullptr ? functions.destroystream(npp, &stream, reason) : 0;
  std::printf("[%d] NPP_DestroyStream (reason %d): %d\n", instance.number, reason, closed);
  Notify(instance, url, reason, notify, notifyData);
}

}  // namespace minibrowser
