// The girl-selection input step: the confirm and its companion draws, the
// alternate button from the second vacation on, and the cursor moves over
// empty entries.
#include <random>

#include "location_screen_fixture.h"
#include "ppc/records/game_state_block.h"
#include "sound_probe.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

constexpr uint32_t kRecord = 0x83E00000;
constexpr uint32_t kEntries = 0x82AAE0E0;  // byte +4: the girl of the entry
constexpr uint32_t kList = 0x833B94C0;
constexpr uint32_t kPad = 0x839848D8;  // the pad record of an unbound slot
constexpr uint32_t kConfirm = 0x10, kAlternate = 0x80;
constexpr uint32_t kConfirmWords = 0x82E71F50, kAlternateWords = 0x82E71F64;
constexpr uint32_t kSoundTable = 0x83E20000;
constexpr uint32_t kSprings = 0x83C0ED30;

class VacGirlSelectTest : public LocationScreenTest {
 protected:
  void SetUp() override {
    LocationScreenTest::SetUp();
    std::vector<uint32_t> events;
    for (uint32_t k = 96; k <= 104; k += 4) {
      put_u32(kSoundTable + k, 0x7000 + k);
      events.push_back(0x7000 + k);
    }
    game::screens::kMenuSoundTable(base) = kSoundTable;
    sound.ready(events);
    put_f32(0x823E9434, 0.25f);
    put_f32(0x821CD814, 0.625f);
    put_f32(0x82063DE0, 1.0f);
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(kConfirmWords + 4 * k, 0xC0 + k);
      put_u32(kAlternateWords + 4 * k, 0xA0 + k);
    }
    // The vacation has been started by an earlier selection: the selection
    // step only closes the list here, and draws nothing.
    put_u32(kRecord + 4, 1);
    put_bytes(kRecord + 48, {0x5A, 0x5A});
    put_u32(kRecord + 52, 0x5A5A5A5A);
  }
  void set_entries(std::initializer_list<uint8_t> girls) {
    uint32_t p = 0;
    for (uint8_t g : girls) put_u8(kEntries + 8 * p++ + 4, g);
  }
  void set_list(int16_t position, int16_t count) {
    put_u16(kList + 42, static_cast<uint16_t>(position));
    put_u16(kList + 44, 0);
    put_u16(kList + 46, static_cast<uint16_t>(count));
  }
  void set_vacations(uint16_t n) { game::records::game_state(base).repeat_count = n; }
  void input(uint32_t buttons) {
    put_u32(kPad + 8, buttons);
    ctx.r3 = 0x834BCFE0;
    ctx.r4 = kRecord;
    sub_826D1800(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), 1u);
  }
  std::vector<uint32_t> sounds() {
    std::vector<uint32_t> out;
    for (uint32_t cue : sound.take_cues()) out.push_back((cue - 0x7000) / 4);
    return out;
  }
  // The draws the generator seeded with s gives, as the step reduces them.
  static std::vector<uint32_t> companions(uint32_t s, size_t n) {
    std::mt19937 mt(s);
    std::vector<uint32_t> out;
    for (size_t i = 0; i < n; ++i) out.push_back(mt());
    return out;
  }

  SoundProbe sound{ctx, base};
};

TEST_F(VacGirlSelectTest, OnTheFirstVacationTheCompanionIsFixed) {
  set_vacations(0);
  for (uint8_t girl : {6, 3}) {
    SCOPED_TRACE(int{girl});
    set_entries({0, 1, girl, 4});
    set_list(2, 4);
    seed(21);
    const uint32_t y = companions(21, 1)[0];
    input(kConfirm);
    EXPECT_EQ(u8(kRecord + 48), 3);
    EXPECT_EQ(u8(kRecord + 49), girl == 6 ? 0 : 6);
    EXPECT_EQ(u32(kRecord + 52), 0xC0 + (y & 3));
    EXPECT_EQ(sounds(), std::vector<uint32_t>{26});
  }
  // The alternate button does nothing yet: no selection, no sound.
  put_bytes(kRecord + 48, {0x5A, 0x5A});
  set_list(2, 1);  // a list that cannot move either
  input(kAlternate);
  EXPECT_EQ(u8(kRecord + 48), 0x5A);
  EXPECT_TRUE(sounds().empty());
}

