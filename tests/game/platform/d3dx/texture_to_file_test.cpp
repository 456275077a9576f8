// Texture into an image file in memory: the PNG file of a colour texture in
// the buffer object of the output word (a 64 x 64 thumbnail fits the game's
// 16 KiB buffers), a buffer too small for the file, and the refusals.
#include <functional>
#include <string>

#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace {

using namespace velra::platform::d3d;

// The file area and the buffer data lie 64 KiB apart, and the largest BMP here takes 54 + 4 * 64 *
// 64 = 16438 bytes, so the source file ends well before the output begins.
constexpr uint32_t kFile = 0x83E40000;
constexpr uint32_t kTextureWord = 0x83E3F000;
constexpr uint32_t kBufferWord = 0x83E3F010;
constexpr uint32_t kBuffer = 0x83E3F100, kBufferClass = 0x83E3F200;
constexpr uint32_t kBufferData = 0x83E50000;
constexpr uint32_t kRelease = 0x82A79540, kPointer = 0x82A79550, kSize = 0x82A79560;
constexpr uint32_t kInvalidCall = 0x8876086C, kOutOfMemory = 0x8007000E;

// Blue falls as x and y grow, but at (63, 63) it is still 0xF0 - 126 - 63 = 51, so it never
// borrows from the bytes above. The top byte stays zero, which lets a value be compared directly
// with three RGB bytes.
uint32_t colour(uint32_t x, uint32_t y) {
  return (0x10 + 3 * x) << 16 | (0x40 + 5 * y) << 8 | (0xF0 - 2 * x - y);
}

// A top-down 32-bit BMP of the test colours.
std::vector<uint8_t> bmp(uint32_t w, uint32_t h) {
  std::vector<uint8_t> file(54 + 4 * w * h, 0);
  auto le = [&](uint32_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  file[0] = 'B', file[1] = 'M';
  le(2, static_cast<uint32_t>(file.size()), 4);
  le(10, 54, 4);
  le(14, 40, 4);
  le(18, w, 4);
  // A negative height marks the rows as top-down, so row 0 comes first in the file. Pixels of four
  // bytes need no row padding.
  le(22, 0u - h, 4);
  le(26, 1, 2);
  le(28, 32, 2);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) le(54 + 4 * (w * y + x), colour(x, y), 4);
  }
  return file;
}

uint32_t be32(const std::vector<uint8_t>& d, size_t at) {
  return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}

uint32_t crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // The subtraction makes a mask of all ones when the low bit is set and zero otherwise, so the
    // polynomial is applied without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// The RGB rows of a PNG of stored deflate blocks; fails the test on any
// malformed part.
struct Png {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  size_t length = 0;  // up to the end of IEND
};
// Walks the chunks, joins the IDAT data into one zlib stream, unpacks its stored blocks and strips
// the filter byte of each row. The checks are EXPECTs because a fatal ASSERT cannot be used in a
// function that returns a value.
Png read_png(const std::vector<uint8_t>& f) {
  Png png;
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature, signature + 8, f.begin()));
  std::vector<uint8_t> z;
  size_t at = 8;
  // Twelve bytes are the least a chunk can take: length, type and checksum around no data.
  while (at + 12 <= f.size()) {
    const uint32_t n = be32(f, at);
    const std::string type(f.begin() + at + 4, f.begin() + at + 8);
    // The checksum covers the four type bytes and the data, but not the length field.
    EXPECT_EQ(be32(f, at + 8 + n), crc32(&f[at + 4], n + 4)) << type;
    if (type == "IHDR") {
      png.width = be32(f, at + 8);
      png.height = be32(f, at + 12);
      EXPECT_EQ(f[at + 16], 8);
      EXPECT_EQ(f[at + 17], 2) << "RGB";
    } else if (type == "IDAT") {
      z.insert(z.end(), f.begin() + at + 8, f.begin() + at + 8 + n);
    }
    at += 12 + n;
    // The bytes behind the file are zero; read as chunks, they would have length 0 and fail the
    // checksum.
    if (type == "IEND") break;
  }
  png.length = at;
  EXPECT_EQ(z[0], 0x78);
  EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0);
  std::vector<uint8_t> raw;
  size_t p = 2;
  // A stored block is a header byte, its length and the complement of that length, five bytes in
  // all, then the raw data. Bit 0 of the header marks the last block.
  for (bool last = false; !last;) {
    last = z[p] & 1;
    EXPECT_EQ(z[p] & 6, 0) << "stored blocks";
    const uint32_t len = z[p + 1] | z[p + 2] << 8, nlen = z[p + 3] | z[p + 4] << 8;
    EXPECT_EQ(len ^ 0xFFFF, nlen);
    raw.insert(raw.end(), z.begin() + p + 5, z.begin() + p + 5 + len);
    p += 5 + len;
  }
  uint32_t a = 1, b = 0;
  // Adler-32: b must add the a that this byte has already updated, so the order of the two
  // assignments matters.
  for (uint8_t c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
  EXPECT_EQ(be32(z, p), b << 16 | a);
  EXPECT_EQ(raw.size(), png.height * (1 + 3 * size_t(png.width)));
  for (uint32_t y = 0; y < png.height; ++y) {
    const size_t row = y * (1 + 3 * size_t(png.width));
    EXPECT_EQ(raw[row], 0) << "no filter";
    png.rgb.insert(png.rgb.end(), raw.begin() + row + 1, raw.begin() + row + 1 + 3 * png.width);
  }
  return png;
}

