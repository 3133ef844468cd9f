// WPSTREAM: a Win32 plug-in that takes its stream and reports what it got in the browser's status
// line: the byte count and an Adler-32 checksum, and the file when the page asks for the stream
// as a file (ASFILE=yes).
#include <new>
#include <string>

#include "platform/os2/os2ext.h"
#include "samples/plugins/plugin_entry_points.h"
#include "samples/plugins/plugin_support.h"

namespace {

// How much the plug-in takes per NPP_Write.
constexpr int32_t kWriteReadySize = 0x10000;

sample_plugin::BrowserTable browser;

// Adler-32 (RFC 1950): real, and cheap enough for a plug-in used to measure forwarding.
class Adler32 {
 public:
  void Add(const unsigned char* data, size_t length) {
    while (length > 0) {
      size_t run = length < kLongestRun ? length : kLongestRun;
      for (size_t i = 0; i < run; ++i) {
        low_ += data[i];
        high_ += low_;
      }
      low_ %= kModulus;
      high_ %= kModulus;
      data += run;
      length -= run;
    }
  }
  uint32_t Value() const { return high_ << 16 | low_; }

 private:
  static constexpr uint32_t kModulus = 65521;
  // The longest run of bytes after which the sums still fit in 32 bits.
  static constexpr size_t kLongestRun = 5552;
  uint32_t low_ = 1;
  uint32_t high_ = 0;
};

struct StreamInstance {
  bool asFile = false;
  uint32_t bytes = 0;
  Adler32 checksum;
};

StreamInstance* Data(NPP instance) {
  return instance != nullptr ? static_cast<StreamInstance*>(instance->pdata) : nullptr;
}

// "0x" and eight upper-case hexadecimal digits.
std::string Hex8(uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
  return text;
}

NPError NewInstance(NPMIMEType, NPP instance, uint16_t, int16_t argc, char* argn[], char* argv[],
                    NPSavedData*) {
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  auto* data = new (std::nothrow) StreamInstance;
  if (data == nullptr) return NPERR_OUT_OF_MEMORY_ERROR;
  data->asFile = sample_plugin::IsYes(sample_plugin::FindAttribute(argc, argn, argv, "ASFILE"));
  instance->pdata = data;
  return NPERR_NO_ERROR;
}

NPError DestroyInstance(NPP instance, NPSavedData**) {
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  delete Data(instance);
  instance->pdata = nullptr;
  return NPERR_NO_ERROR;
}

NPError SetWindow(NPP instance, NPWindow*) {
  return Data(instance) != nullptr ? NPERR_NO_ERROR : NPERR_INVALID_INSTANCE_ERROR;
}

NPError NewStream(NPP instance, NPMIMEType, NPStream*, NPBool, uint16_t* stype) {
  StreamInstance* data = Data(instance);
  if (data == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  data->bytes = 0;
  data->checksum = Adler32();
  if (data->asFile && stype != nullptr) *stype = NP_ASFILE;
  return NPERR_NO_ERROR;
}

int32_t WriteReady(NPP, NPStream*) {
  return kWriteReadySize;
}

int32_t Write(NPP instance, NPStream*, int32_t, int32_t length, void* buffer) {
  StreamInstance* data = Data(instance);
  // A negative count tells the browser to end the stream.
  if (data == nullptr || length < 0 || (buffer == nullptr && length > 0)) return -1;
  data->checksum.Add(static_cast<const unsigned char*>(buffer), size_t(length));
  data->bytes += uint32_t(length);
  return length;
}

NPError DestroyStream(NPP instance, NPStream*, NPReason reason) {
  StreamInstance* data = Data(instance);
  if (data == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  std::string report = "WPSTREAM: " + std::to_string(data->bytes) + " bytes, Adler-32 " +
                       Hex8(data->checksum.Value());
  if (reason != NPRES_DONE) report += ", ended with reason " + std::to_string(reason);
  browser.Status(instance, report.c_str());
  return NPERR_NO_ERROR;
}

void StreamAsFile(NPP instance, NPStream*, const char* fileName) {
  if (Data(instance) == nullptr) return;
  std::string report = "WPSTREAM: file " + std::string(fileName != nullptr ? fileName : "(none)");
  browser.Status(instance, report.c_str());
}

}  // namespace

NPError NP_GetEntryPoints(NPPluginFuncs* functions) {
  if (functions == nullptr || functions->size < sizeof(NPPluginFuncs))
    return NPERR_INVALID_FUNCTABLE_ERROR;
  functions->newp = NewInstance;
  functions->destroy = DestroyInstance;
  functions->setwindow = SetWindow;
  functions->newstream = NewStream;
  functions->destroystream = DestroyStream;
  functions->asfile = StreamAsFile;
  functions->writeready = WriteReady;
  functions->write = Write;
  return NPERR_NO_ERROR;
}

NPError NP_Initialize(NPNetscapeFuncs* functions) {
  return browser.Keep(functions);
}

NPError NP_Shutdown() {
  browser.Forget();
  return NPERR_NO_ERROR;
}

OS2_MODULE_EXPORTS({1, "NP_GetEntryPoints", OS2_PFN(NP_GetEntryPoints)},
                   {2, "NP_Initialize", OS2_PFN(NP_Initialize)},
                   {3, "NP_Shutdown", OS2_PFN(NP_Shutdown)});
