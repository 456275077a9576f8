// Slot preparation: once per present counter, the frame matrix pool reset,
// the hand-off record, the hold of dirty bits, variant visibility and links.
#include "model_slots_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kPresent = 0x834A391C;
// The preparation stores the present counter here. A difference between the two means a new frame,
// and only then is the matrix pool emptied.
constexpr uint32_t kLastPresent = 0x83DC89D4;
constexpr uint32_t kPoolCount = 0x8398402C;
constexpr uint32_t kPause = 0x833B74B1;

// Every test starts on a new frame, 41 after 40, with an empty hand-off queue and a pool count of
// 17, so that a reset to 0 can be seen.
class SlotPreparationTest : public ModelSlotTest {
 protected:
  void SetUp() override {
    ModelSlotTest::SetUp();
    // 0xFFFFFFFF in the first word marks a queue entry as free.
    for (uint32_t i = 0; i < slots::kHandOffEntries; ++i)
      put_u32(slots::kHandOffQueue + 20 * i, 0xFFFFFFFF);
    put_u32(kPresent, 41);
    put_u32(kLastPresent, 40);
    put_u32(kPoolCount, 17);
  }

  // The model words in r8 and r9 decide whether the slot is prepared at all: one of the two is
  // enough, and with both zero it is skipped.
  void prepare(uint32_t n, uint32_t c = 1, uint32_t model = 0x4A000000, uint32_t second = 0) {
    ctx.r3 = n;
    ctx.r4 = c;
    ctx.r5 = 0;
    ctx.r6 = n;
    ctx.r7 = 0;
    ctx.r8 = model;
    ctx.r9 = second;
    ctx.r10 = 0x20;
    sub_82473BA0(ctx, base);
  }

  // A queue entry is five words. Word 1 is the slot number, word 2 the dirty bits and word 4 the
  // current buffer's word.
  uint32_t entry(uint32_t i, uint32_t word) const {
    return u32(slots::kHandOffQueue + 20 * i + 4 * word);
  }
};

// Three calls show the order of the checks: a full preparation, a repeat under the same counter
// that changes nothing, and a new frame whose slot has no model data.
TEST_F(SlotPreparationTest, OncePerPresentCounterWithTheHandOffAndStampLast) {
  slot(2).dirty = 0x0102;
  prepare(2);
  EXPECT_EQ(u32(kLastPresent), 41u);
  EXPECT_EQ(u32(kPoolCount), 0u);
  const auto& s = slot(2);
  EXPECT_EQ(uint32_t{s.frame_stamp}, 41u);
  EXPECT_EQ(s.character, 1);
  EXPECT_EQ(s.character_bit0, 1);
  EXPECT_EQ(uint32_t{s.draw_word}, 0x20u);
  EXPECT_EQ(uint32_t{s.bone_matrices}, slot_address(2) + 49296);
  // Outside a pause the buffer word is forced to 1 before the hand-off copies it, so entry word 4
  // below is 1 too.
  EXPECT_EQ(uint32_t{s.buffer_words[0]}, 1u);
  EXPECT_EQ(entry(0, 0), 1u);
  EXPECT_EQ(entry(0, 1), 2u);
  EXPECT_EQ(entry(0, 2), 0x0102u);
  EXPECT_EQ(entry(0, 3), 0u);
  EXPECT_EQ(entry(0, 4), 1u);
  EXPECT_EQ(entry(1, 0), 0xFFFFFFFFu);

  put_u32(kPoolCount, 5);
  // A second full run would store 0x20 here again, so the zero that stays shows the early return.
  slot(2).draw_word = 0;
  prepare(2);
  EXPECT_EQ(uint32_t{slot(2).draw_word}, 0u) << "prepared already in this frame";
  EXPECT_EQ(entry(1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kPoolCount), 5u) << "the pool is emptied once per frame";

  put_u32(kPresent, 42);
  // The pool is emptied before the model words are checked. The skipped slot gets neither a stamp
  // nor a queue entry.
  prepare(3, 1, 0, 0);
  EXPECT_EQ(u32(kPoolCount), 0u) << "even when the slot is then skipped";
  EXPECT_EQ(uint32_t{slot(3).frame_stamp}, 0u);
  EXPECT_EQ(entry(1, 0), 0xFFFFFFFFu);
}

// Every entry is taken, so the record has nowhere to go. The stamp must still be written, because
// the frame update ignores a slot whose stamp is not the present counter.
TEST_F(SlotPreparationTest, FullQueueDropsTheRecordButStampsTheSlot) {
  for (uint32_t i = 0; i < slots::kHandOffEntries; ++i) put_u32(slots::kHandOffQueue + 20 * i, 3);
  prepare(5, 2, 0, 0x4A000000);
  EXPECT_EQ(uint32_t{slot(5).frame_stamp}, 41u);
  for (uint32_t i = 0; i < slots::kHandOffEntries; ++i) EXPECT_EQ(entry(i, 1), 0u) << i;
}

