// SPDX-License-Identifier: GPL-3.0-or-later
// The animation module: the GIF and WebP encoders of the program's
// animations, through giflib and libwebp's animation encoder. It only
// encodes what it is given; which rectangle of a frame changed, the timing
// and the files are the program's.

#include "pictures/animation_encoders.h"

#include <gif_lib.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

using animation_encoders::GifImage;

// The handle behind the GIF functions. giflib holds its address as user data, so it must stay
// where it is until the file is closed.
struct Gif {
  GifFileType* file{nullptr};
  animation_encoders::WriteBytes write{nullptr};
  void* sink{nullptr};
};

// giflib calls this for its output. The count goes back unchanged, because giflib takes a count
// other than the one it asked for as a failed write.
int WriteGifBytes(GifFileType* file, const GifByteType* bytes, int count) {
  const Gif* gif = static_cast<const Gif*>(file->UserData);
  return gif->write(gif->sink, bytes, count);
}

// GifErrorString gives null for codes it does not know, 0 among them, and a std::string must not
// be built from null.
std::string GifReason(int code) {
  const char* text = GifErrorString(code);
  return text != nullptr ? text : "the GIF encoder failed";
}

// The handle is gone after this call, whether it succeeds or not. It is deleted last because
// closing still writes the trailer through WriteGifBytes, which reads it.
bool CloseGif(void* handle, std::string* error) {
  Gif* gif = static_cast<Gif*>(handle);
  int code = 0;
  const bool closed = EGifCloseFile(gif->file, &code) != GIF_ERROR;
  if (!closed) *error = GifReason(code);
  delete gif;
  return closed;
}

void* OpenGif(int width, int height, const uint32_t* colours, int colourCount, int repeats,
              animation_encoders::WriteBytes write, void* sink, std::string* error) {
  auto* gif = new Gif{nullptr, write, sink};
  int code = 0;
  gif->file = EGifOpen(gif, WriteGifBytes, &code);
  if (gif->file == nullptr) {
    *error = GifReason(code);
    delete gif;
    return nullptr;
  }
  std::vector<GifColorType> table(static_cast<size_t>(colourCount));
  for (int c = 0; c < colourCount; ++c) {
    // Each cast keeps the low 8 bits: 0x5555FF gives 0x55, 0x55 and 0xFF.
    table[c].Red = static_cast<GifByteType>(colours[c] >> 16);
    table[c].Green = static_cast<GifByteType>(colours[c] >> 8);
    table[c].Blue = static_cast<GifByteType>(colours[c]);
  }
  // giflib makes a map only for a power of two: 16 colours work, 17 give null, and opening then
  // fails below.
  ColorMapObject* map = GifMakeMapObject(colourCount, table.data());
  // GIF89a: the frames have graphic control extensions.
  EGifSetGifVersion(gif->file, true);
  bool written = map != nullptr && EGifPutScreenDesc(gif->file, width, height, 8, 0, map) != GIF_ERROR;
  // The screen description has taken its own copy of the map, so this one can go on either path.
  GifFreeMapObject(map);
  if (written && repeats >= 0) {
    const GifByteType name[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // A sub-block number, then the count with its low byte first: 300 (0x012C) becomes 44, 1. Two
    // bytes hold at most 65535.
    const GifByteType count[] = {1, static_cast<GifByteType>(repeats & 0xFF), static_cast<GifByteType>(repeats >> 8)};
    written = EGifPutExtensionLeader(gif->file, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
              EGifPutExtensionBlock(gif->file, sizeof name, name) != GIF_ERROR &&
              EGifPutExtensionBlock(gif->file, sizeof count, count) != GIF_ERROR &&
              EGifPutExtensionTrailer(gif->file) != GIF_ERROR;
  }
  if (!written) {
    *error = GifReason(gif->file->Error);
    // The reason is already taken from the file, which closing frees. A second error from closing
    // must not replace it.
    std::string ignored;
    CloseGif(gif, &ignored);
    return nullptr;
  }
  return gif;
}

bool PutGifImage(void* handle, const GifImage* image, std::string* error) {
  GifFileType* file = static_cast<Gif*>(handle)->file;
  GraphicsControlBlock control{};
  // Each image stays on the screen, so the next need only hold the rectangle that changes; its
  // transparent pixels let the earlier ones show.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = image->centiseconds;
  control.TransparentColor = image->transparent < 0 ? NO_TRANSPARENT_COLOR : image->transparent;
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  // The control extension applies to the image that follows it, so it must be written first. The
  // null map makes the image use the global table.
  if (EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_ERROR ||
      EGifPutImageDesc(file, image->left, image->top, image->width, image->height, false, nullptr) == GIF_ERROR) {
    *error = GifReason(file->Error);
    return false;
  }
  for (int y = 0; y < image->height; ++y) {
    // giflib reads the row only.
    auto* row = const_cast<GifPixelType*>(image->pixels + static_cast<size_t>(y) * static_cast<size_t>(image->width));
    if (EGifPutLine(file, row, image->width) == GIF_ERROR) {
      *error = GifReason(file->Error);
      return false;
    }
  }
  return true;
}

// The config and picture have no values until OpenWebp has initialised them; FreeWebp must not be
// called before that.
struct Webp {
  WebPAnimEncoder* encoder{nullptr};
  WebPConfig config;
  WebPPicture picture;
  int width{0};
  int height{0};
};

std::string WebpReason(Webp* webp, const char* what) {
  const char* text = webp->encoder != nullptr ? WebPAnimEncoderGetError(webp->encoder) : nullptr;
  return text != nullptr && *text != '\0' ? text : what;
}

void FreeWebp(Webp* webp) {
  if (webp->encoder != nullptr) WebPAnimEncoderDelete(webp->encoder);
  WebPPictureFree(&webp->picture);
  delete webp;
}

void* OpenWebp(int width, int height, int loops, std::string* error) {
  auto* webp = new Webp;
  webp->width = width;
  webp->height = height;
  WebPAnimEncoderOptions options;
  // These calls fail when the library's interface version differs. Nothing is allocated yet and
  // the picture may be unset, hence a plain delete and not FreeWebp.
  if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&webp->config) || !WebPPictureInit(&webp->picture)) {
    *error = "this libwebp does not match the one the program was built with";
    delete webp;
    return nullptr;
  }
  options.anim_params.loop_count = loops;
  options.anim_params.bgcolor = 0xFF000000u;
  options.allow_mixed = 0;
  // Each frame is made in every way the encoder knows (whole or a
  // rectangle, over the frame before or not) and the smallest kept; each
  // way then with the encoder's quickest effort. Of the settings tried on a
  // turning view of 72 frames this made the smallest file in the least
  // time (a third faster, an eighth smaller than the defaults).
  options.minimize_size = 1;
  webp->config.lossless = 1;
  // In lossless mode the quality sets the effort spent, not the loss.
  webp->config.quality = 0;
  webp->config.method = 0;
  webp->config.exact = 1;
  // Must be set, with the size, before WebPPictureAlloc, which chooses the buffers to allocate
  // from it.
  webp->picture.use_argb = 1;
  webp->picture.width = width;
  webp->picture.height = height;
  webp->encoder = WebPAnimEncoderNew(width, height, &options);
  if (webp->encoder == nullptr || !WebPPictureAlloc(&webp->picture)) {
    *error = "the WebP encoder cannot be made (out of memory?)";
    FreeWebp(webp);
    return nullptr;
  }
  return webp;
}

