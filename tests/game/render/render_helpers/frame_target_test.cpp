// The main render target across a frame: presentation parameters, clear
// values, the tile layout, the frame start and end through the Direct3D call
// log, and the render queue's buffer set-up.
#include <bit>
#include <cmath>

#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

using platform::d3d::CallLog;
using platform::d3d::float_bits;

// Addresses in the emulated memory that the tests fill and read back. The record is checked up to
// offset 231, far below kTexture, so filling it cannot touch the other blocks.
constexpr uint32_t kContext = 0x83DC4EE8;
constexpr uint32_t kDevice = 0x40100000;
constexpr uint32_t kRecord = 0x83100000;
constexpr uint32_t kTexture = 0x83104000;
constexpr uint32_t kRects = 0x83105000;

// The four fields follow the order in which a rectangle lies in memory, one 32-bit word each. They
// are signed, so a position that wraps past 2^31 compares as a negative number.
struct Rect {
  int32_t left, top, right, bottom;
  bool operator==(const Rect&) const = default;
};
// GoogleTest prints a Rect through this operator when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

// Each helper loads the argument registers in ctx, runs one routine on the memory behind base, and
// leaves its results in r3, in the record or in the call log. The tests combine them in frame
// order: clear values and layout first, then frame start and frame end.
class FrameTargetTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The log is shared between tests, and several of them compare its whole contents, so calls
    // left by an earlier test would fail them.
    CallLog().clear();
    put_u32(kContext + 72, kDevice);
    // Samples and {x, y} alignment per multisample type; the odd alignments
    // show that the surface size is aligned before it is rounded to 32.
    const uint32_t samples[3] = {1, 2, 4};
    // Type 0 leaves sizes alone. For type 1, a width of 672 becomes 720 (a multiple of 80) and
    // then 736 (a multiple of 32); in the other order it would stay at 720.
    const uint32_t align[3][2] = {{1, 1}, {80, 48}, {128, 32}};
    for (uint32_t m = 0; m < 3; ++m) {
      // The sample counts are single words, 4 bytes apart; the alignments are pairs, 8 bytes
      // apart, with x before y.
      put_u32(0x823E96C0 + 4 * m, samples[m]);
      put_u32(0x820642D4 + 8 * m, align[m][0]);
      put_u32(0x820642D4 + 8 * m + 4, align[m][1]);
    }
    // Unpacking: multiplier 1 and addend -1 give byte x 2^-23 exactly.
    for (uint32_t i = 0; i < 4; ++i) {
      put_f32(0x823E7CE0 + 4 * i, 1.0f);
      put_f32(0x823E7CD0 + 4 * i, -1.0f);
    }
  }

  // Reads four consecutive words starting at address a as left, top, right and bottom.
  Rect rect(uint32_t a) const {
    return {int32_t(u32(a)), int32_t(u32(a + 4)), int32_t(u32(a + 8)), int32_t(u32(a + 12))};
  }
  // Returns the low word of r3, which is the surface size in bytes modulo 2^32. The rectangles,
  // tile size and switch request have to be read from the record afterwards.
  uint32_t layout(uint32_t width, uint32_t height, uint32_t multisample, uint32_t tiling) {
    ctx.r3 = kRecord;
    ctx.r4 = width;
    ctx.r5 = height;
    ctx.r6 = multisample;
    ctx.r7 = tiling;
    sub_82754F30(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // The vector register keeps its lanes in reverse, so colour[0] goes to u32[3] and comes back at
  // record + 176. The bit casts move the patterns unconverted. Depth travels in f1 and the stencil
  // in r5; r4 is left unset.
  void set_clear_values(const float (&colour)[4], float depth, uint32_t stencil) {
    for (int i = 0; i < 4; ++i) ctx.v[1].u32[3 - i] = std::bit_cast<uint32_t>(colour[i]);
    ctx.r3 = kRecord;
    ctx.f1 = depth;
    ctx.r5 = stencil;
    sub_82754B78(ctx, base);
  }
  void frame_start() {
    ctx.r3 = kRecord;
    sub_82754BF0(ctx, base);
  }
  // The texture in r4 is the target that EndTiling or Resolve is expected to name.
  void frame_end() {
    ctx.r3 = kRecord;
    ctx.r4 = kTexture;
    sub_82754E68(ctx, base);
  }
  // Names only, in call order. Comparing the whole list also proves that no further call was made.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& r : CallLog().records()) out.push_back(r.name);
    return out;
  }
  // ldexp only shifts the exponent, so the result is exact and can be compared with EXPECT_EQ:
  // 0x40 gives 64 x 2^-23, or 2^-17.
  static float unpacked(uint32_t byte) { return std::ldexp(float(byte), -23); }
};

