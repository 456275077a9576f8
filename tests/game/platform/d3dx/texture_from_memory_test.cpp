// Texture from an image file in memory: BMP and JPEG files into a texture
// that the level, lock and release routines work on, and the files, sizes
// and formats it refuses.
#include <cstdlib>
#include <functional>

#include "game_test.h"
#include "platform/crt/crt.h"
#include "platform/d3d/d3d.h"

namespace {

using namespace velra::platform::d3d;

constexpr uint32_t kDevice = 0x83200000;
constexpr uint32_t kFile = 0x83300000;
constexpr uint32_t kOutput = 0x83210000;
constexpr uint32_t kScratch = 0x83210100;
constexpr uint32_t kTiledArgb = 0x18280186;
constexpr uint32_t kLinearArgb = 0x18280086;
constexpr uint32_t kInvalidData = 0x88760B59;
constexpr uint32_t kInvalidCall = 0x8876086C;

// The colour {R, G, B} of pixel (x, y) in the test pictures.
uint32_t colour(uint32_t x, uint32_t y) {
  return (0x20 + 16 * x) << 16 | (0x30 + 40 * y) << 8 | (0x90 - 8 * x);
}

void le(std::vector<uint8_t>& out, uint32_t at, uint32_t value, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A BMP of the test colours: 24 or 32 bits, rows bottom-up (or top-down),
// padded to four bytes or packed.
std::vector<uint8_t> bmp(uint32_t w, uint32_t h, uint32_t bits, bool top_down, bool padded) {
  const uint32_t pixel = bits / 8, stride = padded ? (w * pixel + 3) & ~3u : w * pixel;
  std::vector<uint8_t> file(54 + stride * h, 0);
  file[0] = 'B', file[1] = 'M';
  le(file, 2, static_cast<uint32_t>(file.size()), 4);
  le(file, 10, 54, 4);
  le(file, 14, 40, 4);
  le(file, 18, w, 4);
  le(file, 22, top_down ? 0u - h : h, 4);
  le(file, 26, 1, 2);
  le(file, 28, bits, 2);
  for (uint32_t y = 0; y < h; ++y) {
    const uint32_t row = 54 + stride * (top_down ? y : h - 1 - y);
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t c = colour(x, y);
      file[row + pixel * x] = static_cast<uint8_t>(c);
      file[row + pixel * x + 1] = static_cast<uint8_t>(c >> 8);
      file[row + pixel * x + 2] = static_cast<uint8_t>(c >> 16);
      if (pixel == 4) file[row + pixel * x + 3] = 0x11;  // unused byte of a 32-bit pixel
    }
  }
  return file;
}

class TextureFromMemoryTest : public velra::test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CallLog().clear();
  }
  // Calls the routine on `file` placed at kFile with the photo code's
  // arguments, changed by `adjust`. Returns r3.
  uint32_t create(const std::vector<uint8_t>& file, const std::function<void()>& adjust = {}) {
    put_bytes(kFile, file.data(), file.size());
    put_u32(kOutput, 0xCDCDCDCD);
    const uint32_t sp = static_cast<uint32_t>(ctx.r1);
    const uint64_t stacked[7] = {1, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, kOutput};
    for (uint32_t k = 0; k < 7; ++k) put_u64(sp + 0x10 + 8 * (8 + k), stacked[k]);
    ctx.r3 = kDevice, ctx.r4 = kFile, ctx.r5 = file.size(), ctx.r6 = 0xFFFFFFFE,
    ctx.r7 = 0xFFFFFFFE, ctx.r8 = 1, ctx.r9 = 0, ctx.r10 = 0xFFFFFFFF;
    if (adjust) adjust();
    sub_8278D368(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // The texel {A, R, G, B} at (x, y) of level 0, read through the lock.
  uint32_t texel(uint32_t texture, uint32_t x, uint32_t y) {
    ctx.r3 = texture, ctx.r4 = 0, ctx.r5 = 0, ctx.r6 = 16, ctx.r7 = kScratch, ctx.r8 = kScratch + 4;
    sub_826F60D0(ctx, base);
    const uint32_t pitch = u32(kScratch), data = u32(kScratch + 4);
    TextureLevelLayout layout;
    DescribeTextureLevel(base, texture, 0, &layout);
    return u32(data + (layout.tiled ? tiled_offset(x, y, pitch / 4, 4) : y * pitch + 4 * x));
  }
};

TEST_F(TextureFromMemoryTest, BmpFilesBecomeTexturesOfTheirPixels) {
  struct Case {
    const char* name;
    uint32_t w, h, bits;
    bool top_down, padded;
    uint32_t format;
  } cases[] = {
      {"24-bit bottom-up, padded rows", 3, 2, 24, false, true, 0xFFFFFFFF},
      {"24-bit packed rows, two tiles wide", 35, 3, 24, false, false, 0xFFFFFFFF},
      {"32-bit top-down", 4, 3, 32, true, true, 0xFFFFFFFF},
      {"linear format given", 5, 2, 24, false, true, kLinearArgb},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(create(bmp(c.w, c.h, c.bits, c.top_down, c.padded), [&] { ctx.r10 = c.format; }), 0u);
    const uint32_t texture = u32(kOutput);
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(u32(texture) & 0xF, 3u) << "a texture";
    EXPECT_EQ(u32(texture + 4), 1u) << "one reference";

    ctx.r3 = texture, ctx.r4 = 0, ctx.r5 = kScratch;
    sub_826F5BD0(ctx, base);
    auto& desc = guest::at<TextureLevelDesc>(base, kScratch);
    EXPECT_EQ(desc.width, c.w);
    EXPECT_EQ(desc.height, c.h);
    EXPECT_EQ(desc.format, c.format == 0xFFFFFFFF ? kTiledArgb : c.format);
    ctx.r3 = texture, ctx.r4 = 1, ctx.r5 = kScratch;
    sub_826F5BD0(ctx, base);
    EXPECT_NE(ctx.r3, 0u) << "one level only";

    for (uint32_t y = 0; y < c.h; ++y) {
      for (uint32_t x = 0; x < c.w; ++x)
        ASSERT_EQ(texel(texture, x, y), 0xFF000000u | colour(x, y)) << x << "," << y;
    }
    for (uint32_t x = 0; x < c.w; ++x)
      ASSERT_EQ(texel(texture, x, c.h), 0u) << "the padding row below the picture stays clear";
    const auto record = CallLog().records("TextureFromFileInMemory");
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.back().args.back(), texture);

    // The last release frees the texture and its texels with it.
    ctx.r3 = texture;
    sub_826F4DB0(ctx, base);
    EXPECT_EQ(velra::crt::heap_block_size(base, texture), 0u);
  }
}

