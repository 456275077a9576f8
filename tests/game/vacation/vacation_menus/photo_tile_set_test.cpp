// The slideshow's tile set: the two seeded shuffles that mix the photos
// with the fillers, the unload pass, the resource tile's unload step, the
// anchor table of its draw and the frame strip table.
#include <random>
#include <set>
#include <vector>

#include "slideshow_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSet = 0x82E53BE0;
constexpr uint32_t kFlags = kSet + 800;

// The integer in [0, n) that the generator's bounded front-end makes of y.
uint32_t draw_below(uint32_t y, uint32_t n) {
  const float t = static_cast<float>(y) * static_cast<float>(n);
  return static_cast<uint32_t>(std::ldexp(1.0f, -32) * t);
}

void reference_shuffle(std::mt19937& mt, std::vector<uint32_t>& list) {
  for (uint32_t i = 0; i + 1 < list.size(); ++i)
    std::swap(list[i], list[i + draw_below(mt(), static_cast<uint32_t>(list.size()) - i)]);
}

class PhotoTileSetTest : public SlideshowTest {
 protected:
  uint32_t tile(uint32_t p) const { return kSet + 24 * p; }
};

TEST_F(PhotoTileSetTest, BuildMixesEachPhotoOnceWithFillersInTheFollowingSlots) {
  for (uint32_t c : {0u, 5u, 27u}) {
    SCOPED_TRACE(c);
    put_u32(kFlags, 0);
    for (uint32_t v = 0; v < 27; ++v) {
      put_u32(0x82E71EB0 + 4 * v, 0x00530100 + v);
      put_u32(show::kTexturePointers + 4 * v, 0x83972670 + 52 * v);
    }
    put_u32(show::kSlotCursor, c);
    seed(1000 + c);
    std::mt19937 mt(1000 + c);
    std::vector<uint32_t> list(27);
    for (uint32_t p = 0; p < 27; ++p) list[p] = p;
    reference_shuffle(mt, list);
    for (uint32_t p = 0; p < c; ++p) list[p] = 27 + p;
    reference_shuffle(mt, list);

    ctx.r3 = kSet;
    sub_826C1460(ctx, base);
    EXPECT_EQ(u32(kSet + 780), c);
    EXPECT_EQ(u32(kFlags), 0x30u);
    std::set<uint32_t> photos;
    uint32_t m = c;
    for (uint32_t p = 0; p < 27; ++p) {
      SCOPED_TRACE(p);
      EXPECT_EQ(u32(kSet + 648 + 4 * p), tile(p));
      if (list[p] >= 27) {
        const uint32_t header = 0x83972670 + 52 * (list[p] - 27);
        EXPECT_EQ(u32(tile(p)), 0x823E724Cu);
        EXPECT_EQ(u32(tile(p) + 4), header);
        EXPECT_EQ(u32(tile(p) + 8), header);
        photos.insert(header);
      } else {
        EXPECT_EQ(u32(tile(p)), 0x823E7274u);
        EXPECT_EQ(u32(tile(p) + 4), 0x00530100 + list[p]);
        EXPECT_EQ(u32(tile(p) + 8), kArena + 0x14C0000 + 0x280000 * m);
        EXPECT_EQ(u32(tile(p) + 12), 0x280000u);
        ++m;
      }
    }
    EXPECT_EQ(photos.size(), c);
    EXPECT_EQ(m, 27u);
    // The 52 draws of the two shuffles, no more.
    sub_8273FA10(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), mt());
  }
}

TEST_F(PhotoTileSetTest, SecondBuildIsIgnoredAndAnEarlierLoadPassGetsItsEnd) {
  put_u32(kFlags, 0x2);
  put_u32(show::kSlotCursor, 0);
  seed(5);
  ctx.r3 = kSet;
  sub_826C1460(ctx, base);
  EXPECT_EQ(u32(kSet + 792), 28u);
  EXPECT_EQ(u32(kFlags), 0x32u);
  const auto first = bytes(kSet, 648);
  put_u32(show::kSlotCursor, 4);
  put_u32(kSet + 792, 0);
  ctx.r3 = kSet;
  sub_826C1460(ctx, base);
  EXPECT_EQ(bytes(kSet, 648), first);
  EXPECT_EQ(u32(kSet + 780), 0u);
  EXPECT_EQ(u32(kSet + 792), 0u);
}