TEST_F(FrameTargetTest, PresentationParametersAreFilledOverAnyOldContents) {
  constexpr uint32_t kParams = 0x83DC8680;
  // With a non-zero pattern in all 32 words, an expected 0 passes only if the routine really wrote
  // it.
  for (uint32_t i = 0; i < 128; i += 4) put_u32(kParams + i, 0xABABABAB);
  sub_82A70B50(ctx, base);  // the static initialiser fills it through sub_827549F0
  // These 17 words, the 14 zero words from 68 to 120 and the flags word at 44 together account for
  // all 128 bytes.
  const std::pair<uint32_t, uint32_t> expected[] = {
      {0, 1280}, {4, 720}, {8, 0x28280186}, {12, 1},          {16, 0},          {20, 0},
      {24, 1},   {28, 0},  {32, 0},         {36, 1},          {40, 0x2D200196}, {48, 0},
      {52, 1},   {56, 0},  {60, 0},         {64, 0x28280106}, {124, 3}};
  for (const auto& [offset, value] : expected)
    EXPECT_EQ(u32(kParams + offset), value) << "+" << offset;
  for (uint32_t offset = 68; offset <= 120; offset += 4)
    EXPECT_EQ(u32(kParams + offset), 0u) << "+" << offset;
  // The flags word is modified rather than overwritten: 0xABABABAB without bit 0 is 0xABABABAA, so
  // the other 31 bits must survive.
  EXPECT_EQ(u32(kParams + 44), 0xABABABAAu) << "only bit 0 of the flags is cleared";
}

TEST_F(FrameTargetTest, ClearValuesKeepTheColourAndPackItWithSaturation) {
  // Floats from 2 up to 4 are 2^-22 apart, so 3.0 + c x 255 x 2^-22 leaves c x 255 in the low
  // mantissa bits. For c = 0.5 that is 127.5, a tie that rounds to the even 128, hence 0x80; for
  // 0.25, 63.75 becomes 0x40.
  put_f32(0x823E96A0, std::ldexp(255.0f, -22));
  for (uint32_t i = 0; i < 4; ++i) put_f32(0x823E96B0 + 4 * i, 3.0f);
  struct Case {
    float colour[4];
    uint32_t packed;
  };
  // The colours are listed red, green, blue, alpha, while the packed word has alpha in its top
  // byte, then red, green and blue. In the first case alpha 0.25 gives the leading 0x40 and blue
  // 1.0 the trailing 0xFF.
  const Case cases[] = {
      {{0.0f, 0.5f, 1.0f, 0.25f}, 0x400080FFu},  // 1.0 lands exactly on the ceiling
      {{-1.0f, 2.0f, 0.5f, 1.0f}, 0xFF00FF80u},  // below the floor, above the ceiling
  };
  for (const Case& k : cases) {
    set_clear_values(k.colour, 0.75f, 0x55);
    EXPECT_EQ(u32(kRecord + 168), k.packed) << std::hex << k.packed;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(u32(kRecord + 176 + 4 * i), std::bit_cast<uint32_t>(k.colour[i]));
    }
    EXPECT_EQ(f32(kRecord + 192), 0.75f);
    EXPECT_EQ(u32(kRecord + 196), 0x55u);
  }
  // The colour is stored bit for bit, a signalling NaN included.
  ctx.v[1].u32[3] = 0x7F800001;
  ctx.r3 = kRecord;
  sub_82754B78(ctx, base);
  // Passing the value through floating-point arithmetic would turn it into the quiet NaN
  // 0x7FC00001, so this catches a store that does more than copy words.
  EXPECT_EQ(u32(kRecord + 176), 0x7F800001u);
}