TEST_F(TextureFromMemoryTest, CodecFilesAreDecoded) {
  // A smooth 20 x 12 picture through the graphics library's encoder.
  constexpr uint32_t w = 20, h = 12;
  std::vector<uint8_t> pixels(w * h * 4);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t c = 0xFF000000u | colour(x / 4, y / 4);
      for (uint32_t i = 0; i < 4; ++i)
        pixels[(y * w + x) * 4 + i] = static_cast<uint8_t>(c >> (24 - 8 * i));
    }
  }
  // The album hands over its whole 16 KiB buffer with the file at the start.
  std::vector<uint8_t> file = EncodeImage(pixels.data(), w * 4, w, h, 100);
  ASSERT_LT(file.size(), 0x4000u);
  file.resize(0x4000);
  ASSERT_EQ(create(file), 0u);
  const uint32_t texture = u32(kOutput);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t got = texel(texture, x, y), want = 0xFF000000u | colour(x / 4, y / 4);
      EXPECT_EQ(got >> 24, 0xFFu);
      for (uint32_t shift = 0; shift < 24; shift += 8) {
        EXPECT_LE(std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)), 8)
            << x << "," << y;
      }
    }
  }
}

TEST_F(TextureFromMemoryTest, RefusesFilesSizesAndFormatsItDoesNotMake) {
  const std::vector<uint8_t> good = bmp(3, 2, 24, false, true);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};
  std::vector<uint8_t> short_rows(good.begin(), good.end() - 7);
  std::vector<uint8_t> sixteen_bits = good, compressed = good,
                       broken_jpeg = {0xFF, 0xD8, 0xFF, 0xD9};
  le(sixteen_bits, 28, 16, 2);
  le(compressed, 30, 1, 4);
  // Pixels that start inside the file header or the information header, and
  // an information header that reaches past the end of the file.
  std::vector<std::vector<uint8_t>> inside_headers;
  for (uint32_t offset : {0u, 1u, 14u, 53u}) {
    inside_headers.push_back(good);
    le(inside_headers.back(), 10, offset, 4);
  }
  std::vector<uint8_t> huge_header = good, longer_header = good;
  le(huge_header, 14, 0xFFFFFFFF, 4);
  le(longer_header, 14, 41, 4);  // ends at 55, behind the pixel offset 54
  struct Case {
    const char* name;
    const std::vector<uint8_t>* file;
    std::function<void()> adjust;
    uint32_t result;
  } cases[] = {
      {"PNG", &png, {}, kInvalidData},
      {"cut-short BMP", &short_rows, {}, kInvalidData},
      {"16-bit BMP", &sixteen_bits, {}, kInvalidData},
      {"run-length BMP", &compressed, {}, kInvalidData},
      {"broken JPEG", &broken_jpeg, {}, kInvalidData},
      {"pixels at 0", &inside_headers[0], {}, kInvalidData},
      {"pixels at 1", &inside_headers[1], {}, kInvalidData},
      {"pixels at 14", &inside_headers[2], {}, kInvalidData},
      {"pixels at 53", &inside_headers[3], {}, kInvalidData},
      {"header of 0xFFFFFFFF bytes", &huge_header, {}, kInvalidData},
      {"header over the pixels", &longer_header, {}, kInvalidData},
      {"another size", &good, [&] { ctx.r6 = 4; }, kInvalidCall},
      {"a full mip chain", &good, [&] { ctx.r8 = 0; }, kInvalidCall},
      {"a 16-bit format", &good, [&] { ctx.r10 = 0x18280184; }, kInvalidCall},
      {"no byte count", &good, [&] { ctx.r5 = 0; }, kInvalidCall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(create(*c.file, c.adjust), c.result);
    EXPECT_EQ(u32(kOutput), 0u);
  }
  EXPECT_TRUE(logged("d3d", "not a BMP or JPEG file"));
  // The same file with the size given as its own is made.
  EXPECT_EQ(create(good, [&] { ctx.r6 = 3, ctx.r7 = 2; }), 0u);
}

}  // namespace