// Objects answer "unloaded" from a set the test controls; a null tile
// pointer counts as finished.
TEST_F(PhotoTileSetTest, UnloadPassStopsAtTheFirstUnfinishedObject) {
  constexpr uint32_t kTable = 0x82F00000;
  std::vector<uint32_t> begun;
  std::set<uint32_t> done;
  fake(0x82500000, [&](PPCContext& c, uint8_t*) { begun.push_back(guest::r32(c.r3)); });
  fake(
      0x82500010, +[](PPCContext&, uint8_t*) {});
  fake(0x82500020, [&](PPCContext& c, uint8_t*) { c.r3 = done.count(guest::r32(c.r3)); });
  put_u32(kTable + 16, 0x82500000);
  put_u32(kTable + 20, 0x82500020);
  put_u32(kTable + 24, 0x82500010);
  put_u32(kSet + 756, kTable);
  for (uint32_t p = 0; p < 27; ++p) {
    put_u32(tile(p), kTable);
    if (p != 1) put_u32(kSet + 648 + 4 * p, tile(p));
  }
  put_u32(kSet + 784, 2);
  put_u32(kSet + 788, 0);
  put_u32(kSet + 792, 28);
  put_u32(kSet + 796, 1);
  done = {kSet + 756, tile(0)};
  ctx.r3 = kSet;
  sub_826C17A0(ctx, base);
  // The first object, tile 0 and the null pointer pass; tile 2 waits.
  EXPECT_EQ(u32(kSet + 788), 3u);
  EXPECT_EQ(begun, (std::vector<uint32_t>{kSet + 756, tile(0), tile(2)}));
  ctx.r3 = kSet;
  sub_826C17A0(ctx, base);
  EXPECT_EQ(u32(kSet + 788), 3u);
  EXPECT_EQ(begun.size(), 3u);  // begun once
  for (uint32_t p = 2; p < 27; ++p) done.insert(tile(p));
  ctx.r3 = kSet;
  sub_826C17A0(ctx, base);
  EXPECT_EQ(u32(kSet + 788), 28u);
  EXPECT_EQ(u32(kFlags) & 0x100, 0x100u);
}

// A pass end beyond the 28 objects does not walk past the tile pointers.
TEST_F(PhotoTileSetTest, UnloadPassEndsAtTheLastObject) {
  put_u32(kSet + 788, 1);
  put_u32(kSet + 792, 0xFFFFFFFF);
  ctx.r3 = kSet;
  sub_826C17A0(ctx, base);
  EXPECT_EQ(u32(kSet + 788), 28u);
  EXPECT_EQ(u32(kFlags), 0x100u);
}

TEST_F(PhotoTileSetTest, ResourceTileUnloadWaitsForAnOutstandingLoad) {
  struct Case {
    uint32_t flags, expected;
  };
  // Loaded: unloaded at once (+0x30). Never issued: released at once
  // (+0x36). Issued, still loading: waits. Not asked to unload: nothing.
  const Case cases[] = {{0x0F, 0x3F}, {0x09, 0x3F}, {0x08, 0x3E},
                        {0x0B, 0x0B}, {0x05, 0x05}, {0x01, 0x01}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    put_u32(tile(0) + 4, 0x00070003);
    put_u32(tile(0) + 20, c.flags);
    ctx.r3 = tile(0);
    sub_826C0CD8(ctx, base);
    EXPECT_EQ(u32(tile(0) + 20), c.expected);
  }
  put_u32(tile(0) + 20, 0x4);
  ctx.r3 = tile(0);
  sub_826C0CA0(ctx, base);
  EXPECT_EQ(u32(tile(0) + 20), 0xCu);
  for (uint32_t word : {0u, 0x83972670u}) {
    put_u32(tile(1) + 4, word);
    ctx.r3 = tile(1);
    sub_826C0480(ctx, base);
    EXPECT_EQ(ctx.r3, word == 0 ? 1u : 0u);
  }
}

