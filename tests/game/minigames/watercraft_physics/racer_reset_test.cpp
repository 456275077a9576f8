// The racer reset clears the record but for the choices and set-up words,
// reloads the parameters for the two choices and puts the racer into state 2
// (taking part) or 14.
#include "racer_fixture.h"

namespace velra::test {
namespace {

using RacerResetTest = RacerFixture;

TEST_F(RacerResetTest, KeepsTheChoicesAndStartsARacerByTakingPart) {
  constexpr uint32_t kIndex = 2;
  const uint32_t record = racer_address(kIndex);
  // Choice row 2, column 1: record 7; the swapped record 5 has another count.
  put_u32(kChoiceTable + 44 * 7 + 20, 5);
  put_u32(kChoiceTable + 44 * 5 + 20, 9);
  // The parameters come from the same entry: K = 1, throttle step and top
  // speed taken as they stand.
  put_f32(0x82064494, 1.0f);
  put_f32(0x821E2778, 1.0f);
  put_f32(0x821CE7D4, 0.0f);
  put_f32(0x823EB968, 1.0f);
  put_f32(0x823EB964, 0.0f);
  put_u32(kChoiceTable + 44 * 7, 30);
  put_u32(kChoiceTable + 44 * 7 + 4, 70);
  put_u32(kChoiceTable + 44 * 7 + 8, 0xC1A55);
  put_u32(kChoiceTable + 44 * 7 + 36, 6);
  put_u32(kChoiceTable + 44 * 5 + 8, 0x5);
  struct Case {
    uint32_t present;
    int32_t state;
    int32_t trick_index;
    int32_t boosts;
  };
  for (const Case c : {Case{1, 2, -1, 5}, Case{0, 14, 0, 0}}) {
    calls.clear();
    put_u32(kRacerPresent + 4 * kIndex, c.present);
    std::vector<uint8_t> junk(sizeof(JetRacer));
    for (size_t n = 0; n < junk.size(); ++n) junk[n] = static_cast<uint8_t>(0x5B + 7 * n);
    put_bytes(record, junk.data(), junk.size());
    put_u32(record + 4, 2);
    put_u32(record + 8, 1);
    ctx.r3 = record;
    ctx.r4 = kIndex;
    ctx.r5 = 0xFFFFFFFF;
    sub_82630310(ctx, base);

    // Kept words, then the words the reset sets; every other byte is 0.
    std::vector<uint8_t> expected(sizeof(JetRacer), 0);
    auto keep = [&](uint32_t offset) {
      for (uint32_t k = 0; k < 4; ++k) expected[offset + k] = u8(record + offset + k);
    };
    for (uint32_t offset : {4u, 8u, 12u, 16u, 20u}) keep(offset);
    for (uint32_t offset = 680; offset <= 700; offset += 4) keep(offset);
    keep(788);
    keep(792);
    for (uint32_t offset : {12u, 16u, 20u}) {
      uint32_t junk_word = 0;
      for (uint32_t k = 0; k < 4; ++k) junk_word = junk_word << 8 | junk[offset + k];
      EXPECT_EQ(u32(record + offset), junk_word) << offset;
    }
    const JetRacer& r = racer(base, kIndex);
    EXPECT_EQ(r.choice_row, 2);
    EXPECT_EQ(r.choice_column, 1);
    EXPECT_EQ(r.index, 2);
    EXPECT_EQ(r.pad_flag, -1);
    EXPECT_EQ(r.state, c.state);
    EXPECT_EQ(r.previous_state, c.state);
    EXPECT_EQ(r.respawn_kind, -1);
    EXPECT_EQ(r.state_param, -1);
    EXPECT_EQ(r.trick_index, c.trick_index);
    EXPECT_EQ(r.boosts_left, c.boosts);
    for (uint32_t offset : {0u, 72u, 76u, 608u, 620u, 648u, 652u, 720u}) keep(offset);
    EXPECT_EQ(bytes(record, sizeof(JetRacer)), expected);
    // Reloaded from entry 3 * 2 + 1 (row 2, column 1).
    EXPECT_EQ(r.craft_kind, 0xC1A55u);
    EXPECT_EQ(r.throttle_rise, 30);
    EXPECT_EQ(r.throttle_max, 70);
    EXPECT_EQ(r.drive_factor, 6.0f);
  }
}

}  // namespace
}  // namespace velra::test