// Stands in for the guest's buffer object: its first word points to a table of routines, and the
// three entries filled here are host functions.
class TextureToFileTest : public velra::test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kBuffer, kBufferClass);
    put_u32(kBufferClass + 8, kRelease);
    put_u32(kBufferClass + 12, kPointer);
    put_u32(kBufferClass + 16, kSize);
    fake(kRelease, std::function<void(PPCContext&, uint8_t*)>(
                       [this](PPCContext& c, uint8_t*) { released.push_back(uint32_t(c.r3)); }));
    fake(kPointer, std::function<void(PPCContext&, uint8_t*)>(
                       [](PPCContext& c, uint8_t*) { c.r3 = kBufferData; }));
    // Capacity is read at each call, so a test can shrink the buffer after SetUp.
    fake(kSize, std::function<void(PPCContext&, uint8_t*)>(
                    [this](PPCContext& c, uint8_t*) { c.r3 = capacity; }));
  }
  uint32_t texture(uint32_t w, uint32_t h) {
    const auto file = bmp(w, h);
    put_bytes(kFile, file.data(), file.size());
    const uint32_t sp = static_cast<uint32_t>(ctx.r1);
    const uint64_t stacked[7] = {1, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, kTextureWord};
    // Registers r3 to r10 hold the first eight arguments, so the stacked ones start at slot 8, sp
    // + 0x50. The last is the word that receives the texture.
    for (uint32_t k = 0; k < 7; ++k) put_u64(sp + 0x10 + 8 * (8 + k), stacked[k]);
    ctx.r3 = 0x83E3E000, ctx.r4 = kFile, ctx.r5 = file.size(), ctx.r6 = 0xFFFFFFFE,
    ctx.r7 = 0xFFFFFFFE, ctx.r8 = 1, ctx.r9 = 0, ctx.r10 = 0xFFFFFFFF;
    sub_8278D368(ctx, base);
    EXPECT_EQ(uint32_t(ctx.r3), 0u);
    return u32(kTextureWord);
  }
  uint32_t save(uint32_t word, uint32_t format, uint32_t tex) {
    ctx.r3 = word, ctx.r4 = format, ctx.r5 = tex, ctx.r6 = 0;
    sub_8278C700(ctx, base);
    return uint32_t(ctx.r3);
  }
  uint32_t capacity = 0x4000;
  // The r3 of each release call, in order; the fake frees nothing.
  std::vector<uint32_t> released;
};

TEST_F(TextureToFileTest, AColourTextureBecomesAPngInTheBufferObject) {
  for (auto [w, h] : {std::pair{40u, 3u}, std::pair{64u, 64u}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    const uint32_t tex = texture(w, h);
    put_u32(kBufferWord, kBuffer);
    // A non-zero fill, so that zeros found behind the file must have been written by the call.
    guest::fill_guest(base, kBufferData, 0xEE, capacity);
    ASSERT_EQ(save(kBufferWord, 3, tex), 0u);
    EXPECT_EQ(u32(kBufferWord), kBuffer) << "the file went into the buffer it was given";
    EXPECT_TRUE(released.empty());
    const Png png = read_png(bytes(kBufferData, capacity));
    EXPECT_EQ(png.width, w);
    EXPECT_EQ(png.height, h);
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        const size_t at = 3 * (size_t(y) * w + x);
        const uint32_t got = png.rgb[at] << 16 | png.rgb[at + 1] << 8 | png.rgb[at + 2];
        ASSERT_EQ(got, colour(x, y)) << x << ", " << y;
      }
    }
    const auto rest = bytes(kBufferData + uint32_t(png.length), capacity - png.length);
    EXPECT_EQ(std::count(rest.begin(), rest.end(), 0), std::ptrdiff_t(rest.size()))
        << "the buffer is cleared behind the file";
    const auto logged = CallLog().records("TextureToFileInMemory");
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back().args[4], png.length);
  }
}

TEST_F(TextureToFileTest, ABufferTooSmallIsReleasedAndRefusalsLeaveTheWord) {
  const uint32_t tex = texture(8, 8);
  // An 8 x 8 picture has 8 * (1 + 24) = 200 bytes of rows, which in stored blocks cannot fit into
  // 100.
  capacity = 100;
  put_u32(kBufferWord, kBuffer);
  EXPECT_EQ(save(kBufferWord, 3, tex), kOutOfMemory) << "no new buffer could be made";
  EXPECT_EQ(released, std::vector<uint32_t>{kBuffer});
  EXPECT_EQ(u32(kBufferWord), 0u);

  // With room restored, a refusal below cannot come from the buffer's size.
  capacity = 0x4000;
  put_u32(kBufferWord, kBuffer);
  struct Case {
    uint32_t word, format, texture;
  } refused[] = {{kBufferWord, 1, tex}, {kBufferWord, 3, 0}, {0, 3, tex}};
  for (const Case& c : refused) {
    EXPECT_EQ(save(c.word, c.format, c.texture), kInvalidCall) << c.format << " " << c.texture;
    EXPECT_EQ(u32(kBufferWord), kBuffer);
  }
  // The one release is from the small buffer above; the refused calls added none.
  EXPECT_EQ(released.size(), 1u);
}

}  // namespace
