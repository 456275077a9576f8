// Texture into an image file in memory, the D3DX routine the photo capture
// makes the thumbnail's file with.
//
// What this library writes: level 0 of a 32-bit colour texture (texels
// {A, R, G, B}, tiled or linear) as a PNG file of 8-bit RGB samples, its
// image data in stored (uncompressed) deflate blocks, so that a 64 x 64
// thumbnail fits the 16 KiB image buffers the game keeps. Other file formats
// and texel formats are refused as an invalid call with a logged line; a
// palette is not used by these files and is ignored.
//
// The file goes into the buffer object already in the output word when it
// fits there (the rest of the buffer is cleared); otherwise a new buffer of
// the file's size is made through the library's buffer creation into the
// word, the old one released first.
#include <fmt/format.h>

#include <vector>

#include "crc32.h"
#include "platform/d3d/d3d.h"

namespace {

using namespace velra::platform::d3d;
using guest::r32;

constexpr uint32_t kInvalidCall = 0x8876086Cu;
constexpr uint32_t kOutOfMemory = 0x8007000Eu;
constexpr uint32_t kPngFormat = 3;
constexpr uint32_t kColourTexelCode = 6;
constexpr size_t kStoredBlock = 65535;

// Buffer object methods.
constexpr uint32_t kRelease = 2, kBufferPointer = 3, kBufferSize = 4;

void put_be32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void put_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  put_be32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put_be32(out, guest::crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored deflate blocks.
std::vector<uint8_t> stored_zlib(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> out{0x78, 0x01};
  size_t at = 0;
  do {
    const size_t n = std::min(kStoredBlock, raw.size() - at);
    const bool last = at + n == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(~n));
    out.push_back(static_cast<uint8_t>(~n >> 8));
    out.insert(out.end(), raw.begin() + static_cast<ptrdiff_t>(at),
               raw.begin() + static_cast<ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put_be32(out, b << 16 | a);
  return out;
}

// The PNG file of level 0 of a 32-bit colour texture.
std::vector<uint8_t> png_file(const uint8_t* base, const TextureLevelLayout& level) {
  std::vector<uint8_t> raw;
  raw.reserve(size_t(level.height) * (1 + 3 * size_t(level.width)));
  const uint32_t row_texels = level.pitch / 4;
  for (uint32_t y = 0; y < level.height; ++y) {
    raw.push_back(0);  // filter: none
    for (uint32_t x = 0; x < level.width; ++x) {
      const uint32_t offset =
          level.tiled ? tiled_offset(x, y, row_texels, 4) : y * level.pitch + 4 * x;
      uint8_t texel[4];
      guest::copy_from_guest(base, level.address + offset, texel, 4);
      raw.insert(raw.end(), {texel[1], texel[2], texel[3]});
    }
  }
  std::vector<uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  put_be32(header, level.width);
  put_be32(header, level.height);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter set, no interlace
  put_chunk(file, "IHDR", header);
  put_chunk(file, "IDAT", stored_zlib(raw));
  put_chunk(file, "IEND", {});
  return file;
}

uint32_t buffer_query(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t method) {
  PPCContext call = ctx;
  guest::call_virtual(call, base, object, method);
  return r32(call.r3);
}

}  // namespace

// Texture into a file in memory: r3 = the word for the buffer object, r4 =
// file format (3 = PNG), r5 = texture, r6 = palette. r3 = 0 with the file in
// the buffer object of the word; 0x8876086C for a format, texture or word
// this library does not handle, 0x8007000E when no buffer could be made.
// Logged {word, format, texture, palette, file bytes}.
PPC_FUNC_IMPL(__imp__sub_8278C700) {
  const uint32_t word = r32(ctx.r3), format = r32(ctx.r4), texture = r32(ctx.r5);
  const uint32_t palette = r32(ctx.r6);
  uint32_t written = 0;
  auto finish = [&](uint32_t result, const std::string& why) {
    if (result != 0) {
      log_error(fmt::format("texture {:08X} to file in memory (format {}) refused: {}", texture,
                            format, why));
    }
    record_call(0x8278C700, "TextureToFileInMemory", {word, format, texture, palette, written});
    ctx.r3 = result;
  };
  TextureLevelLayout level;
  if (word == 0 || texture == 0) {
    finish(kInvalidCall, "no texture or no output word");
    return;
  }
  if (format != kPngFormat) {
    finish(kInvalidCall, "only PNG files are written here");
    return;
  }
  if (!DescribeTextureLevel(base, texture, 0, &level) ||
      (level.format & 0x3F) != kColourTexelCode) {
    finish(kInvalidCall, "only 32-bit colour textures are written here");
    return;
  }
  const std::vector<uint8_t> file = png_file(base, level);
  const auto size = static_cast<uint32_t>(file.size());

  uint32_t object = guest::load_u32(base, word);
  if (object == 0 || buffer_query(ctx, base, object, kBufferSize) < size) {
    if (object != 0) buffer_query(ctx, base, object, kRelease);
    guest::store_u32(base, word, 0);
    PPCContext call = ctx;
    call.r3 = size;
    call.r4 = word;
    sub_8278D700(call, base);
    object = guest::load_u32(base, word);
    if (r32(call.r3) != 0 || object == 0) {
      guest::store_u32(base, word, 0);
      finish(kOutOfMemory, fmt::format("no buffer of {} bytes", size));
      return;
    }
  }
  const uint32_t capacity = buffer_query(ctx, base, object, kBufferSize);
  const uint32_t data = buffer_query(ctx, base, object, kBufferPointer);
  if (data == 0 || capacity < size) {
    finish(kOutOfMemory, fmt::format("buffer of {} bytes for a file of {}", capacity, size));
    return;
  }
  guest::copy_to_guest(base, data, file.data(), file.size());
  guest::fill_guest(base, data + size, 0, capacity - size);
  written = size;
  finish(0, {});
}
