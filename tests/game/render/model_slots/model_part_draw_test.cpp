// Model part draw: the queued draw's command list and frame matrix pool, the
// layered asset set's state command and later-pass record, the draw word's
// immediate variants and the effect draw's fade below the level.
#include "model_part_draw_test.h"

namespace velra::test {
namespace {

TEST_F(ModelPartDrawTest, QueuedDrawPutsTheMatrixInThePoolAndOneDrawCommandInTheList) {
  put_u32(kPoolCount, 7);
  draw(2, 0, world(3));
  ASSERT_EQ(queued.size(), 1u);
  const auto& command = guest::at<slots::DrawCommand>(base, queued[0]);
  EXPECT_EQ(uint32_t{command.table}, slots::kDrawCommandTable);
  EXPECT_EQ(uint32_t{command.next}, 0u);
  EXPECT_EQ(uint32_t{command.mesh}, kMesh + 0x200);
  EXPECT_EQ(uint32_t{command.matrix}, kPool + 64 * 7);
  EXPECT_EQ(matrix(kPool + 64 * 7), world(3));
  EXPECT_EQ(u32(kPoolCount), 8u);
  EXPECT_EQ(u32(kLayerEntries), 0u);  // an unknown model is not in the layered set

  // A mesh index outside the directory still queues, without a mesh record.
  draw(kMeshCount, 0, world(0));
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(u32(queued[1] + 8), 0u);
}

// The asset id comes from the first loaded request record that holds the
// model; only the twenty layered ids add the state command and the record.
TEST_F(ModelPartDrawTest, LayeredAssetsAddTheStateCommandRightAfterTheDraw) {
  struct Case {
    uint8_t state;
    uint16_t id;
    bool holds_model;
    bool layered;
  };
  const Case cases[] = {
      {0xFF, 47, true, true},      // a layered id
      {0xFF, 294, true, true},     // the last of the set
      {0xFF, 48, true, false},     // not in the set
      {0x01, 47, true, false},     // not loaded
      {0xFF, 47, false, false},    // another model
      {0xFF, 0xFFFF, true, false}  // no asset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    queued.clear();
    put_u32(kLayerEntries, 0);
    put_u32(kRequestCount, 3);
    put_u8(kRequests + 20 * 2, c.state);
    put_u16(kRequests + 20 * 2 + 4, c.id);
    put_u32(kRequestModels + 4 * 2, c.holds_model ? kModel : kModel + 4);
    draw(1, 0, world(0));
    ASSERT_EQ(queued.size(), 1u);
    const uint32_t next = u32(queued[0] + 4);
    EXPECT_EQ(u32(kLayerEntries), c.layered ? 1u : 0u);
    if (!c.layered) {
      EXPECT_EQ(next, 0u);
      continue;
    }
    ASSERT_NE(next, 0u);
    const auto& state = guest::at<slots::StateCommand>(base, next);
    EXPECT_EQ(uint32_t{state.table}, slots::kStateCommandTable);
    EXPECT_EQ(uint32_t{state.next}, 0u);
    EXPECT_EQ(
        (std::vector<uint32_t>{state.words[0], state.words[1], state.words[2], state.words[3]}),
        (std::vector<uint32_t>{17, 1, 0, 1}));
  }
}

TEST_F(ModelPartDrawTest, EveryIdOfTheLayeredSetAddsTheStateCommand) {
  const uint16_t ids[] = {7,   47,  79,  80,  81,  82,  105, 106, 107, 108,
                          109, 113, 145, 183, 215, 245, 285, 292, 293, 294};
  put_u32(kRequestCount, 1);
  put_u8(kRequests, 0xFF);
  put_u32(kRequestModels, kModel);
  for (uint16_t id : ids) {
    SCOPED_TRACE(id);
    queued.clear();
    put_u16(kRequests + 4, id);
    draw(0, 0, world(0));
    ASSERT_EQ(queued.size(), 1u);
    const uint32_t next = u32(queued[0] + 4);
    ASSERT_NE(next, 0u);
    EXPECT_EQ(u32(next), slots::kStateCommandTable);
  }
  EXPECT_EQ(u32(kLayerEntries), 20u);
}

TEST_F(ModelPartDrawTest, ClassesOneToThreeQueueNothing) {
  put_u32(kPoolCount, 3);
  for (uint32_t c = 1; c <= 3; ++c) draw((c << 11) | 1, 0, world(0));
  EXPECT_TRUE(queued.empty());
  EXPECT_EQ(u32(kPoolCount), 3u);
  EXPECT_EQ(u32(kRing + 8), kRingStorage);  // nothing taken from the ring
  // Bits 13 to 15 of the selector are not the class.
  draw(0xE001, 0, world(0));
  EXPECT_EQ(queued.size(), 1u);
}

TEST_F(ModelPartDrawTest, TheTwoHundredFiftySeventhDrawReusesSlot255) {
  for (uint32_t i = 0; i < 256; ++i) draw(0, 0, world(static_cast<float>(i)));
  EXPECT_EQ(u32(kPoolCount), 255u);
  draw(0, 0, world(1000));
  ASSERT_EQ(queued.size(), 257u);
  EXPECT_EQ(u32(queued[254] + 12), kPool + 64 * 254);
  EXPECT_EQ(u32(queued[255] + 12), kPool + 64 * 255);
  EXPECT_EQ(u32(queued[256] + 12), kPool + 64 * 255);
  EXPECT_EQ(matrix(kPool + 64 * 255), world(1000));
  EXPECT_EQ(matrix(kPool + 64 * 254), world(254));
  EXPECT_EQ(u32(kPoolCount), 255u);
}

// Word 2 draws at once into the preview target, word 3 takes the effect
// draw (bit 0 wins over bit 1), word 4 draws nothing. None of them queues.
TEST_F(ModelPartDrawTest, DrawWordsTwoThreeAndFour) {
  struct Case {
    uint32_t word;
    size_t draws;
    bool effect_constant;
  };
  const Case cases[] = {{2, 1, false}, {3, 1, true}, {4, 0, false}};
  put_batches(1, 1);
  put_f32(kNode + 0x100 + 96 + 4, 20.0f);  // above the level
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    platform::d3d::CallLog().clear();
    guest::fill_guest(base, kEffectConstant, 0, 16);
    draw(1, c.word, world(0));
    EXPECT_EQ(draws(), c.draws);
    EXPECT_EQ(f32(kEffectConstant), c.effect_constant ? float{kLevel} : 0.0f);
    EXPECT_EQ(f32(kEffectConstant + 8), c.effect_constant ? 7.0f : 0.0f);
  }
  EXPECT_TRUE(queued.empty());
  EXPECT_EQ(u32(kPoolCount), 0u);
}

// The reference point's height through the world matrix against the level
// L = 10 and depth Dp = 4: at or above L at once; from L - Dp up, queued with
// the fade 1 - (L - y) / Dp; below, queued with K0.
TEST_F(ModelPartDrawTest, EffectDrawFadesBelowTheLevel) {
  struct Case {
    float y;
    bool immediate;
    float fade;
  };
  const Case cases[] = {
      {10.0f, true, 0},  // y = L
      {9.0f, false, 0.75f},
      {6.0f, false, 0.0f},     // y = L - Dp: t = 1
      {5.5f, false, 0.125f},   // below: K0
      {-40.0f, false, 0.125f}  // far below
  };
  put_batches(0, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    queued.clear();
    platform::d3d::CallLog().clear();
    put_f32(kNode + 96 + 4, c.y - 2.0f);  // the matrix lifts it by 2
    draw(0, 1, world(2.0f));
    EXPECT_EQ(draws(), c.immediate ? 1u : 0u);
    if (c.immediate) {
      EXPECT_TRUE(queued.empty());
      continue;
    }
    ASSERT_EQ(queued.size(), 1u);
    const uint32_t fade = u32(queued[0] + 4);
    ASSERT_NE(fade, 0u);
    EXPECT_EQ(u32(fade), slots::kFadeCommandTable);
    EXPECT_EQ(f32(fade + 8), c.fade);
    EXPECT_EQ(matrix(u32(queued[0] + 12)), world(2.0f));
  }
}

TEST_F(ModelPartDrawTest, EffectDrawIgnoresTheClassAndAMeshWithoutBatchesOnlySetsTheShaderMode) {
  put_f32(kNode + 0x300 + 96 + 4, 8.0f);
  draw((3 << 11) | 3, 1, world(0));  // class 3, fading: still queued
  EXPECT_EQ(queued.size(), 1u);

  put_u32(kMesh + 56, 2);
  put_f32(kNode + 96 + 4, 50.0f);
  draw(0, 1, world(0));
  EXPECT_EQ(u32(0x83DC5D40 + 2536), 2u);
  EXPECT_EQ(draws(), 0u);
}

TEST_F(ModelPartDrawTest, BooleanConstantOneIsWrittenOnlyWhenItChanges) {
  put_batches(0, 2, 1);
  draw(0, 2, world(0));
  EXPECT_EQ(draws(), 2u);
  size_t writes = 0;
  for (const auto& r : platform::d3d::CallLog().records("SetVertexShaderConstantB"))
    if (r.args.size() >= 2 && r.args[1] == 1) ++writes;
  EXPECT_EQ(writes, 1u);
  EXPECT_EQ(u32(0x83DC5D40 + 2528), 1u);
}

// With opacity: the queued draw carries a fade of a below the unit factor;
// a flagged draw word draws only for classes 2 and 3.
TEST_F(ModelPartDrawTest, OpacityFoldsIntoTheQueuedDrawAndGatesFlaggedDraws) {
  draw(1, 0, world(0), true, 0.5f);
  auto& draw_command = guest::at<slots::DrawCommand>(base, kFirstNode);
  EXPECT_EQ(uint32_t{draw_command.table}, slots::kDrawCommandTable);
  const uint32_t fade = draw_command.next;
  ASSERT_NE(fade, 0u);
  EXPECT_EQ(u32(fade), slots::kFadeCommandTable);
  EXPECT_EQ(f32(fade + 8), 0.5f);
  EXPECT_EQ(u32(kPoolCount), 1u);

  const uint32_t ring_next = u32(kRing + 8);
  draw(1, 0, world(0), true, 1.0f);
  EXPECT_EQ(u32(ring_next + 16 + 4), 0u);  // no fade command
  EXPECT_EQ(u32(kPoolCount), 2u);

  put_batches(1, 1);
  draw(1, 2, world(0), true, 1.0f);  // class 0: not drawn
  EXPECT_EQ(draws(), 0u);
  draw((2 << 11) | 1, 2, world(0), true, 1.0f);
  EXPECT_EQ(draws(), 1u);

  // The effect draw above the level: fade a, queued below the unit factor.
  put_f32(kNode + 0x100 + 96 + 4, 20.0f);
  const uint32_t before = u32(kRing + 8);
  draw((2 << 11) | 1, 1, world(0), true, 0.25f);
  EXPECT_EQ(draws(), 1u);
  EXPECT_EQ(u32(before + 16), slots::kDrawCommandTable);
  EXPECT_EQ(f32(u32(before + 16 + 4) + 8), 0.25f);
}

}  // namespace
}  // namespace velra::test
