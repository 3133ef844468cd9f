// The messages between a hosted Win32 module's host process and the process that loaded the
// module: one frame per call or answer, little-endian fields, no pointer ever written.
// Built into both sides, so it uses nothing but the standard library and the byte reader.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/bytes/little_endian.h"

namespace qvwire {

// A frame: body length (u32), then the body: kind (u32), call (u32), the call's fields.
constexpr std::size_t kLengthSize = 4;
// No call carries more than a stream's chunk and its names; a larger length is a broken peer.
constexpr std::uint32_t kMaximumBody = 64u << 20;

enum class Kind : std::uint32_t {
  kCall = 1,    // a call the other side serves; answered by kReturn before any other answer
  kReturn = 2,  // the answer to the innermost call in progress
  kFault = 3,   // the host's module faulted: its exception number; the host ends
};

enum class Call : std::uint32_t {
  // Into the module, served by the host.
  kReady = 1,  // the host's first frame: the module loaded (an answer of 0) or its load error
  kGetEntryPoints,
  kInitialize,
  kShutdown,
  kNew,
  kDestroy,
  kSetWindow,
  kNewStream,
  kDestroyStream,
  kStreamAsFile,
  kWriteReady,
  kWrite,
  kPrint,
  kHandleEvent,
  kURLNotify,
  kEcho,  // answers its bytes unchanged: the bare round trip
  // Into the browser, made by the module in the host.
  kGetURL = 100,
  kPostURL,
  kRequestRead,
  kNewStreamFromPlugin,
  kWriteFromPlugin,
  kDestroyStreamFromPlugin,
  kStatus,
  kUserAgent,
  kReloadPlugins,
  kGetURLNotify,
  kPostURLNotify,
  // A piece of the data of an NPN_Write too large for one frame; the pieces are kept, in order,
  // until the kWriteFromPlugin that carries the last one.
  kWritePiece = 130,
  // NPN_MemAlloc and NPN_MemFree: the memory is the host's, the browser is told so that its
  // allocator and the trace see the call; blocks cross as ids.
  kMemAlloc,
  kMemFree,
};

// The most data one frame carries of an NPN_Write or an NPP_Write; larger data crosses in pieces.
constexpr std::uint32_t kMaximumData = kMaximumBody - (1u << 20);

// Which plug-in functions the module's NP_GetEntryPoints filled in, one bit each.
enum PluginFunction : std::uint32_t {
  kHasNew = 1u << 0,
  kHasDestroy = 1u << 1,
  kHasSetWindow = 1u << 2,
  kHasNewStream = 1u << 3,
  kHasDestroyStream = 1u << 4,
  kHasStreamAsFile = 1u << 5,
  kHasWriteReady = 1u << 6,
  kHasWrite = 1u << 7,
  kHasPrint = 1u << 8,
  kHasHandleEvent = 1u << 9,
  kHasURLNotify = 1u << 10,
};

// Builds one frame; the length is filled in by Bytes.
class Writer {
 public:
  Writer(Kind kind, Call call) : call_(call) {
    bytes_.resize(kLengthSize);
    U32(static_cast<std::uint32_t>(kind));
    U32(static_cast<std::uint32_t>(call));
  }

  Call call() const { return call_; }

  Writer& U8(std::uint8_t value) { return Unsigned(value, 1); }
  Writer& U16(std::uint16_t value) { return Unsigned(value, 2); }
  Writer& U32(std::uint32_t value) { return Unsigned(value, 4); }
  Writer& U64(std::uint64_t value) { return Unsigned(value, 8); }
  Writer& I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }
  Writer& Data(std::span<const std::uint8_t> data) {
    U32(static_cast<std::uint32_t>(data.size()));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
  }
  // A text that may be absent (a null pointer on the sending side): a flag, then its bytes.
  Writer& Text(const char* text) {
    U8(text != nullptr ? 1 : 0);
    if (text == nullptr) return *this;
    return Data({reinterpret_cast<const std::uint8_t*>(text), std::strlen(text)});
  }

  // The finished frame.
  const std::vector<std::uint8_t>& Bytes() {
    std::uint32_t body = static_cast<std::uint32_t>(bytes_.size() - kLengthSize);
    for (std::size_t i = 0; i < kLengthSize; ++i) bytes_[i] = std::uint8_t(body >> (8 * i));
    return bytes_;
  }

 private:
  Call call_;
  Writer& Unsigned(std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) bytes_.push_back(std::uint8_t(value >> (8 * i)));
    return *this;
  }

  std::vector<std::uint8_t> bytes_;
};

// The body length a frame's first bytes announce, or nothing when it is out of bounds.
inline std::optional<std::uint32_t> BodyLength(std::span<const std::uint8_t> header) {
  std::optional<std::uint32_t> length = byteio::ReadLittleEndian<std::uint32_t>(header, 0);
  if (!length || *length < 8 || *length > kMaximumBody) return std::nullopt;
  return length;
}

// Takes the fields of one frame's body in order. A field past the end reads as zero or empty and
// marks the reader broken, so a short frame can never be read beyond its bytes.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> body) : body_(body) {
    kind_ = static_cast<Kind>(U32());
    call_ = static_cast<Call>(U32());
  }

  Kind kind() const { return kind_; }
  Call call() const { return call_; }
  bool intact() const { return intact_; }

  std::uint8_t U8() { return Take<std::uint8_t>(); }
  std::uint16_t U16() { return Take<std::uint16_t>(); }
  std::uint32_t U32() { return Take<std::uint32_t>(); }
  std::uint64_t U64() { return Take<std::uint64_t>(); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  std::span<const std::uint8_t> Data() {
    std::uint32_t size = U32();
    if (!intact_ || size > body_.size() - offset_) {
      intact_ = false;
      return {};
    }
    std::span<const std::uint8_t> data = body_.subspan(offset_, size);
    offset_ += size;
    return data;
  }
  std::optional<std::string> Text() {
    if (U8() == 0) return std::nullopt;
    std::span<const std::uint8_t> data = Data();
    return std::string(data.begin(), data.end());
  }

 private:
  template <typename T>
  T Take() {
    std::optional<T> value = byteio::ReadLittleEndian<T>(body_, offset_);
    if (!value) {
      intact_ = false;
      return 0;
    }
    offset_ += sizeof(T);
    return *value;
  }

  std::span<const std::uint8_t> body_;
  std::size_t offset_ = 0;
  bool intact_ = true;
  Kind kind_;
  Call call_;
};

}  // namespace qvwire
