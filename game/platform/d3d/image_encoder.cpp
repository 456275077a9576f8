// The graphics library's photo encoder: 32-bit texels to a baseline JPEG file.
//
// The file: SOI, a JFIF APP0, two quantisation tables (luma, chroma; the
// standard tables scaled by the quality as usual: 5000 / q below 50, 200 - 2q
// from 50 on, each entry clamped to 1-255), SOF0 with three components (Y
// sampled 2 x 2, Cb and Cr 1 x 1), the four standard Huffman tables, one scan
// of 16 x 16 minimum coded units without restart markers, EOI. Edges are
// padded by repeating the last column and row.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "d3d.h"
#include "platform/crt/crt.h"

namespace velra::platform::d3d {

namespace {

constexpr std::array<uint8_t, 64> kLumaQuant = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr std::array<uint8_t, 64> kChromaQuant = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Code counts per length 1-16 and symbols of the four standard tables.
constexpr std::array<uint8_t, 16> kDcLumaBits = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr std::array<uint8_t, 16> kDcChromaBits = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr std::array<uint8_t, 12> kDcValues = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr std::array<uint8_t, 16> kAcLumaBits = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D};
constexpr std::array<uint8_t, 162> kAcLumaValues = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
    0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52,
    0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25,
    0x26, 0x27, 0x28, 0x29, 0x2A, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45,
    0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64,
    0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
    0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6,
    0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3,
    0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8,
    0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA};
constexpr std::array<uint8_t, 16> kAcChromaBits = {0, 2, 1, 2, 4, 4, 3, 4,
                                                   7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr std::array<uint8_t, 162> kAcChromaValues = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61,
    0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xA1, 0xB1, 0xC1, 0x09, 0x23, 0x33,
    0x52, 0xF0, 0x15, 0x62, 0x72, 0xD1, 0x0A, 0x16, 0x24, 0x34, 0xE1, 0x25, 0xF1, 0x17, 0x18,
    0x19, 0x1A, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44,
    0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63,
    0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97,
    0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4,
    0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA,
    0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7,
    0xE8, 0xE9, 0xEA, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA};

// Natural (row-major) index of each zigzag position.
std::array<uint8_t, 64> zigzag_order() {
  std::array<uint8_t, 64> order{};
  int k = 0;
  for (int sum = 0; sum < 15; ++sum) {
    for (int i = 0; i <= sum; ++i) {
      const int row = (sum % 2 == 0) ? sum - i : i;  // even diagonals go up
      const int col = sum - row;
      if (row < 8 && col < 8) order[k++] = static_cast<uint8_t>(row * 8 + col);
    }
  }
  return order;
}

struct HuffmanCode {
  uint16_t code = 0;
  uint8_t length = 0;
};

std::array<HuffmanCode, 256> build_codes(const std::array<uint8_t, 16>& bits,
                                         const uint8_t* values) {
  std::array<HuffmanCode, 256> codes{};
  uint16_t code = 0;
  size_t k = 0;
  for (uint8_t length = 1; length <= 16; ++length) {
    for (uint8_t n = 0; n < bits[length - 1]; ++n) codes[values[k++]] = {code++, length};
    code = static_cast<uint16_t>(code << 1);
  }
  return codes;
}

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  void put(uint32_t value, uint32_t length) {
    for (uint32_t i = length; i-- > 0;) {
      byte_ = static_cast<uint8_t>((byte_ << 1) | ((value >> i) & 1));
      if (++count_ == 8) emit();
    }
  }
  // Pads the last byte with 1 bits.
  void flush() {
    while (count_ != 0) put(1, 1);
  }

 private:
  void emit() {
    out_.push_back(byte_);
    if (byte_ == 0xFF) out_.push_back(0);  // stuffed zero after a data 0xFF
    byte_ = 0;
    count_ = 0;
  }
  std::vector<uint8_t>& out_;
  uint8_t byte_ = 0;
  uint32_t count_ = 0;
};

void put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

void put_huffman_table(std::vector<uint8_t>& out, uint8_t id, const std::array<uint8_t, 16>& bits,
                       const uint8_t* values, size_t count) {
  out.insert(out.end(), {0xFF, 0xC4});
  put16(out, static_cast<uint32_t>(2 + 1 + 16 + count));
  out.push_back(id);
  out.insert(out.end(), bits.begin(), bits.end());
  out.insert(out.end(), values, values + count);
}