TEST_F(FrameTargetTest, PackScaleIsCachedOnFirstUse) {
  for (uint32_t i = 0; i < 4; ++i) put_f32(0x823E96B0 + 4 * i, 3.0f);
  put_f32(0x823E96A0, std::ldexp(255.0f, -22));
  const float white[4] = {1, 1, 1, 1};
  set_clear_values(white, 1.0f, 0);
  // Bit 0 of this word marks the cached scale as ready.
  EXPECT_EQ(u32(0x83DC8F48) & 1, 1u);
  // The single float at 0x823E96A0 is spread over all four lanes of the cache.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(f32(0x83DC8D30 + 4 * i), std::ldexp(255.0f, -22));
  // A later change of the image float is not seen: the cached scale packs.
  put_f32(0x823E96A0, 0.0f);
  // A scale read afresh would now be 0 and give 0 in every channel, so a result of all ones can
  // only come from the cache.
  set_clear_values(white, 1.0f, 0);
  EXPECT_EQ(u32(kRecord + 168), 0xFFFFFFFFu);
  // A cache already marked ready is used as it stands, lane by lane.
  put_u32(0x83DC8F48, 1);
  // Lane 0 scales red. White then packs red as 16, or 0x10, in bits 16 to 23, while the other
  // three lanes still give 0xFF.
  put_f32(0x83DC8D30, std::ldexp(16.0f, -22));
  set_clear_values(white, 1.0f, 0);
  EXPECT_EQ(u32(kRecord + 168), 0xFF10FFFFu);
}

// Tiling word bytes: count, direction (1: side by side), overlap, unused.
constexpr uint32_t tiling(uint32_t count, uint32_t direction, uint32_t overlap) {
  // tiling(2, 1, 1) is 0x02010177. The low byte is non-zero to show that it has no effect on the
  // layout, though the record keeps the word whole.
  return count << 24 | direction << 16 | overlap << 8 | 0x77;
}

// Constants above 0x7FFFFFFF cannot be brace-initialised into the signed Rect fields without a
// cast, because that would be a narrowing conversion.
constexpr int32_t word(uint32_t value) { return static_cast<int32_t>(value); }