// Only the low byte is held: of 0x0381 the 0x81 is kept and 0x03 is not. The next preparation
// outside the pause merges it into the dirty bits and empties the hold, so the bits come back
// once.
TEST_F(SlotPreparationTest, PauseHoldsLowDirtyBitsUntilTheNextPreparation) {
  put_u8(kPause, 1);
  slot(1).dirty = 0x0381;
  prepare(1);
  EXPECT_EQ(slot(1).held_dirty, 0x81);
  EXPECT_EQ(uint32_t{slot(1).hold}, 1u);
  EXPECT_EQ(uint32_t{slot(1).buffer_words[0]}, 0u) << "not forced to 1 during the hold";
  slot(1).dirty = 0;  // the frame update acted on them
  put_u8(kPause, 0);
  // The counter has to move on as well, since a slot already stamped with 41 would return before
  // the merge.
  put_u32(kPresent, 42);
  prepare(1);
  EXPECT_EQ(uint16_t{slot(1).dirty}, 0x0081);
  EXPECT_EQ(slot(1).held_dirty, 0);
}

// The current buffer's per-buffer word goes into the hand-off and the other
// buffer's is cleared (the pause keeps both from being forced to 1). An index
// other than 0 or 1 names no buffer: nothing around the two words is cleared
// (the index word before them, the model data before that) and the hand-off
// carries 0.
TEST_F(SlotPreparationTest, OnlyBuffersZeroAndOneAreClearedOrHandedOff) {
  constexpr uint32_t kIndexWord = 0x40320000;
  // Each row gives the index, the two buffer words expected afterwards and the word expected in
  // the hand-off.
  const struct {
    uint32_t index;
    uint32_t words[2];
    uint32_t handed;
  } rows[] = {{0, {0x11, 0}, 0x11},
              {1, {0, 0x22}, 0x22},
              {2, {0x11, 0x22}, 0},
              {3, {0x11, 0x22}, 0},
              {0xFFFFFFFF, {0x11, 0x22}, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.index);
    // The previous row left slot 6 stamped with 41 and queue entry 0 in use. Without a fresh start
    // this row's preparation would return early.
    SetUp();
    put_u8(kPause, 1);
    auto& s = slot(6);
    s.buffer_index_word = kIndexWord;
    put_u32(kIndexWord, row.index);
    s.buffer_words[0] = 0x11;
    s.buffer_words[1] = 0x22;
    prepare(6, 1, 0x4A000000, 0x4B000000);
    EXPECT_EQ(uint32_t{s.buffer_words[0]}, row.words[0]);
    EXPECT_EQ(uint32_t{s.buffer_words[1]}, row.words[1]);
    EXPECT_EQ(uint32_t{s.buffer_index_word}, kIndexWord);
    EXPECT_EQ(uint32_t{s.model_data[1]}, 0x4B000000u);
    EXPECT_EQ(entry(0, 1), 6u);
    EXPECT_EQ(entry(0, 4), row.handed);
  }
}

// The requested variant, 3, drives two separate steps: a part's own table sets whether it is
// hidden, and each link with a value for that variant sets up the record it names.
TEST_F(SlotPreparationTest, VariantPicksPartVisibilityAndAppliesLinks) {
  put_u32(0x833B7320, 3);  // requested variant of first body slot 0
  auto& s = slot(0);
  s.part_count = 1;
  const uint32_t table = kDescriptions + 0x800;
  // The table is pairs of variant and hidden flag. Variant 3 appears twice, with 1 and then 0, so
  // the result tells which pair was used.
  const uint32_t pairs[] = {0xFFFFFFFF, 0, 3, 1, 3, 0};
  for (int i = 0; i < 6; ++i) put_u32(table + 4 * i, pairs[i]);
  s.parts[0].variant_table = table;
  s.parts[0].variant_words = 5;
  s.link_count = 2;
  s.links[0].type = 1;
  // The link names part 1, beyond the part count of 1, so what that part holds afterwards comes
  // from the link alone.
  s.links[0].index = 1;
  s.links[0].model_index = 1;
  for (auto& v : s.links[0].values) v = 0xFFFFFFFF;
  // Value 3 is the one picked. Its description has 4 nodes, which is the node count expected in
  // part 1.
  s.links[0].values[3] = part_description(0, 4);
  s.links[1].type = 1;
  s.links[1].index = 2;
  // With 0xFFFFFFFF for every variant this link changes nothing, so part 2 keeps its zero owner.
  for (auto& v : s.links[1].values) v = 0xFFFFFFFF;
  prepare(0, 0);
  EXPECT_EQ(s.requested_variant, 3);
  EXPECT_EQ(uint32_t{s.parts[0].hidden}, 1u) << "the first pair of the variant";
  EXPECT_EQ(s.parts[1].node_count, 4);
  EXPECT_EQ(uint32_t{s.parts[1].owner}, slot_address(0));
  EXPECT_EQ(uint32_t{s.parts[1].model_index}, 1u);
  EXPECT_EQ(uint32_t{s.parts[2].owner}, 0u) << "no value for the variant: untouched";
  // The frame update copies the requested variant here, so until it runs the two differ, 3 against
  // 0.
  EXPECT_EQ(s.variant, 0) << "left to the frame update";
}

}  // namespace
}  // namespace velra::test