std::array<uint8_t, 64> scaled_table(const std::array<uint8_t, 64>& table, uint32_t quality) {
  const uint32_t q = std::clamp(quality, 1u, 100u);
  const uint32_t scale = q < 50 ? 5000 / q : 200 - 2 * q;
  std::array<uint8_t, 64> out{};
  for (size_t i = 0; i < 64; ++i) {
    out[i] = static_cast<uint8_t>(std::clamp<uint32_t>((table[i] * scale + 50) / 100, 1, 255));
  }
  return out;
}

// Bits needed for the magnitude of v and its coded form (ones' complement for
// negatives).
uint32_t magnitude_bits(int v) {
  uint32_t a = static_cast<uint32_t>(v < 0 ? -v : v), n = 0;
  while (a != 0) ++n, a >>= 1;
  return n;
}

class BlockCoder {
 public:
  BlockCoder(BitWriter& bits, const std::array<uint8_t, 64>& quant) : bits_(bits) {
    for (int u = 0; u < 8; ++u) {
      for (int x = 0; x < 8; ++x) {
        const double c = u == 0 ? std::sqrt(0.125) : 0.5;
        cosines_[u][x] = c * std::cos((2 * x + 1) * u * std::numbers::pi / 16);
      }
    }
    for (size_t i = 0; i < 64; ++i) quant_[i] = quant[i];
  }

  // Transforms, quantises and codes one 8 x 8 block of level-shifted samples.
  void code(const float (&samples)[64], int* previous_dc, const std::array<HuffmanCode, 256>& dc,
            const std::array<HuffmanCode, 256>& ac, const std::array<uint8_t, 64>& zigzag) {
    double rows[64];
    for (int y = 0; y < 8; ++y) {
      for (int u = 0; u < 8; ++u) {
        double sum = 0;
        for (int x = 0; x < 8; ++x) sum += cosines_[u][x] * samples[y * 8 + x];
        rows[y * 8 + u] = sum;
      }
    }
    int coefficients[64];
    for (int v = 0; v < 8; ++v) {
      for (int u = 0; u < 8; ++u) {
        double sum = 0;
        for (int y = 0; y < 8; ++y) sum += cosines_[v][y] * rows[y * 8 + u];
        coefficients[v * 8 + u] = static_cast<int>(std::lround(sum / quant_[v * 8 + u]));
      }
    }
    const int diff = coefficients[0] - *previous_dc;
    *previous_dc = coefficients[0];
    put_value(dc, magnitude_bits(diff), diff);
    int run = 0;
    for (int k = 1; k < 64; ++k) {
      const int value = coefficients[zigzag[k]];
      if (value == 0) {
        ++run;
        continue;
      }
      while (run > 15) {
        put_code(ac, 0xF0);
        run -= 16;
      }
      const uint32_t size = magnitude_bits(value);
      put_value(ac, static_cast<uint32_t>(run << 4) | size, value);
      run = 0;
    }
    if (run > 0) put_code(ac, 0x00);
  }

 private:
  void put_code(const std::array<HuffmanCode, 256>& table, uint32_t symbol) {
    bits_.put(table[symbol].code, table[symbol].length);
  }
  void put_value(const std::array<HuffmanCode, 256>& table, uint32_t symbol, int value) {
    put_code(table, symbol);
    const uint32_t size = symbol & 0xF;
    if (size == 0) return;
    const int coded = value < 0 ? value + (1 << size) - 1 : value;
    bits_.put(static_cast<uint32_t>(coded), size);
  }

  BitWriter& bits_;
  double cosines_[8][8];
  double quant_[64];
};

}  // namespace

