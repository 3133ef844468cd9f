/*
 * Paints an 0xRRGGBB picture into an X drawable. It fills a zeroed ZPixmap XImage pixel by pixel,
 * moving each 8-bit channel into the visual's masks, then puts it with a temporary GC. It also
 * reads the drawable out of a GraphicsExpose event.
 */
#include "platform/x11/window_painter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdlib>
#include <memory>

namespace {

// Where a colour channel sits in a TrueColor pixel: its shift and width.
struct Channel {
  int shift = 0;
  int bits = 0;
};

// The shift is the count of trailing zero bits; the width is the count of set bits. For example,
// 0xF800 gives shift 11, width 5.
Channel ChannelOf(unsigned long mask) {
  if (mask == 0) return {};
  return {std::countr_zero(mask), std::popcount(mask)};
}

// Scales an 8-bit value to the channel's width. For example, 0xFF into 5 bits at shift 11 gives
// 0x1F << 11 = 0xF800. Into 10 bits it gives 0xFF << 2 = 0x3FC.
unsigned long Place(ULONG value8, Channel channel) {
  if (channel.bits == 0) return 0;
  unsigned long scaled =
      channel.bits >= 8 ? value8 << (channel.bits - 8) : value8 >> (8 - channel.bits);
  return scaled << channel.shift;
}

// An XImage whose pixel bytes are freed with it.
struct ImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

}  // namespace

std::optional<unsigned long> Os2ExposedDrawable(const void* xEvent) {
  if (xEvent == nullptr) return std::nullopt;
  const XEvent& event = *static_cast<const XEvent*>(xEvent);
  if (event.type != GraphicsExpose) return std::nullopt;
  return event.xgraphicsexpose.drawable;
}

bool Os2PaintImageInto(const Os2Image& picture, const Os2XDrawable& target, LONG x, LONG y) {
  Display* display = static_cast<Display*>(target.display);
  if (display == nullptr || target.drawable == 0) return false;
  Visual* visual = target.visual != nullptr ? static_cast<Visual*>(target.visual)
                                            : DefaultVisual(display, DefaultScreen(display));
  unsigned depth =
      target.depth != 0 ? target.depth : unsigned(DefaultDepth(display, DefaultScreen(display)));
  // An empty picture counts as painted.
  if (picture.width <= 0 || picture.height <= 0) return true;
  // XDestroyImage frees the bytes with free().
  char* bytes = static_cast<char*>(std::calloc(size_t(picture.width) * size_t(picture.height), 4));
  if (bytes == nullptr) return false;
  XImage* raw = XCreateImage(display, visual, depth, ZPixmap, 0, bytes, unsigned(picture.width),
                             unsigned(picture.height), 32, 0);
  if (raw == nullptr) {
    // XCreateImage failed, so the image never took the bytes and they are freed here.
    std::free(bytes);
    return false;
  }
  std::unique_ptr<XImage, ImageDeleter> image(raw);
  Channel red = ChannelOf(visual->red_mask), green = ChannelOf(visual->green_mask),
          blue = ChannelOf(visual->blue_mask);
  // A 32-bit visual's spare bits are its alpha: opaque.
  unsigned long opaque =
      depth == 32 ? ~(visual->red_mask | visual->green_mask | visual->blue_mask) & 0xFFFFFFFFul : 0;
  for (LONG row = 0; row < picture.height; ++row) {
    for (LONG column = 0; column < picture.width; ++column) {
      ULONG rgb = picture.pixels[size_t(row) * size_t(picture.width) + size_t(column)];
      unsigned long pixel = Place(rgb >> 16 & 0xFF, red) | Place(rgb >> 8 & 0xFF, green) |
                            Place(rgb & 0xFF, blue) | opaque;
      XPutPixel(image.get(), column, row, pixel);
    }
  }
  GC context = XCreateGC(display, target.drawable, 0, nullptr);
  // On this return the unique_ptr still frees the image.
  if (context == nullptr) return false;
  XPutImage(display, target.drawable, context, image.get(), 0, 0, x, y, unsigned(picture.width),
            unsigned(picture.height));
  XFreeGC(display, context);
  // Sends the queued requests now instead of waiting for the next event loop turn.
  XFlush(display);
  return true;
}