TEST_F(FrameTargetTest, TileLayoutForEachModeAndMultisampleType) {
  // tiles holds the areas rendered, overlap included; resolves holds the areas copied out, which
  // meet without overlapping. tile_width and tile_height give the surface after alignment, and
  // bytes is width x samples x height x 4.
  struct Case {
    const char* name;
    uint32_t width, height, multisample, word;
    std::vector<Rect> tiles, resolves;
    uint32_t tile_width, tile_height, bytes;
  };
  // With two or more tiles the split side is divided and rounded up to 32: 1280 / 3 becomes 448.
  // Each overlap step adds 32 on every inner edge, so overlap 2 makes the middle tile 448 + 2 x 64
  // = 576 wide, and alignment to 128 gives 640. The resolves keep the plain 448 steps and the last
  // one ends at the frame edge. With one tile or none the full size stays unrounded, 720 lines and
  // not 736. Only direction 1 splits the width; 0 and 2 both stack.
  const Case cases[] = {
      {"one tile", 1280, 720, 0, tiling(1, 1, 3), {}, {}, 1280, 720, 1280 * 720 * 4},
      {"no tile count", 1280, 720, 1, tiling(0, 0, 0), {}, {}, 1280, 720, 1280 * 2 * 720 * 4},
      {"two side by side, type 1",
       1280,
       720,
       1,
       tiling(2, 1, 0),
       {{0, 0, 640, 720}, {640, 0, 1280, 720}},
       {{0, 0, 640, 720}, {640, 0, 1280, 720}},
       640,
       768,
       640 * 2 * 768 * 4},  // height 736 aligned to 48 is 768
      {"two stacked",
       1280,
       720,
       0,
       tiling(2, 0, 0),
       {{0, 0, 1280, 384}, {0, 384, 1280, 720}},
       {{0, 0, 1280, 384}, {0, 384, 1280, 720}},
       1280,
       384,
       1280 * 384 * 4},
      {"two side by side with overlap, type 1",
       1280,
       720,
       1,
       tiling(2, 1, 1),
       {{0, 0, 672, 720}, {608, 0, 1280, 720}},
       {{0, 0, 640, 720}, {640, 0, 1280, 720}},
       736,
       768,
       736 * 2 * 768 * 4},  // 640 + 32 aligned to 80 is 720, then 736
      {"three side by side, overlap 2, type 2",
       1280,
       720,
       2,
       tiling(3, 1, 2),
       {{0, 0, 512, 720}, {384, 0, 960, 720}, {832, 0, 1280, 720}},
       {{0, 0, 448, 720}, {448, 0, 896, 720}, {896, 0, 1280, 720}},
       640,
       736,
       640 * 4 * 736 * 4},  // width 448 + 128 aligned to 128
      {"four stacked, overlap 1",
       1280,
       720,
       0,
       tiling(4, 2, 1),
       {{0, 0, 1280, 224}, {0, 160, 1280, 416}, {0, 352, 1280, 608}, {0, 544, 1280, 720}},
       {{0, 0, 1280, 192}, {0, 192, 1280, 384}, {0, 384, 1280, 576}, {0, 576, 1280, 720}},
       1280,
       256,
       1280 * 256 * 4},
      // Positions wrap as 32-bit words: the third tile starts at 2^31, the last
      // ends at the width read as signed.
      {"four side by side past 2^31, overlap 1",
       0xFFFFFFE0,
       720,
       0,
       tiling(4, 1, 1),
       {{0, 0, 0x40000020, 720},
        {0x3FFFFFE0, 0, word(0x80000020), 720},
        {0x7FFFFFE0, 0, word(0xC0000020), 720},
        {word(0xBFFFFFE0), 0, -32, 720}},
       {{0, 0, 0x40000000, 720},
        {0x40000000, 0, word(0x80000000), 720},
        {word(0x80000000), 0, word(0xC0000000), 720},
        {word(0xC0000000), 0, -32, 720}},
       0x40000040,
       736,
       0x2E000},  // 0x40000040 x 736 x 4 in 32 bits
      {"six requested: held to four",
       1280,
       720,
       0,
       tiling(6, 0, 0),
       {{0, 0, 1280, 192}, {0, 192, 1280, 384}, {0, 384, 1280, 576}, {0, 576, 1280, 720}},
       {{0, 0, 1280, 192}, {0, 192, 1280, 384}, {0, 384, 1280, 576}, {0, 576, 1280, 720}},
       1280,
       192,
       1280 * 192 * 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The pattern exposes words that the layout leaves alone. Offsets 16 (tiled now) and 20
    // (switch requested) must then be zeroed, because the layout reads and updates that state;
    // each case starts untiled with no request.
    for (uint32_t i = 0; i < 232; i += 4) put_u32(kRecord + i, 0xCDCDCDCD);
    put_u32(kRecord + 16, 0);
    put_u32(kRecord + 20, 0);
    EXPECT_EQ(layout(k.width, k.height, k.multisample, k.word), k.bytes);
    EXPECT_EQ(u32(kRecord + 204), k.word);
    EXPECT_EQ(u32(kRecord + 216), k.width);
    EXPECT_EQ(u32(kRecord + 220), k.height);
    EXPECT_EQ(u32(kRecord + 200), k.multisample);
    EXPECT_EQ(u32(kRecord + 208), k.tile_width);
    EXPECT_EQ(u32(kRecord + 212), k.tile_height);
    // The stored count is held to four, although the word at 204 still carries the requested six.
    // A count of 0 is stored as 0, not raised to 1.
    const uint32_t count = std::min(k.word >> 24, 4u);
    EXPECT_EQ(u32(kRecord + 160), count);
    // Tile rectangles fill offsets 32 to 95 and resolve rectangles 96 to 159, right up to the
    // count at 160, so a fifth entry would overwrite its neighbours.
    for (size_t i = 0; i < k.tiles.size(); ++i) {
      EXPECT_EQ(rect(kRecord + 32 + 16 * i), k.tiles[i]) << "tile " << i;
      EXPECT_EQ(rect(kRecord + 96 + 16 * i), k.resolves[i]) << "resolve " << i;
    }
    if (k.tiles.empty()) {
      EXPECT_EQ(u32(kRecord + 32), 0xCDCDCDCDu) << "no rectangle written";
    }
    // The untiled record is asked to switch exactly when tiles are wanted.
    EXPECT_EQ(u32(kRecord + 20), count >= 2 ? 1u : 0u);
    EXPECT_EQ(u32(kRecord + 16), 0u) << "the switch waits for a frame boundary";
  }
}

TEST_F(FrameTargetTest, TileSurfaceBytesAtTheEdramLimit) {
  // The caller creates the tile surfaces only when twice the size fits the
  // 0xA00000 bytes of EDRAM: one 720p tile without multisampling fits, with
  // two samples it needs two tiles, with four samples even two do not.
  EXPECT_LE(2ull * layout(1280, 720, 0, tiling(1, 0, 0)), 0xA00000u);
  // The factor is 64 bits wide so that doubling cannot wrap. Here 1280 x 2 x 720 x 4 is 7,372,800
  // bytes, and twice that exceeds the limit of 10,485,760.
  EXPECT_GT(2ull * layout(1280, 720, 1, tiling(1, 0, 0)), 0xA00000u);
  EXPECT_LE(2ull * layout(1280, 720, 1, tiling(2, 0, 0)), 0xA00000u);
  EXPECT_GT(2ull * layout(1280, 720, 2, tiling(2, 1, 0)), 0xA00000u);
  // This lands exactly on the limit: 240 lines round up to 256, 1280 x 4 x 256 x 4 is 5,242,880,
  // and twice that is 0xA00000. The comparison therefore has to admit equality.
  EXPECT_LE(2ull * layout(1280, 720, 2, tiling(3, 0, 0)), 0xA00000u);
}

TEST_F(FrameTargetTest, TiledRecordAskedForOneTileSwitchesBack) {
  put_u32(kRecord + 16, 1);
  layout(1280, 720, 0, tiling(1, 0, 0));
  EXPECT_EQ(u32(kRecord + 20), 1u);
  layout(1280, 720, 0, tiling(2, 0, 0));  // tiled and asked for tiles: no request
  EXPECT_EQ(u32(kRecord + 20), 1u) << "a raised request stays until a frame boundary";
  // No frame runs in this test, so the request is withdrawn by hand. The next layout then shows
  // that a tiled record asked for three tiles raises none of its own.
  put_u32(kRecord + 20, 0);
  layout(1280, 720, 0, tiling(3, 0, 0));
  EXPECT_EQ(u32(kRecord + 20), 0u);
}

TEST_F(FrameTargetTest, UntiledFrameStartClearsAsTheRenderContextSays) {
  // The clear state in the context: flags at 1244, packed colour at 1248, depth at 1252 and
  // stencil at 1256. The rectangle count and pointer at 1236 and 1240 vary by case.
  put_u32(kContext + 1244, 31);
  put_u32(kContext + 1248, 0x80204010);
  put_f32(kContext + 1252, 0.5f);
  put_u32(kContext + 1256, 9);
  struct Case {
    uint32_t rects, count;
    std::vector<uint32_t> cleared;
  };
  // A null rectangle pointer gives one clear with a null rectangle, whatever the count; here 5 is
  // ignored. Otherwise there is one clear per rectangle, 16 bytes apart, and a count of 0 clears
  // nothing.
  const Case cases[] = {{0, 5, {0}}, {kRects, 2, {kRects, kRects + 16}}, {kRects, 0, {}}};
  for (const Case& k : cases) {
    CallLog().clear();
    put_u32(kContext + 1236, k.count);
    put_u32(kContext + 1240, k.rects);
    frame_start();
    const auto clears = CallLog().records("Clear");
    ASSERT_EQ(clears.size(), k.cleared.size());
    EXPECT_EQ(CallLog().size(), clears.size()) << "nothing but clears";
    for (size_t i = 0; i < clears.size(); ++i) {
      const auto& a = clears[i].args;
      EXPECT_EQ(a[0], kDevice);
      EXPECT_EQ(a[1], 31u);
      EXPECT_EQ(a[2], k.cleared[i]);
      EXPECT_EQ(a[4], float_bits(0.5));
      EXPECT_EQ(a[5], 9u);
      // The argument is the address of four unpacked floats, which must be aligned to 16 bytes.
      // They lie in memory as red, green, blue, alpha, while the packed 0x80204010 starts with
      // alpha.
      const uint32_t colour = static_cast<uint32_t>(a[3]);
      EXPECT_EQ(colour % 16, 0u);
      EXPECT_EQ(f32(colour + 0), unpacked(0x20));   // R
      EXPECT_EQ(f32(colour + 4), unpacked(0x40));   // G
      EXPECT_EQ(f32(colour + 8), unpacked(0x10));   // B
      EXPECT_EQ(f32(colour + 12), unpacked(0x80));  // A
    }
  }
}

TEST_F(FrameTargetTest, TiledFrameOpensWithOverlapClearsAndClosesIntoTheTexture) {
  const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  set_clear_values(colour, 0.5f, 3);
  // This has to follow set_clear_values, which writes the same word. A packed colour that differs
  // from the float colour shows which clears use which: the overlap clears take this one,
  // BeginTiling the floats at 176.
  put_u32(kRecord + 168, 0x01020304);  // the packed colour of the overlap clears
  layout(1280, 720, 0, tiling(3, 1, 2));
  // With this word set, the frame start ends in BeginScene; the stacked case in the next test
  // leaves it alone and gets no such call.
  put_u32(kRecord + 28, 1);

  frame_start();
  // The layout only raised the request. The frame start carries it out, so the tiled state becomes
  // 1, the request drops to 0, and this same frame already opens with BeginTiling.
  EXPECT_EQ(u32(kRecord + 16), 1u);
  EXPECT_EQ(u32(kRecord + 20), 0u);
  EXPECT_EQ(u32(kRecord + 24), 1u);
  EXPECT_EQ(names(), (std::vector<std::string>{"BeginTiling", "SetTilePredication", "Clear",
                                               "SetTilePredication", "Clear", "SetTilePredication",
                                               "BeginScene"}));
  const auto log = CallLog().records();
  EXPECT_EQ(log[0].args, (std::vector<uint64_t>{kDevice, 0, 3, kRecord + 32, kRecord + 176,
                                                float_bits(0.5), 3}));
  // The masks use two bits per tile: 0xC is 3 << 2 for tile 1 and 0x30 is 3 << 4 for tile 2. Tile
  // 0 has no tile before it and gets no clear. The closing 0 lifts the predication again.
  EXPECT_EQ(log[1].args, (std::vector<uint64_t>{kDevice, 0xC}));
  EXPECT_EQ(log[3].args, (std::vector<uint64_t>{kDevice, 0x30}));
  EXPECT_EQ(log[5].args, (std::vector<uint64_t>{kDevice, 0}));
  EXPECT_EQ(log[6].args, (std::vector<uint64_t>{kDevice, 0}));
  // Tile i from the previous tile's resolve extent on (384 + 448, then 832 +
  // 448); the buffer holds the last one.
  for (int n = 0; n < 2; ++n) {
    const auto& a = log[2 + 2 * n].args;
    EXPECT_EQ(a[1], 0x3Fu);
    EXPECT_EQ(a[4], float_bits(0.5));
    EXPECT_EQ(a[5], 3u);
    const uint32_t colour_at = static_cast<uint32_t>(a[3]);
    // Red is the second byte of 0x01020304 and alpha the first, so the colour comes from the
    // packed word and not from the floats.
    EXPECT_EQ(f32(colour_at), unpacked(0x02));
    EXPECT_EQ(f32(colour_at + 12), unpacked(0x01));
    // Both clears pass the same rectangle buffer, so after the frame start only the second one can
    // still be read from it.
    if (n == 1) {
      EXPECT_EQ(rect(static_cast<uint32_t>(a[2])), (Rect{1280, 0, 1280, 720}));
    }
  }
  EXPECT_EQ(rect(kRecord + 32 + 16), (Rect{384, 0, 960, 720})) << "the tile itself is unchanged";

  CallLog().clear();
  frame_end();
  const auto ends = CallLog().records();
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].name, "EndTiling");
  // EndTiling gets the resolve rectangles at 96, not the tiles at 32, so the overlap never reaches
  // the texture. The clear colour, depth and stencil are passed along with it.
  EXPECT_EQ(ends[0].args, (std::vector<uint64_t>{kDevice, 0x300, kRecord + 96, kTexture,
                                                 kRecord + 176, float_bits(0.5), 3, 0}));
  EXPECT_EQ(u32(kRecord + 16), 1u) << "the request was consumed once, by the frame start";
}

