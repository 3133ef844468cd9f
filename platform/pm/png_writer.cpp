// Writing pictures as PNG files (libpng).
#include <png.h>
#include <stdio.h>

#include <memory>
#include <vector>

#include "platform/os2/pmext.h"

namespace {

// unique_ptr deleter used on early returns; it discards fclose's result.
struct FileCloser {
  void operator()(FILE* file) const { fclose(file); }
};

class PngWriter {
 public:
  PngWriter() {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // The info struct is created only when the write struct was, and Write refuses to run unless
    // both exist.
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;
  ~PngWriter() { png_destroy_write_struct(&png_, &info_); }

  // libpng reports failures by longjmp; nothing with a destructor lives between here and there.
  bool Write(FILE* file, const Os2Image& image, std::vector<png_bytep>& rows) {
    if (png_ == nullptr || info_ == nullptr) return false;
    // setjmp returns nonzero when libpng jumps back after an error, and Write then reports
    // failure.
    if (setjmp(png_jmpbuf(png_))) return false;
    png_init_io(png_, file);
    // Eight-bit RGB, three bytes per pixel, matching the rows Os2WritePng packs.
    png_set_IHDR(png_, info_, png_uint_32(image.width), png_uint_32(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png_, info_);
    png_write_image(png_, rows.data());
    png_write_end(png_, nullptr);
    return true;
  }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace

bool Os2WritePng(const Os2Image& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0) return false;
  std::vector<png_byte> bytes;
  bytes.reserve(image.pixels.size() * 3);
  // Splits 0xRRGGBB into R, G and B bytes; for example, 0x123456 gives 0x12, 0x34, 0x56.
  for (ULONG pixel : image.pixels) {
    bytes.push_back(png_byte(pixel >> 16));
    bytes.push_back(png_byte(pixel >> 8));
    bytes.push_back(png_byte(pixel));
  }
  std::vector<png_bytep> rows;
  // Row y starts y*width*3 bytes in, so with width 4, row 2 starts at byte 24.
  for (LONG y = 0; y < image.height; ++y)
    rows.push_back(bytes.data() + size_t(y) * size_t(image.width) * 3);
  std::unique_ptr<FILE, FileCloser> file(fopen(path.c_str(), "wb"));
  if (!file) return false;
  PngWriter writer;
  bool written = writer.Write(file.get(), image, rows);
  // The file is released so the deleter does not close it a second time; a failed close makes the
  // result false.
  return fclose(file.release()) == 0 && written;
}