// Sprite records of group 0x53 with their extents; the table runs from
// the start offset, adding each extent and the spacing.
TEST_F(PhotoTileSetTest, FrameStripRunsOverTheSpriteExtents) {
  constexpr uint32_t kRecords = 0x82F10000, kTable = 0x83973BF0;
  put_u32(0x82C04090 + 4 * 0x53, kRecords);
  put_f32(0x822895C4, 10.5f);
  put_f32(0x83986CB4, 0.25f);
  put_u32(kTable + 76, 0xDEADBEEF);
  float expected = 10.5f;
  for (uint32_t j = 0; j < 18; ++j) {
    put_u16(kRecords + 12 * j + 2, static_cast<uint16_t>(-3 + static_cast<int>(j)));
    put_u16(kRecords + 12 * j + 6, static_cast<uint16_t>(20 + 2 * j));
  }
  ctx.r3 = kTable;
  sub_826C2940(ctx, base);
  EXPECT_EQ(f32(kTable), 10.5f);
  for (uint32_t j = 1; j <= 18; ++j) {
    expected = expected + static_cast<float>(23 + static_cast<int>(j - 1)) + 0.25f;
    EXPECT_EQ(f32(kTable + 4 * j), expected) << j;
  }
  EXPECT_EQ(f32(kTable + 76), expected);
}

// The draw's primitive record, read back from the routine's frame: the
// anchor code decides both offsets.
TEST_F(PhotoTileSetTest, AnchorCodesOffsetByTheirTableRow) {
  constexpr uint32_t kTable = 0x82F00000;
  fake(
      0x82500000, +[](PPCContext& c, uint8_t*) { c.r3 = 1; });
  put_u32(kTable + 12, 0x82500000);
  put_u32(tile(0), kTable);
  put_u32(tile(0) + 4, 0x00060002);
  put_f32(0x821CE398, 0.5f);
  put_f32(0x823E9434, 0.125f);  // the zero float, told apart from no offset
  put_u32(0x82C04090 + 4 * 6, 0x82F20000);
  put_u32(0x82C04090 + 4 * 9, 0x82F30000);
  put_u32(0x82F20000 + 24 + 8, 0x00040001);  // tile's own sprite: slot 4, entry 1
  put_u32(0x82F20000 + 24, 0x11112222);
  put_u32(0x82F20000 + 28, 0x33334444);
  put_u32(0x82F30000 + 36 + 8, 0x00050000);  // the sprite code's: slot 5, entry 0
  put_u32(0x82BFC920 + 16, 0x82F40000);
  put_u32(0x82BFC920 + 20, 0x82F50000);
  put_u32(0x82F40000 + 8, 0xBBBB0001);
  put_u32(0x82F50000, 0xAAAA0002);
  struct Case {
    uint8_t code;
    float dx, dy;
  };
  constexpr float z = 0.125f;
  const Case cases[] = {{0x50, 40.0f, 15.0f},  {0x41, z, z},          {0xB0, z, z},
                        {0x00, z, z},          {0x20, z, -30.0f},     {0x90, -80.0f, 15.0f},
                        {0x60, 40.0f, -30.0f}, {0xA0, -80.0f, -30.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    const uint32_t sp = guest::r32(ctx.r1);
    put_u32(sp + 92, 0xFF102030);
    ctx.r3 = tile(0);
    ctx.r4 = 0x00090003;
    ctx.r5 = 7;
    ctx.r8 = 9;
    ctx.r9 = 0x100 | c.code;
    ctx.f1 = 100.0;
    ctx.f2 = 200.0;
    ctx.f3 = 80.0;
    ctx.f4 = 30.0;
    sub_826C0DA0(ctx, base);
    const uint32_t record = sp - show::kTileDrawFrame + show::kTileDrawRecord;
    EXPECT_EQ(f32(record), 100.0f + c.dx);
    EXPECT_EQ(f32(record + 4), 200.0f + c.dy);
    EXPECT_EQ(f32(record + 8), 80.0f);
    EXPECT_EQ(u8(record + 16), 9u);
    EXPECT_EQ(u8(record + 17), 7u);
    EXPECT_EQ(u32(record + 20), 0xBBBB0001u);
    EXPECT_EQ(u32(record + 24), 0xAAAA0002u);
    EXPECT_EQ(u32(record + 28), 0x00090003u);
    EXPECT_EQ(u32(record + 32), 0x11112222u);
    EXPECT_EQ(u32(record + 36), 0x33334444u);
    EXPECT_EQ(u32(record + 44), 0xFF102030u);
  }
}

}  // namespace
}  // namespace velra::test