TEST_F(FrameTargetTest, OverlapClearsNeedAnOverlapAndFollowTheSplit) {
  layout(1280, 720, 0, tiling(2, 0, 0));
  frame_start();
  EXPECT_EQ(names(), (std::vector<std::string>{"BeginTiling"}));
  EXPECT_EQ(u32(kRecord + 24), 0u);

  // Stacked with overlap 1: the second tile (352 .. 720) moves its top by the
  // first tile's resolve height, 384.
  put_u32(kRecord + 16, 0);
  layout(1280, 720, 0, tiling(2, 0, 1));
  CallLog().clear();
  frame_start();
  EXPECT_EQ(names(), (std::vector<std::string>{"BeginTiling", "SetTilePredication", "Clear",
                                               "SetTilePredication"}));
  const auto clear = CallLog().records("Clear")[0];
  EXPECT_EQ(rect(static_cast<uint32_t>(clear.args[2])), (Rect{0, 736, 1280, 720}));
}

TEST_F(FrameTargetTest, SwitchBackTakesEffectAtFrameEnd) {
  put_u32(kRecord + 16, 1);
  // These values are set for the end of the second frame, where Resolve must carry the colour at
  // 176, depth 1.0 and stencil 6.
  const float colour[4] = {0, 0, 0, 1};
  set_clear_values(colour, 1.0f, 6);
  layout(1280, 720, 0, tiling(1, 0, 0));
  frame_end();  // still tiled for this frame, untiled from now on
  EXPECT_EQ(names(), (std::vector<std::string>{"EndTiling"}));
  EXPECT_EQ(u32(kRecord + 16), 0u);
  EXPECT_EQ(u32(kRecord + 20), 0u);

  CallLog().clear();
  // The test sets no clear rectangles in the context, so the untiled start makes the single clear
  // of the null-pointer case.
  frame_start();
  EXPECT_EQ(names(), (std::vector<std::string>{"Clear"}));
  CallLog().clear();
  frame_end();
  const auto resolves = CallLog().records("Resolve");
  ASSERT_EQ(CallLog().size(), 1u);
  ASSERT_EQ(resolves.size(), 1u);
  EXPECT_EQ(resolves[0].args, (std::vector<uint64_t>{kDevice, 0, 0, kTexture, 0, 0, 0,
                                                     kRecord + 176, float_bits(1.0), 6, 0}));
}

