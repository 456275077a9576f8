// Key sequence players: a list fades each entry's value in over its frames
// and the previous one out, a header gives the starting values, an entry
// with frames 0 ends the list, surplus ticks carry over at other steps, and
// the output becomes a three-shape job through a key table.
#include <vector>

#include "render/model_instances/blend_slot_records_test.h"

namespace velra::test {
namespace {

// Plays lists of 8-byte entries through one player in guest memory and checks the values, weights
// and marks after each advance. start loads a list, advance moves the player by one update and
// leaves a mark when there is fresh output, and to_job turns that output into a shape job and
// clears the mark. The three calls share the player at kPlayer, so a list has to be started before
// it is advanced; the job test sets the output fields itself.
class KeySequenceTest : public BlendSlotRecordsTest {
 protected:
  static constexpr uint32_t kPlayer = kFixture;
  static constexpr uint32_t kList = kFixture + 0x100;
  static constexpr uint32_t kJob = kFixture + 0x200;
  static constexpr uint32_t kKeys = kFixture + 0x300;

  blend::KeySequencePlayer& player() { return guest::at<blend::KeySequencePlayer>(base, kPlayer); }
  void start(uint32_t list, uint32_t keep = 0) {
    ctx.r3 = kPlayer;
    ctx.r4 = list;
    ctx.r5 = keep;
    sub_824B2A80(ctx, base);
  }
  void advance() {
    ctx.r3 = kPlayer;
    sub_824B2AF0(ctx, base);
  }
  void to_job(int32_t pairs) {
    ctx.r3 = kPlayer;
    ctx.r4 = kJob;
    ctx.r5 = kKeys;
    ctx.r6 = static_cast<uint32_t>(pairs);
    sub_824B2C18(ctx, base);
  }
};

TEST_F(KeySequenceTest, EachEntryFadesInOverItsFramesPlusOneAndAZeroFrameEntryEndsTheList) {
  entry(kList, 1, 5, 0.5f);
  entry(kList + 8, 0, 5, 0.75f);
  entry(kList + 16, 7, 0, 0.25f);
  start(kList);
  EXPECT_EQ(player().value_a, 0);
  EXPECT_EQ(player().value_b, 0);
  EXPECT_EQ(static_cast<float>(player().level_a), 1.0f) << "no header: end constant";
  EXPECT_EQ(player().take, 1);
  struct Seen {
    int32_t a, b, mark, running;
  };
  std::vector<Seen> seen;
  float p = 0.0f;
  for (int k = 1; k <= 14; ++k) {
    advance();
    seen.push_back({player().value_a, player().value_b, player().mark, player().running});
    // Progress begins anew with the first advance of an entry: 5 frames take six advances, so the
    // second entry starts at the seventh.
    if (k == 1 || k == 7) p = 0.0f;
    if (k <= 12) {
      // Summed with fused additions and not computed as k / 6, because the exact comparison below
      // needs the same rounding. Six such additions need not land on 1, hence the clamp.
      p = guest::fma(1.0f / 6.0f, 1.0f, p);
      const float shown = p < 1.0f ? p : 1.0f;
      // The new value rises to its own entry's level while the old one falls from the level before
      // it: 1.0 at first, then the first entry's 0.5. Halfway through the second entry the weights
      // are about 0.375 and 0.25.
      const float level_a = k <= 6 ? 0.5f : 0.75f, level_b = k <= 6 ? 1.0f : 0.5f;
      EXPECT_EQ(static_cast<float>(player().weight_a), level_a * shown) << k;
      EXPECT_EQ(static_cast<float>(player().weight_b), level_b * (1.0f - shown)) << k;
    }
    // Clearing the mark makes a nonzero one after the next advance mean fresh output: 2 for a
    // value other than 0, 1 for value 0.
    player().mark = 0;
  }
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(seen[k].a, 1) << "value 1 over six advances";
    EXPECT_EQ(seen[k].b, 0);
    EXPECT_EQ(seen[k].mark, 2);
    EXPECT_EQ(seen[k + 6].a, 0) << "then value 0 over six";
    EXPECT_EQ(seen[k + 6].b, 1);
    EXPECT_EQ(seen[k + 6].mark, 1) << "value A 0 still marks an output";
  }
  EXPECT_EQ(seen[5].running, 0) << "the entry ends on its sixth advance";
  EXPECT_EQ(seen[11].running, 0);
  EXPECT_EQ(seen[12].mark, 0) << "the third entry is never played";
  EXPECT_EQ(seen[13].a, 0);
  EXPECT_EQ(player().take, 0);
  EXPECT_EQ(player().timer.finished, 1) << "stays raised while nothing follows";
}

TEST_F(KeySequenceTest, AHeaderGivesBothValuesAndKeepLeavesThem) {
  // The 0xFFFF in the frames makes this entry a header: its value and level go to both sides and
  // it is not played itself.
  entry(kList, 3, 0xFFFF, 0.5f);
  entry(kList + 8, 0, 2, 1.0f);
  entry(kList + 16, 0, 0, 1.0f);
  start(kList);
  EXPECT_EQ(player().value_a, 3);
  EXPECT_EQ(player().value_b, 3);
  EXPECT_EQ(static_cast<float>(player().level_b), 0.5f);
  EXPECT_EQ(player().next, kList + 8) << "playing begins after the header";
  advance();
  EXPECT_EQ(player().value_a, 0);
  EXPECT_EQ(player().value_b, 3);
  EXPECT_EQ(static_cast<float>(player().level_b), 0.5f);
  // The list now begins at a normal entry, so without keep both values would have been reset to 0.
  start(kList + 8, 1);
  EXPECT_EQ(player().value_a, 0) << "keep: values stay";
  EXPECT_EQ(player().value_b, 3);
  start(0);
  EXPECT_EQ(player().value_a, 0);
  EXPECT_EQ(static_cast<float>(player().level_a), 1.0f);
  EXPECT_EQ(player().take, 0) << "an empty list never runs";
}

TEST_F(KeySequenceTest, AFirstEntryOfZeroFramesAppliesAtOnce) {
  // Zero frames end a list only behind another entry. In first place the entry is played once, at
  // full progress, and nothing follows it.
  entry(kList, 4, 0, 0.5f);
  start(kList);
  advance();
  EXPECT_EQ(player().value_a, 4);
  EXPECT_EQ(static_cast<float>(player().weight_a), 0.5f) << "full progress";
  EXPECT_EQ(player().running, 0);
  EXPECT_EQ(player().next, 0u);
  advance();
  EXPECT_EQ(player().take, 0);
}

TEST_F(KeySequenceTest, AtOtherStepsTheNextEntryKeepsTheSurplusTicks) {
  put_f32(blend::kFrameStep, 0.5f);  // 15 ticks an advance
  entry(kList, 1, 1, 1.0f);          // 30 ticks
  entry(kList + 8, 2, 1, 1.0f);
  entry(kList + 16, 0, 0, 1.0f);
  start(kList);
  // The elapsed ticks go through 15 and 30 to 45. The entry ends on the third advance because that
  // one begins with its 30 ticks already used.
  for (int k = 0; k < 3; ++k) advance();  // ends on the advance that begins at 30
  ASSERT_EQ(player().running, 0);
  EXPECT_EQ(player().timer.elapsed, 45);
  advance();
  EXPECT_EQ(player().value_a, 2);
  // The clock is not restarted: the second entry adds its 30 ticks to the old duration, and 45 +
  // 15 gives 60 elapsed. The 15 surplus ticks thus count towards it.
  EXPECT_EQ(player().timer.duration, 60) << "extended";
  EXPECT_EQ(player().timer.elapsed, 60);
  // At step 1 an advance is worth 30 ticks, and the second entry starts its clock from 0, so it
  // stands at 30 after its first advance.
  put_f32(blend::kFrameStep, 1.0f);
  start(kList);
  for (int k = 0; k < 2; ++k) advance();  // ends on its second advance
  advance();
  EXPECT_EQ(player().value_a, 2);
  EXPECT_EQ(player().timer.duration, 30) << "at the normal step nothing carries over";
  EXPECT_EQ(player().timer.elapsed, 30);
}

TEST_F(KeySequenceTest, TheOutputBecomesAThreeShapeJobThroughTheKeyTable) {
  put_u32(kJob + 0, 0x83E10000);  // shape set
  put_u32(kJob + 4, 4);           // shapes
  put_u32(kJob + 76, 5);
  put_bytes(kKeys, {1, 3, 5, 9, 0xFE, 0xFF, 2, 1});
  // Keys and shapes are signed: key -2 finds shape -1, which passes as being below 4. A key
  // without a pair and a shape past the shape count both give shape 0.
  const struct {
    int32_t a, b, pairs, shape_a, shape_b;
  } rows[] = {
      {1, 5, 4, 3, 0},    // 9 is not below the 4 shapes
      {-2, 2, 4, -1, 1},  // negative keys and shapes pass
      {7, 1, 4, 0, 3},    // no pair for 7
      {1, 2, 0, 0, 0},    // no pairs
      {2, 1, 1, 0, 3},    // only the first pair
  };
  for (const auto& row : rows) {
    player().value_a = row.a;
    player().value_b = row.b;
    player().weight_a = 0.25f;
    player().weight_b = 0.5f;
    player().mark = 1;
    // Cleared for each row, so that the 3 expected below must come from this call.
    put_u32(kJob + 80, 0);
    to_job(row.pairs);
    EXPECT_EQ(s32(kJob + 12), row.shape_a) << row.a;
    EXPECT_EQ(s32(kJob + 16), row.shape_b) << row.b;
    EXPECT_EQ(s32(kJob + 20), 0);
    EXPECT_EQ(f32(kJob + 44), 0.25f);
    EXPECT_EQ(f32(kJob + 48), 0.5f);
    EXPECT_EQ(f32(kJob + 52), 0.25f) << "the weight left over";
    EXPECT_EQ(u32(kJob + 76), 0u);
    EXPECT_EQ(u32(kJob + 80), 3u);
    EXPECT_EQ(player().mark, 0);
  }
  // The last row has used up its mark, so this call must not write the job again.
  put_u32(kJob + 80, 0);
  to_job(4);
  EXPECT_EQ(u32(kJob + 80), 0u) << "no fresh output";
  player().mark = 2;
  put_u32(kJob + 0, 0);
  to_job(4);
  EXPECT_EQ(player().mark, 0) << "the mark is used up";
  EXPECT_EQ(u32(kJob + 80), 0u) << "a job without shape data is left alone";
}

}  // namespace
}  // namespace velra::test
