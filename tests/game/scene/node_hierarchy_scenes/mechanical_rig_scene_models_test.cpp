// Class C's animated model slots: their set-up with the identity matrix by
// value and their words, and their draw for a view.
#include <bit>
#include <vector>

#include "scene/location_scenes/rig_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kSlots = 0x82E321C0;
constexpr uint32_t kSlotSize = 336;
constexpr uint32_t kAttachments = 0x83C4C6D0;

struct SetupCall {
  uint32_t slot, asset;
  Mat4 matrix;
  uint32_t words[3];
};
std::vector<SetupCall> g_setups;

TEST_F(RigTest, ClassCModelSetupGivesEachSlotTheIdentityAndItsWords) {
  g_setups.clear();
  fake(
      0x825A5678, +[](PPCContext& c, uint8_t* b) {
        // As the set-up reads its arguments: the matrix from r6, then the
        // words at the caller's +116, +124 and +132.
        SetupCall call{guest::r32(c.r3), guest::r32(c.r4), engine::matrix_argument(c, b, 3), {}};
        for (uint32_t i = 0; i < 3; ++i)
          call.words[i] = guest::load_u32(b, guest::r32(c.r1) + 116 + 8 * i);
        g_setups.push_back(call);
      });
  sub_825D5E40(ctx, base);

  // Row k is for slot k. All six rows differ, so words given to the wrong slot show up.
  const uint32_t words[6][3] = {{0, 0, 10}, {0, 0, 11}, {0, 0, 0}, {0, 0, 1}, {0, 1, 2}, {0, 0, 6}};
  ASSERT_EQ(g_setups.size(), 6u);
  for (uint32_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(g_setups[k].slot, kSlots + kSlotSize * k);
    EXPECT_EQ(g_setups[k].asset, 0x305u);
    expect_matrix(g_setups[k].matrix, ls::rig_identity(), "matrix");
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(g_setups[k].words[i], words[k][i]) << i;
  }
}

TEST_F(RigTest, ClassCModelDrawShowsFourSlotsThenTheLastOncePerAttachment) {
  struct Draw {
    uint32_t slot, view;
    float base_tag, draw_tag;
  };
  std::vector<Draw> draws;
  // The matrices are read during the call because slot 5 is drawn eight times with changing
  // matrices; afterwards memory holds only the last attachment's.
  fake(0x825A6F18, [&](PPCContext& c, uint8_t* b) {
    const uint32_t slot = guest::r32(c.r3);
    draws.push_back({slot, guest::r32(c.r4), guest::load_f32(b, slot + 0xA0 + 48),
                     guest::load_f32(b, slot + 0xE0 + 48)});
  });
  // The tag goes in the first element of the fourth row, byte 48 of a matrix, which is where the
  // draw recorder reads it.
  auto tagged = [](float tag) {
    Mat4 m = sample_parent();
    m.m[3][0] = tag;
    return m;
  };
  for (uint32_t k = 0; k < 6; ++k) {
    // Base matrices carry 0 to 5 and draw matrices -1, so a draw tag equal to k proves that the
    // base was copied before the draw.
    put_matrix(kSlots + kSlotSize * k + 0xA0, tagged(static_cast<float>(k)));
    put_matrix(kSlots + kSlotSize * k + 0xE0, tagged(-1));
  }
  for (uint32_t i = 0; i < 8; ++i) put_matrix(kAttachments + 64 * i, tagged(100.0f + i));

  ctx.r3 = 3;
  sub_825D66B8(ctx, base);

  // Four draws for slots 0 to 3 and eight of slot 5, one per 64-byte attachment matrix.
  ASSERT_EQ(draws.size(), 12u);
  for (uint32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(draws[k].slot, kSlots + kSlotSize * k);
    EXPECT_EQ(draws[k].view, 3u);
    EXPECT_EQ(draws[k].draw_tag, static_cast<float>(k)) << "the draw matrix is the base matrix";
    expect_matrix(matrix(kSlots + kSlotSize * k + 0xE0), tagged(static_cast<float>(k)), "copy");
  }
  for (uint32_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    // For the last slot both matrices come from the attachment: draw 4 + i carries 100 + i in
    // each, not the 5 put in its base matrix.
    const Draw& d = draws[4 + i];
    EXPECT_EQ(d.slot, kSlots + kSlotSize * 5);
    EXPECT_EQ(d.view, 3u);
    EXPECT_EQ(d.base_tag, 100.0f + i);
    EXPECT_EQ(d.draw_tag, 100.0f + i);
  }
  expect_matrix(matrix(kSlots + kSlotSize * 4 + 0xE0), tagged(-1), "slot 4 is not drawn");
}

}  // namespace
}  // namespace velra::test