std::vector<uint8_t> EncodeImage(const uint8_t* pixels, uint32_t pitch, uint32_t width,
                                 uint32_t height, uint32_t quality) {
  std::vector<uint8_t> out;
  if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) return out;
  const auto zigzag = zigzag_order();
  const auto luma = scaled_table(kLumaQuant, quality);
  const auto chroma = scaled_table(kChromaQuant, quality);

  out.insert(out.end(), {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',
                         0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00});
  for (uint8_t id = 0; id < 2; ++id) {
    const auto& table = id == 0 ? luma : chroma;
    out.insert(out.end(), {0xFF, 0xDB, 0x00, 0x43, id});
    for (size_t k = 0; k < 64; ++k) out.push_back(table[zigzag[k]]);
  }
  out.insert(out.end(), {0xFF, 0xC0, 0x00, 0x11, 0x08});
  put16(out, height);
  put16(out, width);
  out.insert(out.end(), {0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01});
  put_huffman_table(out, 0x00, kDcLumaBits, kDcValues.data(), kDcValues.size());
  put_huffman_table(out, 0x10, kAcLumaBits, kAcLumaValues.data(), kAcLumaValues.size());
  put_huffman_table(out, 0x01, kDcChromaBits, kDcValues.data(), kDcValues.size());
  put_huffman_table(out, 0x11, kAcChromaBits, kAcChromaValues.data(), kAcChromaValues.size());
  out.insert(out.end(),
             {0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00});

  const auto dc_luma = build_codes(kDcLumaBits, kDcValues.data());
  const auto ac_luma = build_codes(kAcLumaBits, kAcLumaValues.data());
  const auto dc_chroma = build_codes(kDcChromaBits, kDcValues.data());
  const auto ac_chroma = build_codes(kAcChromaBits, kAcChromaValues.data());
  BitWriter bits(out);
  BlockCoder luma_coder(bits, luma), chroma_coder(bits, chroma);
  int dc[3] = {0, 0, 0};

  // One MCU: the 16 x 16 pixels in Y, Cb, Cr (level-shifted), edge pixels repeated.
  float y_plane[256], cb_plane[256], cr_plane[256];
  for (uint32_t my = 0; my < height; my += 16) {
    for (uint32_t mx = 0; mx < width; mx += 16) {
      for (uint32_t j = 0; j < 16; ++j) {
        const uint32_t py = std::min(my + j, height - 1);
        for (uint32_t i = 0; i < 16; ++i) {
          const uint32_t px = std::min(mx + i, width - 1);
          const uint8_t* texel = pixels + size_t(py) * pitch + size_t(px) * 4;
          const float r = texel[1], g = texel[2], b = texel[3];
          y_plane[j * 16 + i] = 0.299f * r + 0.587f * g + 0.114f * b - 128.0f;
          cb_plane[j * 16 + i] = -0.168736f * r - 0.331264f * g + 0.5f * b;
          cr_plane[j * 16 + i] = 0.5f * r - 0.418688f * g - 0.081312f * b;
        }
      }
      float block[64];
      for (uint32_t n = 0; n < 4; ++n) {
        const uint32_t ox = (n % 2) * 8, oy = (n / 2) * 8;
        for (uint32_t k = 0; k < 64; ++k) block[k] = y_plane[(oy + k / 8) * 16 + ox + k % 8];
        luma_coder.code(block, &dc[0], dc_luma, ac_luma, zigzag);
      }
      for (int c = 0; c < 2; ++c) {
        const float* plane = c == 0 ? cb_plane : cr_plane;
        for (uint32_t k = 0; k < 64; ++k) {
          const uint32_t sx = (k % 8) * 2, sy = (k / 8) * 2;
          block[k] = 0.25f * (plane[sy * 16 + sx] + plane[sy * 16 + sx + 1] +
                              plane[(sy + 1) * 16 + sx] + plane[(sy + 1) * 16 + sx + 1]);
        }
        chroma_coder.code(block, &dc[1 + c], dc_chroma, ac_chroma, zigzag);
      }
    }
  }
  bits.flush();
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

}  // namespace velra::platform::d3d

namespace {

using namespace velra::platform::d3d;
using guest::r32;

constexpr uint32_t kFail = 0x80004005u;
constexpr uint32_t kOutOfMemory = 0x8007000Eu;

// The graphics library's allocator: blocks of the guest heap behind a 16-byte
// header whose marker word tells its free which blocks it handed out. The
// mark lives in guest memory, so it goes with the image it belongs to.
constexpr uint32_t kBlockHeader = 16;
constexpr uint32_t kBlockMarker = 0x47425846u;

uint32_t allocate_block(uint8_t* base, uint32_t size) {
  if (size > 0xFFFFFFFFu - kBlockHeader) return 0;
  const uint32_t header = velra::crt::heap_allocate(base, size + kBlockHeader);
  if (header == 0) return 0;
  guest::store_u32(base, header, kBlockMarker);
  guest::store_u32(base, header + 4, size);
  return header + kBlockHeader;
}

// The header of a block this allocator handed out, or 0.
uint32_t block_header(const uint8_t* base, uint32_t block) {
  if (block < kBlockHeader) return 0;
  const uint32_t header = block - kBlockHeader;
  return guest::load_u32(base, header) == kBlockMarker ? header : 0;
}

}  // namespace

