// The input sync's routines on its block: reset, arrival masks, next-frame
// test, recording, sending and delivering samples, pending bits.
#include <cstring>

#include "input_sync_fixture.h"

namespace velra::test {
namespace {

using game::online::kInputSyncBlock;
using game::online::kPeerTable;

constexpr uint32_t kList = 0x83E45000;     // 3 entries, count at +12
constexpr uint32_t kResults = 0x83E45100;  // result word pointers
constexpr uint32_t kAnalog = 0x83E45200;
constexpr uint32_t kCallback = 0x82A71000;

TEST_F(InputSyncTest, ResetClearsTheSyncButKeepsCountFinishedIdAndCallbacks) {
  for (uint32_t i = 0; i < sizeof(game::online::InputSyncBlock); ++i)
    put_u8(kInputSyncBlock + i, 0x5A);
  sub_8251C958(ctx, base);
  auto& s = sync();
  EXPECT_EQ(s.state.get(), 0u);
  EXPECT_EQ(s.sync_id.get(), 0u);
  EXPECT_EQ(s.member_ids[3].get(), 0u);
  EXPECT_EQ(s.stall_countdown.get(), 4u);
  EXPECT_EQ(s.samples.get(), 1u);
  EXPECT_EQ(s.samples_configured.get(), 1u);
  EXPECT_EQ(s.delay.get(), 3u);
  EXPECT_EQ(s.delay_configured.get(), 3u);
  for (uint32_t at = 56; at < 16668; at += 4) {
    if (at != 68) {
      ASSERT_EQ(u32(kInputSyncBlock + at), 0u) << at;
    }
  }
  EXPECT_EQ(s.member_count.get(), 0x5A5A5A5Au);
  EXPECT_EQ(s.finished_id.get(), 0x5A5A5A5A5A5A5A5Aull);
  EXPECT_EQ(s.delivery_callback.get(), 0x5A5A5A5Au);
  EXPECT_EQ(s.sample_callback.get(), 0x5A5A5A5Au);
}

TEST_F(InputSyncTest, ArrivalPresetMarksFramesOneToNMinusOneForAllFourMembers) {
  struct Case {
    uint32_t delay;
    uint32_t last_set;  // slots 1..last_set read 0x0F
  };
  const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {15, 14}, {40, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    for (uint32_t slot = 0; slot < 32; ++slot) sync().arrival[slot] = 0x55;
    put_u32(kInputSyncBlock + 16644, 0xABABABAB);
    ctx.r4 = c.delay;
    sub_82519B00(ctx, base);
    for (uint32_t slot = 0; slot < 32; ++slot)
      EXPECT_EQ(sync().arrival[slot], slot >= 1 && slot <= c.last_set ? 0x0F : 0) << slot;
    EXPECT_EQ(u32(kInputSyncBlock + 16644), 0xABABABABu) << "nothing past the 32 masks";
  }
}

TEST_F(InputSyncTest, NextFrameTestListsTheMissingMembersOfTheNextSlot) {
  // Alone: complete, the list stays as it was.
  auto next_frame_complete = [&] {
    ctx.r4 = kList;
    ctx.r5 = kResults;
    sub_8251CA50(ctx, base);
    return guest::r32(ctx.r3);
  };
  members({kLocal});
  put_u32(kList + 12, 2);
  EXPECT_EQ(next_frame_complete(), 1u);
  EXPECT_EQ(u32(kList + 12), 2u);

  // Frame 31 asks for frame 32, slot 0: member 3 is in, 0 and 2 (no peer
  // record) are missing.
  members({0x11, kLocal, 0x33, 0x44}, {0x33});
  sync().current_frame = 31;
  sync().arrival[0] = 0x08;
  sync().arrival[1] = 0x0F;  // frame 33's slot: not the one asked
  put_u32(kList + 12, 0);
  EXPECT_EQ(next_frame_complete(), 0u);
  EXPECT_EQ(u32(kList + 12), 2u);
  EXPECT_EQ(u32(kList), address_word(0x11));
  EXPECT_EQ(u32(kList + 4), 0u) << "a member without a record lists 0";
  EXPECT_EQ(u32(kResults), address_word(0x11) + 8) << "the peer's result word";
  EXPECT_EQ(u32(kResults + 4), 0u);

  // A list that is nearly full takes one more; the result array is written
  // only where the list has an entry.
  put_u32(kList + 12, 2);
  put_u32(kResults + 12, 0xEEEEEEEE);
  EXPECT_EQ(next_frame_complete(), 0u);
  EXPECT_EQ(u32(kList + 12), 3u);
  EXPECT_EQ(u32(kList + 8), address_word(0x11));
  EXPECT_EQ(u32(kResults + 12), 0xEEEEEEEEu);
}

TEST_F(InputSyncTest, RecordWritesTheLocalColumnNFramesAheadAtTheRecordedSubStep) {
  members({0x11, 0x22, kLocal});
  sync().current_frame = 30;
  sync().delay = 3;  // frame 33: slot 1
  sync().recorded = 2;
  const uint32_t values[6] = {0x3F800000, 0x7FA00001, 0xBF000000, 0, 0x00000001, 0x42F60000};
  for (uint32_t i = 0; i < 6; ++i) put_u32(kAnalog + 4 * i, values[i]);
  put_u32(sample(2, 1, 2) + 4, 0xFFFFFFFF);
  ctx.r4 = 0x1234;
  ctx.r5 = kAnalog;
  sub_8251CB58(ctx, base);
  EXPECT_EQ(u32(sample(2, 1, 2)), 0x1234u);
  EXPECT_EQ(u32(sample(2, 1, 2) + 4), 0u);
  for (uint32_t i = 0; i < 6; ++i)
    EXPECT_EQ(u32(sample(2, 1, 2) + 8 + 4 * i), values[i]) << "bit for bit, a signalling NaN too";

  // Without values the local sample callback fills the sample; with values
  // it is not called.
  uint32_t filled = 0;
  fake(kCallback, [&](PPCContext& c, uint8_t*) { filled = guest::r32(c.r3); });
  sync().sample_callback = kCallback;
  sync().recorded = 0;
  ctx.r4 = 0x99;
  ctx.r5 = 0;
  sub_8251CB58(ctx, base);
  EXPECT_EQ(filled, sample(2, 1, 0));
  EXPECT_EQ(u32(sample(2, 1, 0)), 0u) << "the callback's sample";
  filled = 0;
  ctx.r5 = kAnalog;
  sub_8251CB58(ctx, base);
  EXPECT_EQ(filled, 0u);
  EXPECT_EQ(u32(sample(2, 1, 0)), 0x99u);

  // Without values and without a callback the analog part is zero.
  sync().sample_callback = 0;
  ctx.r5 = 0;
  sub_8251CB58(ctx, base);
  EXPECT_EQ(u32(sample(2, 1, 0) + 8), 0u);
}

TEST_F(InputSyncTest, RecordWritesNothingForANonMemberOrPastTheSlotsFourSubSteps) {
  members({0x11, 0x22, 0x33, kLocal});
  sync().delay = 3;
  sync().current_frame = 28;  // slot 31 of member 3: the ring's end
  sync().recorded = 4;
  put_u32(kInputSyncBlock + 16460, 0xCCCCCCCC);  // member 0's last sample just past the ring
  ctx.r4 = 0x1234;
  ctx.r5 = 0;
  sub_8251CB58(ctx, base);
  EXPECT_EQ(u32(kInputSyncBlock + 16460), 0xCCCCCCCCu);

  local_id = 0x77;  // the local player is no member
  sync().recorded = 0;
  sub_8251CB58(ctx, base);
  for (uint32_t m = 0; m < 4; ++m) EXPECT_EQ(u32(sample(m, 31, 0)), 0u) << m;
}

TEST_F(InputSyncTest, DataFrameCarriesTheSSamplesOfTheSlotToEveryOtherMember) {
  struct Case {
    uint32_t samples;
    uint32_t size;
  };
  for (const Case& c : {Case{1, 57}, Case{2, 89}, Case{4, 153}}) {
    SCOPED_TRACE(c.samples);
    sent.clear();
    members({0x11, kLocal, 0x33, 0x44}, {0x33});
    sync().samples = c.samples;
    sync().sync_id = 0x01D9000011112222ull;
    sync().current_frame = 40;
    sync().delay = 3;
    for (uint32_t i = 0; i < 128; ++i) put_u8(sample(1, 11, 0) + i, static_cast<uint8_t>(i + 1));
    ctx.r4 = 43 & 31;
    sub_8251CC80(ctx, base);
    // To the two other members with a peer record (the one without is
    // skipped), the same bytes to each.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].bytes, sent[0].bytes);
    const Sent& s = sent[0];
    ASSERT_EQ(s.bytes.size(), c.size);
    EXPECT_EQ(s.bytes[2], 9);
    EXPECT_EQ(s.u32(11) >> 16, 0u) << "no extra length";
    EXPECT_EQ(s.stamp(), 0x01D9000011112222ull);
    EXPECT_EQ(s.sender(), kLocal);
    EXPECT_EQ(s.code(), 43u);
    for (uint32_t i = 25; i < c.size; ++i) ASSERT_EQ(s.bytes[i], i - 24) << i;
    EXPECT_EQ(s.to, std::vector<uint32_t>{address_word(0x11)});
    EXPECT_EQ(sent[1].to, std::vector<uint32_t>{address_word(0x44)});
    EXPECT_EQ(u32(0x8342D6D0), 43u);
  }
  sent.clear();
  local_id = 0x77;
  ctx.r4 = 11;
  sub_8251CC80(ctx, base);
  EXPECT_TRUE(sent.empty()) << "a non-member sends nothing";
}

TEST_F(InputSyncTest, DeliveryReportsChangesOnlyAfterTheFirstNPlusOneFrames) {
  members({kLocal, 0x22});
  sync().delay = 3;
  sync().delivered = 1;
  std::vector<std::vector<uint32_t>> seen;
  fake(kCallback, [&](PPCContext& c, uint8_t* b) {
    std::vector<uint32_t> record{guest::r32(c.r3)};
    for (uint32_t i = 0; i < 6; ++i) record.push_back(guest::load_u32(b, guest::r32(c.r4) + 4 * i));
    seen.push_back(record);
  });
  sync().delivery_callback = kCallback;
  struct Case {
    uint32_t frame;
    uint32_t pressed, released;
  };
  // Member 1 held 0b0110 and now holds 0b1100.
  for (const Case& c : {Case{4, 0, 0}, Case{5, 0b1000, 0b0010}}) {
    SCOPED_TRACE(c.frame);
    seen.clear();
    sync().current_frame = c.frame;
    sync().delivered = 1;
    const uint32_t slot = c.frame & 31;
    put_u32(sample(1, slot, 1), 0b1100);
    put_u32(sample(1, slot, 1) + 4, 0x5151);
    put_u32(sample(1, slot, 1) + 8, 0x3F800000);
    put_u32(sample(1, slot, 0), 0xFFFF);  // another sub-step
    sync().last_delivered[1].buttons = 0b0110;
    sub_8251CE70(ctx, base);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], (std::vector<uint32_t>{1, 0b1100, 0b0110, c.pressed, c.released, 0x5151,
                                              sample(1, slot, 1) + 8}));
    EXPECT_EQ(sync().last_delivered[1].buttons.get(), 0b1100u);
    EXPECT_EQ(u32(kInputSyncBlock + 16460 + 32 + 8), 0x3F800000u) << "the whole sample is kept";
    EXPECT_EQ(sync().delivered.get(), 2u);
  }
}

TEST_F(InputSyncTest, PendingBitIsClearedOnlyForAMemberWithinTheCount) {
  members({0x11, 0x22, 0x33});
  sync().member_ids[3] = 0x44;  // past the count
  for (uint64_t id : {uint64_t{0x44}, uint64_t{0x55}, uint64_t{0x33}}) {
    sync().pending = 0x0E;
    ctx.r4 = id;
    sub_8251CF88(ctx, base);
    EXPECT_EQ(sync().pending.get(), id == 0x33 ? 0x0Au : 0x0Eu) << id;
  }
}

}  // namespace
}  // namespace velra::test