TEST_F(FrameTargetTest, QueueBufferIsAllocatedOnceAndHalvedUntilItFits) {
  // The queue record holds the buffer address at 0, the capacity in words at 4 and the write
  // cursor at 8. The default of 0x20000 words is 512 KiB.
  constexpr uint32_t kQueue = 0x83106000;
  // Default size; a second set-up only rewinds the cursor.
  ctx.r3 = kQueue;
  ctx.r4 = 5;  // not read
  sub_827573D8(ctx, base);
  const uint32_t buffer = u32(kQueue);
  ASSERT_NE(buffer, 0u);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), buffer);
  EXPECT_EQ(u32(kQueue + 4), 0x20000u);
  EXPECT_EQ(u32(kQueue + 8), buffer);
  // The cursor is moved on by 400 bytes so that the rewind shows. The second set-up must keep the
  // same buffer, and it returns 0 where the first call returned the address.
  put_u32(kQueue + 8, buffer + 400);
  ctx.r3 = kQueue;
  sub_82757470(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u32(kQueue), buffer);
  EXPECT_EQ(u32(kQueue + 8), buffer);

  // A size beyond the heap: 2^30 words (asked as 0xFFFFFFFF bytes), then
  // halves until 2^25 words (128 MiB) can be had.
  ctx.r3 = kQueue + 16;
  ctx.r4 = 0x40000000;
  sub_82757470(ctx, base);
  EXPECT_NE(u32(kQueue + 16), 0u);
  EXPECT_EQ(u32(kQueue + 20), 0x02000000u);
  EXPECT_EQ(u32(kQueue + 24), u32(kQueue + 16));
}