TEST_F(VacGirlSelectTest, LaterTheCompanionIsDrawnUntilSheIsAnotherGirl) {
  set_vacations(2);
  // The girl selected is the one the first draw names, so the draw repeats.
  const auto y = companions(33, 8);
  const uint32_t girl = (y[0] & 0x7FFFFFFF) % 9;
  size_t k = 1;
  while ((y[k] & 0x7FFFFFFF) % 9 == girl) ++k;
  set_entries({static_cast<uint8_t>((girl + 1) % 9), static_cast<uint8_t>(girl)});
  set_list(1, 2);
  seed(33);
  input(kConfirm | kAlternate);  // both at once: the confirm
  EXPECT_EQ(u8(kRecord + 48), 2);
  EXPECT_EQ(u8(kRecord + 49), (y[k] & 0x7FFFFFFF) % 9);
  EXPECT_EQ(u32(kRecord + 52), 0xC0 + (y[k + 1] & 3));
  EXPECT_EQ(sounds(), std::vector<uint32_t>{26});
  EXPECT_EQ(u32(kRecord + 4), 1u);
}

TEST_F(VacGirlSelectTest, LaterTheAlternateButtonSelectsWithTheFixedCompanion) {
  set_vacations(1);
  set_entries({6, 2});
  for (int16_t position : {0, 1}) {
    SCOPED_TRACE(position);
    set_list(position, 2);
    seed(5);
    input(kAlternate);
    EXPECT_EQ(u8(kRecord + 48), 3);
    EXPECT_EQ(u8(kRecord + 49), position == 0 ? 0 : 6);
    EXPECT_EQ(u32(kRecord + 52), 0xA0 + (companions(5, 1)[0] & 3));
    EXPECT_EQ(sounds(), std::vector<uint32_t>{25});
  }
}

TEST_F(VacGirlSelectTest, AMoveOntoAnEmptyEntryMovesOnInTheSameFrame) {
  set_vacations(1);
  set_entries({3, 254, 5, 7});
  set_list(0, 4);
  for (uint32_t s = 0; s < 4; ++s) put_f32(kSprings + 16 * s + 8, 9.0f);
  for (uint32_t p = 0; p < 4; ++p) put_f32(kRecord + 12 + 4 * p, 9.0f);
  put_u8(kRecord + 1, 0xEE);
  input(0x2);  // down
  ctx.r3 = kList;
  sub_824C4B80(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 2u) << "moved twice";
  EXPECT_EQ(u8(kRecord + 1), 3) << "the girl before the move";
  // The spring and the display value of the empty entry's position.
  EXPECT_EQ(f32(kSprings + 16 + 8), 0.625f);
  EXPECT_EQ(f32(kSprings + 16 + 12), 1.0f);
  EXPECT_EQ(f32(kRecord + 12 + 4), 0.625f);
  EXPECT_EQ(f32(kSprings + 32 + 8), 9.0f);
  EXPECT_EQ(f32(kRecord + 12 + 8), 9.0f);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{24});
}

TEST_F(VacGirlSelectTest, APositionPastTheNineEntriesSetsNoDisplayValue) {
  set_vacations(1);
  set_entries({3, 4, 5, 6, 7, 8, 0, 1, 2});
  set_list(0, 12);
  put_u16(kList + 44, 9);  // position 9 at the cursor row
  input(0x2);              // down, to position 10
  ctx.r3 = kList;
  sub_824C4B80(ctx, base);
  ASSERT_EQ(guest::r32(ctx.r3), 10u);
  // Position 10's display value would be the word +52, its spring slot 10.
  EXPECT_EQ(u32(kRecord + 52), 0x5A5A5A5Au);
  EXPECT_EQ(u8(kRecord + 48), 0x5A);
  EXPECT_EQ(u8(kRecord + 1), 3) << "a position past the table reads entry 0";
  EXPECT_EQ(sounds(), std::vector<uint32_t>{24});
}

}  // namespace
}  // namespace velra::test