// Free a block of the graphics library's allocator: r3 = block (0 ignored). A
// block the library did not hand out is refused with a logged error. Logged
// {block}.
PPC_FUNC_IMPL(__imp__sub_8286FEA8) {
  const uint32_t block = r32(ctx.r3);
  if (block == 0) return;
  record_call(0x8286FEA8, "GraphicsFree", {block});
  const uint32_t header = block_header(base, block);
  if (header == 0) {
    log_error(fmt::format("graphics free: {:08X} is not a block of the graphics library; ignored",
                          block));
    return;
  }
  guest::store_u32(base, header, 0);
  velra::crt::heap_free(base, header);
}

// Encode a photo: r3 = word for the output buffer, r4 = word for its byte
// count, r5 = row pitch in bytes, r6 = texels (the locked record's two words
// in their order), r7 / r8 = width and height, r9
// = format word (32-bit texel formats only; with bit 8 set the texels are
// tiled), r10 = crop rectangle {left, top, right, bottom} (exclusive; 0 = the
// whole image), ninth argument = quality 1-100. The buffer comes from the
// graphics library's allocator (free it with sub_8286FEA8). r3 = 0;
// 0x80004005 for an empty crop or another format, 0x8007000E when no buffer
// could be had (both words then 0). Logged {width, height, format, crop
// width, crop height, quality, bytes, buffer}.
PPC_FUNC_IMPL(__imp__sub_8286FAE0) {
  const uint32_t buffer_word = r32(ctx.r3), count_word = r32(ctx.r4);
  const uint32_t pitch = r32(ctx.r5), texels = r32(ctx.r6);
  const uint32_t width = r32(ctx.r7), height = r32(ctx.r8), format = r32(ctx.r9);
  const uint32_t rect = r32(ctx.r10), quality = guest::stack_arg<uint32_t>(ctx, base, 8);
  uint32_t left = 0, top = 0, right = width, bottom = height;
  if (rect != 0) {
    left = guest::load_u32(base, rect);
    top = guest::load_u32(base, rect + 4);
    right = std::min(guest::load_u32(base, rect + 8), width);
    bottom = std::min(guest::load_u32(base, rect + 12), height);
  }
  const uint32_t crop_width = right > left ? right - left : 0;
  const uint32_t crop_height = bottom > top ? bottom - top : 0;
  TexelFormat texel{};
  uint32_t result = 0, buffer = 0, bytes = 0;
  if (texels == 0 || crop_width == 0 || crop_height == 0 || !DescribeTexelFormat(format, &texel) ||
      texel.bits_per_block != 32 || texel.block_edge != 1) {
    log_error(fmt::format("image encoder: {} x {} crop of a {} x {} image in format {:08X} refused",
                          crop_width, crop_height, width, height, format));
    result = kFail;
  } else {
    // The crop as rows; tiled texels (format bit 8) are read through the tile
    // layout of a level whose rows are pitch / 4 texels wide.
    const bool tiled = (format >> 8) & 1;
    std::vector<uint8_t> rows(size_t(crop_width) * crop_height * 4);
    for (uint32_t y = 0; y < crop_height; ++y) {
      for (uint32_t x = 0; x < crop_width; ++x) {
        const uint32_t offset = tiled ? tiled_offset(left + x, top + y, pitch / 4, 4)
                                      : (top + y) * pitch + (left + x) * 4;
        guest::copy_from_guest(base, texels + offset, &rows[(size_t(y) * crop_width + x) * 4], 4);
      }
    }
    const std::vector<uint8_t> file =
        EncodeImage(rows.data(), crop_width * 4, crop_width, crop_height, quality);
    buffer = file.empty() ? 0 : allocate_block(base, static_cast<uint32_t>(file.size()));
    if (buffer == 0) {
      log_error(fmt::format("image encoder: no room for {} bytes", file.size()));
      result = file.empty() ? kFail : kOutOfMemory;
    } else {
      bytes = static_cast<uint32_t>(file.size());
      guest::copy_to_guest(base, buffer, file.data(), file.size());
    }
  }
  if (buffer_word != 0) guest::store_u32(base, buffer_word, buffer);
  if (count_word != 0) guest::store_u32(base, count_word, bytes);
  record_call(0x8286FAE0, "EncodeImage",
              {width, height, format, crop_width, crop_height, quality, bytes, buffer});
  ctx.r3 = result;
}