bool AddWebpFrame(void* handle, const uint32_t* argb, int64_t startMs, std::string* error) {
  Webp* webp = static_cast<Webp*>(handle);
  // Tested before the cast to int below; the limit is 2147483647 ms, nearly 25 days.
  if (startMs > INT_MAX) {
    *error = "the animation is too long for WebP";
    return false;
  }
  // Copied row by row, as the picture's rows may be longer than the width (argb_stride), while the
  // caller's follow each other without gaps.
  for (int y = 0; y < webp->height; ++y) {
    std::memcpy(webp->picture.argb + static_cast<size_t>(y) * static_cast<size_t>(webp->picture.argb_stride),
                argb + static_cast<size_t>(y) * static_cast<size_t>(webp->width),
                static_cast<size_t>(webp->width) * sizeof(uint32_t));
  }
  if (!WebPAnimEncoderAdd(webp->encoder, &webp->picture, static_cast<int>(startMs), &webp->config)) {
    *error = WebpReason(webp, "the WebP encoder failed");
    return false;
  }
  return true;
}

// The handle is freed on every path, so it must not be used again even after a failure.
bool FinishWebp(void* handle, int64_t endMs, std::string* bytes, std::string* error) {
  Webp* webp = static_cast<Webp*>(handle);
  if (bytes == nullptr) {
    FreeWebp(webp);
    return true;
  }
  WebPData data;
  WebPDataInit(&data);
  // The null frame ends the sequence and gives the last frame its duration: started at 400 and
  // ended at 500, it shows for 100 ms.
  const bool made = endMs <= INT_MAX && WebPAnimEncoderAdd(webp->encoder, nullptr, static_cast<int>(endMs), nullptr) &&
                    WebPAnimEncoderAssemble(webp->encoder, &data);
  if (made) {
    bytes->assign(reinterpret_cast<const char*>(data.bytes), data.size);
  } else {
    *error = WebpReason(webp, "the WebP encoder failed");
  }
  WebPDataClear(&data);
  // Only now, since WebpReason reads its text from the encoder.
  FreeWebp(webp);
  return made;
}

// Filled by position, so the order must be that of the fields in Functions.
constexpr animation_encoders::Functions kFunctions{OpenGif, PutGifImage, CloseGif, OpenWebp, AddWebpFrame, FinishWebp};

}  // namespace

// C linkage keeps the name unmangled, so that it can be found as kFunctionsEntryName; the two must
// change together.
extern "C" __attribute__((visibility("default"))) const animation_encoders::Functions* ZerlinAnimationEncoders() {
  return &kFunctions;
}
