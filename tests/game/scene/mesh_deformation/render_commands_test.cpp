// The short render commands of the deformed-mesh draw: which codes each
// handler takes, the list end, and the part entries a part draw queues, over
// the scene draw object fixture's model (its cell is the current draw
// object handle) and scratch ring.
#include <set>
#include <vector>

#include "scene/mesh_deformation/deform_render_test.h"

namespace velra::test {
namespace {

class DeformRenderCommandsTest : public DeformRenderTest {};

TEST_F(DeformRenderCommandsTest, EachHandlerAnswersOneOnlyForItsCodes) {
  struct Case {
    const char* what;
    PPCFunc* handler;
    std::set<uint8_t> codes, ends;
  } cases[] = {
      {"list of code 1", sub_8248D340, {1, 0x90, 0x91}, {1}},
      {"list of code 2", sub_8248D458, {2, 0x90}, {2}},
      {"list of code 3", sub_8248D488, {3, 0x90}, {3}},
      {"list of code 4", sub_8248D4B8, {4, 0x90}, {4}},
      {"matrix slots", sub_8248CEC8, {1, 2, 3, 4, 0x90, 0x91, 0xD4}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t code = 0; code < 256; ++code) {
      SCOPED_TRACE(code);
      restart_ring();
      put_u32(0x833A16D8, 7);
      EXPECT_EQ(run(c.handler, static_cast<uint8_t>(code), 2, 0), c.codes.count(code) ? 1u : 0u);
      EXPECT_EQ(u32(0x833A16D8), c.ends.count(code) ? 0u : 7u);
    }
  }
}

TEST_F(DeformRenderCommandsTest, OnlyThePartDrawsOfListOneQueueEntries) {
  struct Case {
    const char* what;
    PPCFunc* handler;
    uint8_t code, a;
    size_t part_entries;
  } cases[] = {
      {"code 0x90 of list 1 queues the part", sub_8248D340, 0x90, 2, 1},
      {"parts 16 and 17 draw at once", sub_8248D340, 0x90, 16, 0},
      {"code 0x90 of list 2 draws nothing", sub_8248D458, 0x90, 2, 0},
      {"code 0x90 of list 3 draws nothing", sub_8248D488, 0x90, 2, 0},
      {"code 0x90 of list 4 draws at once", sub_8248D4B8, 0x90, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart_ring();
    EXPECT_EQ(run(c.handler, c.code, c.a, 0), 1u);
    EXPECT_EQ(entries_of(0x822A78C4).size(), c.part_entries);
  }
}

TEST_F(DeformRenderCommandsTest, PartEntryCarriesThePartAndTheFadeEntryFollowsIt) {
  struct Case {
    const char* what;
    uint8_t part;
    float fade;
    uint32_t want_part;
    bool fade_entry;
  } cases[] = {
      {"plain part", 0, 0.0f, kDrawRecord, false},
      {"fading part", 0, 0.5f, kDrawRecord, true},
      // A part the model does not have queues nothing (its draw would get a
      // part description of 0).
      {"part number equal to the first section's count", 1, 0.0f, 0, false},
      {"a fade that is not a number", 0, std::nanf(""), kDrawRecord, true},
  };
  // The second section and the instance lists hold two parts, so part 1
  // still has a description and an instance.
  put_u32(kData + 0x200 + 32, 2);
  put_u32(kShapeEntries + 4, kShapeRecord);
  put_u32(kModel + 80 + 8, kPartLists + 32);
  put_u32(kPartLists + 16 + 4, kMatrixRecords + 144);
  put_u32(kPartLists + 16 + 8, kMatrixRecords + 288);
  put_u8(kMatrixRecords + 144 + 128, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart_ring();
    put_f32(0x833A10CC, c.fade);
    ctx.r3 = 9;
    ctx.r4 = c.part;
    sub_8248C888(ctx, base);
    const auto parts = entries_of(0x822A78C4);
    if (c.want_part == 0) {
      EXPECT_TRUE(parts.empty());
      EXPECT_TRUE(entries_of(0x822A78E8).empty());
      continue;
    }
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(u32(parts[0] + 8), c.want_part);
    EXPECT_EQ(u32(parts[0] + 16), 0x5150u);
    const auto fades = entries_of(0x822A78E8);
    ASSERT_EQ(fades.size(), c.fade_entry ? 1u : 0u);
    if (c.fade_entry) {
      EXPECT_EQ(u32(parts[0] + 4), fades[0]) << "the fade entry follows the head";
      EXPECT_EQ(u32(fades[0] + 8), u32(0x833A10CC));
    }
  }
}

TEST_F(DeformRenderCommandsTest, KindTableAndOperandCounts) {
  const uint32_t offsets[16] = {128, 0,   128, 448, 512, 256, 128, 384,
                                0,   832, 896, 640, 128, 768, 0,   128};
  for (uint32_t kind = 0; kind < 16; ++kind) {
    SCOPED_TRACE(kind);
    ctx.r3 = kind;
    sub_8248C0C8(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kMatrixTable + offsets[kind]);
    ctx.r3 = kind;
    sub_8248C218(ctx, base);
    const bool three = kind == 4 || kind == 7 || kind == 10 || kind == 13;
    EXPECT_EQ(ctx.r3, three ? 3u : 2u);
  }
  ctx.r3 = 200;
  sub_8248C0C8(ctx, base);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kMatrixTable + 128);
}

}  // namespace
}  // namespace velra::test