TEST_F(FrameTargetTest, BaseClassDestructorRestoresTheTableAndFreesOnlyWhenAsked) {
  constexpr uint32_t kObject = 0x83107000;
  put_u32(kObject, 0x12345678);
  put_u32(kObject + 4, 42);
  ctx.r3 = kObject;
  // With 0 in r4 the object is not freed, which this block needs since it did not come from the
  // heap. Only the table pointer in its first word changes.
  ctx.r4 = 0;
  sub_82754B30(ctx, base);
  EXPECT_EQ(ctx.r3, kObject);
  EXPECT_EQ(u32(kObject), 0x823E96CCu);
  EXPECT_EQ(u32(kObject + 4), 42u);

  ctx.r3 = 32;
  sub_829A5078(ctx, base);
  const uint32_t heap_object = static_cast<uint32_t>(ctx.r3);
  // r3 still holds the new block from the allocation, so only the flag has to be set.
  ctx.r4 = 1;
  sub_82754B30(ctx, base);
  EXPECT_EQ(ctx.r3, heap_object);
  ctx.r3 = 32;
  sub_829A5078(ctx, base);
  // Nothing else is allocated in between, so getting the same address for the same size shows that
  // the block went back to the heap.
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), heap_object) << "the freed block is handed out again";
}

}  // namespace
}  // namespace velra::test
