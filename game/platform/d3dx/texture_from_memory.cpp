// Texture from an image file in memory, the D3DX routine the photo code and
// the album's texture slots make their textures with.
//
// The files this library reads: uncompressed BMP files of 24 or 32 bits per
// pixel (rows bottom-up, or top-down for a negative height; rows padded to
// four bytes, or packed without padding when the file is too short for the
// padding, as the photo code's own BMP writer stores them) and the baseline
// JPEG files of the graphics library's codec. Anything else is refused as
// invalid data with a logged line.
//
// The texture is one guest heap block: the 52-byte texture header at its
// start and the texels from the next page boundary on, so that the release
// routine, which frees the header's block when the last reference goes, lets
// the texels go with it. Only what the callers ask for is made: one level of
// the file's own size (or the same size given explicitly), no scaling, no
// colour key. The texels are 32-bit colour {A, R, G, B}; without a format
// (-1) the texture is tiled in the format of the game's capture textures.
#include <fmt/format.h>

#include <vector>

#include "platform/crt/crt.h"
#include "platform/d3d/d3d.h"

namespace {

using namespace velra::platform::d3d;
using guest::r32;

constexpr uint32_t kInvalidCall = 0x8876086Cu;
constexpr uint32_t kInvalidData = 0x88760B59u;
constexpr uint32_t kOutOfMemory = 0x8007000Eu;

constexpr uint32_t kSizeFromFile = 0xFFFFFFFEu;
constexpr uint32_t kFormatFromFile = 0xFFFFFFFFu;
// 32-bit colour, tiled: the format of the game's capture textures.
constexpr uint32_t kDefaultFormat = 0x18280186u;
constexpr uint32_t kColourTexelCode = 6;
constexpr uint32_t kMaxEdge = 8192;
constexpr uint32_t kPage = 0x1000;

// A decoded file: texels {A, R, G, B}, rows of 4 x width bytes.
struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> texels;
};

uint32_t le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

// An uncompressed BMP of 24 or 32 bits per pixel; false (with the reason)
// for anything else or a file too short for its rows.
bool read_bmp(const std::vector<uint8_t>& file, Picture* out, std::string* why) {
  if (file.size() < 54) {
    *why = "BMP shorter than its headers";
    return false;
  }
  const uint32_t pixels = le32(&file[10]), info_size = le32(&file[14]);
  const int32_t width = static_cast<int32_t>(le32(&file[18]));
  const int32_t signed_height = static_cast<int32_t>(le32(&file[22]));
  const uint32_t planes = le16(&file[26]), bits = le16(&file[28]), compression = le32(&file[30]);
  // The pixels start behind both headers, and the information header lies
  // inside the file.
  if (info_size > file.size() - 14 || pixels < 14 + uint64_t{info_size}) {
    *why = fmt::format("BMP with a header of {} bytes and pixels at {} in {} bytes", info_size,
                       pixels, file.size());
    return false;
  }
  if (info_size < 40 || planes != 1 || (bits != 24 && bits != 32) || compression != 0) {
    *why =
        fmt::format("BMP of {} bits per pixel, compression {} (header {} bytes) is not read here",
                    bits, compression, info_size);
    return false;
  }
  const bool top_down = signed_height < 0;
  const uint32_t height =
      top_down ? 0u - static_cast<uint32_t>(signed_height) : static_cast<uint32_t>(signed_height);
  if (width <= 0 || height == 0 || static_cast<uint32_t>(width) > kMaxEdge || height > kMaxEdge) {
    *why = fmt::format("BMP of {} x {} pixels", width, signed_height);
    return false;
  }
  const uint32_t w = static_cast<uint32_t>(width), pixel_bytes = bits / 8;
  const uint64_t packed = uint64_t(w) * pixel_bytes, padded = (packed + 3) & ~uint64_t{3};
  uint64_t stride = 0;
  if (pixels + padded * height <= file.size()) {
    stride = padded;
  } else if (pixels + packed * height <= file.size()) {
    stride = packed;
  } else {
    *why = fmt::format("BMP of {} x {} pixels is cut short at {} bytes", w, height, file.size());
    return false;
  }
  out->width = w;
  out->height = height;
  out->texels.assign(size_t(w) * height * 4, 0);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = &file[pixels + stride * (top_down ? y : height - 1 - y)];
    uint8_t* texel = &out->texels[size_t(y) * w * 4];
    for (uint32_t x = 0; x < w; ++x, row += pixel_bytes, texel += 4) {
      texel[0] = 0xFF;
      texel[1] = row[2];
      texel[2] = row[1];
      texel[3] = row[0];
    }
  }
  return true;
}

bool read_picture(const std::vector<uint8_t>& file, Picture* out, std::string* why) {
  if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') return read_bmp(file, out, why);
  if (file.size() >= 2 && file[0] == 0xFF && file[1] == 0xD8) {
    if (DecodeImage(file.data(), file.size(), &out->width, &out->height, &out->texels)) return true;
    *why = "JPEG file this codec cannot decode";
    return false;
  }
  *why = "not a BMP or JPEG file";
  return false;
}

}  // namespace

// Texture from an image file in memory: r3 = device, r4 = file bytes, r5 =
// byte count, r6 / r7 = width and height (-2: the file's), r8 = levels (1),
// r9 = usage, r10 = format word (-1: the file's), stack arguments 9-15 =
// pool, filter, mip filter, colour key, image-information record, palette
// and the word that receives the texture. r3 = 0 with the texture (one
// reference) in the output word; 0x88760B59 for a file this library does
// not read, 0x8876086C for a size, level count or format it does not make,
// 0x8007000E without memory; the output word is then 0. Logged {device,
// file, bytes, width, height, levels, usage, format, pool, texture}.
PPC_FUNC_IMPL(__imp__sub_8278D368) {
  const uint32_t device = r32(ctx.r3), file_address = r32(ctx.r4), file_size = r32(ctx.r5);
  const uint32_t asked_width = r32(ctx.r6), asked_height = r32(ctx.r7), levels = r32(ctx.r8);
  const uint32_t usage = r32(ctx.r9), asked_format = r32(ctx.r10);
  const uint32_t pool = guest::stack_arg<uint32_t>(ctx, base, 8);
  const uint32_t colour_key = guest::stack_arg<uint32_t>(ctx, base, 11);
  const uint32_t info = guest::stack_arg<uint32_t>(ctx, base, 12);
  const uint32_t palette = guest::stack_arg<uint32_t>(ctx, base, 13);
  const uint32_t output = guest::stack_arg<uint32_t>(ctx, base, 14);

  uint32_t texture = 0;
  auto finish = [&](uint32_t result, const std::string& why) {
    if (result != 0) {
      log_error(fmt::format("texture from file in memory: {} bytes at {:08X} refused: {}",
                            file_size, file_address, why));
    }
    if (output != 0) guest::store_u32(base, output, texture);
    record_call(0x8278D368, "TextureFromFileInMemory",
                {device, file_address, file_size, asked_width, asked_height, levels, usage,
                 asked_format, pool, texture});
    ctx.r3 = result;
  };
  if (output == 0 || file_address == 0 || file_size == 0) {
    finish(kInvalidCall, "no file or no output word");
    return;
  }
  if (colour_key != 0 || info != 0 || palette != 0) {
    log_error(
        fmt::format("texture from file in memory: colour key {:08X}, information record {:08X} and "
                    "palette {:08X} are not supported and are ignored",
                    colour_key, info, palette));
  }

  std::vector<uint8_t> file(file_size);
  guest::copy_from_guest(base, file_address, file.data(), file.size());
  Picture picture;
  std::string why;
  if (!read_picture(file, &picture, &why)) {
    finish(kInvalidData, why);
    return;
  }
  const uint32_t format = asked_format == kFormatFromFile ? kDefaultFormat : asked_format;
  TexelFormat texel{};
  const bool colour_format =
      DescribeTexelFormat(format, &texel) && (format & 0x3F) == kColourTexelCode;
  const bool size_ok = (asked_width == kSizeFromFile || asked_width == picture.width) &&
                       (asked_height == kSizeFromFile || asked_height == picture.height);
  if (!size_ok || levels != 1 || !colour_format) {
    finish(kInvalidCall,
           fmt::format("a {} x {} file as {} x {}, {} levels, format {:08X} is not made here",
                       picture.width, picture.height, static_cast<int32_t>(asked_width),
                       static_cast<int32_t>(asked_height), levels, format));
    return;
  }

  // Lay out the header on the stack to learn the data size, then move it
  // into the texture's block in front of the texels.
  guest::Frame frame(ctx, base, 0xD0);
  const uint32_t sp = frame.sp();
  const uint32_t scratch = frame.local(0x80);
  const uint64_t stacked[4] = {0, scratch, 0, 0};  // pitch, header, size words
  for (uint32_t k = 0; k < 4; ++k) guest::set_stack_arg(base, sp, 8 + k, stacked[k]);
  PPCContext call = ctx;
  call.r3 = picture.width;
  call.r4 = picture.height;
  call.r5 = 1;
  call.r6 = usage;
  call.r7 = format;
  call.r8 = pool;
  call.r9 = 0;
  call.r10 = 0xFFFFFFFFu;
  sub_8286EDA8(call, base);
  const uint32_t data_size = r32(call.r3);
  if (data_size == 0) {
    finish(kInvalidCall, "texture header refused");
    return;
  }
  const uint32_t block = velra::crt::heap_allocate(base, data_size + kPage + sizeof(TextureHeader));
  if (block == 0) {
    finish(kOutOfMemory, fmt::format("no room for {} bytes of texels", data_size));
    return;
  }
  const uint32_t data = (block + sizeof(TextureHeader) + kPage - 1) & ~(kPage - 1);
  guest::fill_guest(base, data, 0, data_size);
  guest::copy_guest(base, block, scratch, sizeof(TextureHeader));
  call.r3 = block;
  call.r4 = data;
  sub_8286EE80(call, base);

  TextureLevelLayout layout;
  DescribeTextureLevel(base, block, 0, &layout);
  const uint32_t row_texels = layout.pitch / 4;
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      const uint32_t offset =
          layout.tiled ? tiled_offset(x, y, row_texels, 4) : y * layout.pitch + 4 * x;
      guest::copy_to_guest(base, data + offset,
                           &picture.texels[(size_t(y) * picture.width + x) * 4], 4);
    }
  }
  texture = block;
  finish(0, {});
}
