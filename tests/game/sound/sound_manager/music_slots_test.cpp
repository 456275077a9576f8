// Music slots: the slot start's refusals, the reset of the selections and
// playlist records, and the random song pick over PlaylistRecords 0 and 1.
#include "game_test.h"
#include "platform/kernel/kernel_exports.h"
#include "platform/music/music.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {
namespace {

namespace sm = velra::game::sound_manager;

// Checks when a music slot may start, what the reset restores, which song ids can be copied and
// how the random pick chooses its song. The tests build the controller, the selections and the
// playlist records at fixed guest addresses, run one routine and read the memory back. Selections
// are 18 pairs of song and enabled flag, 144 bytes each; playlist records are 828 bytes with the
// mode first and an image from +8. The random tests also prepare the generator, so that a chosen
// candidate index comes out.
constexpr uint32_t kAudio = 0x83E54000;
constexpr uint32_t kController = 0x83E60000;
constexpr uint32_t kCurrentSlot = kController + 5480;
constexpr uint32_t kState = kController + 6480;
constexpr uint32_t kLastStarted = 0x838FAA50;
// Written before a call to places that may have to stay unchanged; finding it afterwards shows
// that nothing was stored there.
constexpr uint32_t kGuard = 0x5A5A5A5A;

class MusicSlotsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    platform::music::Player().reset();
    put_u32(sm::kAudioSystemWord, kAudio);
    put_u32(kAudio + 124, kController);
    // The controller refers to the song table by address and count: 18 songs, ids 0 to 17.
    put_u32(kController + 5472, 0x82B45868);
    put_u32(kController + 5476, 18);
  }
  void player(uint32_t state) {
    platform::music::Player().update([state](platform::music::PlayerState& s) { s.state = state; });
  }
};

TEST_F(MusicSlotsTest, AStartIsRefusedWhilePlayingTheSameSlotBusyOrPaused) {
  struct Case {
    uint32_t current, player, state, slot;
    bool starts;
  };
  const Case cases[] = {
      {2, platform::music::kPlayerPlaying, 0, 2, false},  // the slot plays already
      {2, platform::music::kPlayerIdle, 0, 2, true},      // idle: restarted
      {1, platform::music::kPlayerPlaying, 0, 2, true},
      {1, platform::music::kPlayerPlaying, 2, 2, false},  // controller busy
      {1, platform::music::kPlayerPlaying, 4, 2, false},
      {1, 2, 0, 2, false},                            // the system player is paused
      {1, platform::music::kPlayerIdle, 0, 7, true},  // kept, never made current
  };
  for (const Case& c : cases) {
    put_u32(kCurrentSlot, c.current);
    put_u32(kState, c.state);
    put_u32(kLastStarted, kGuard);
    player(c.player);
    ctx.r3 = c.slot;
    sub_8265F2C8(ctx, base);
    EXPECT_EQ(u32(kLastStarted), c.starts ? c.slot : kGuard) << c.current << " " << c.state;
    // Slot 7 is still recorded as last started, but only slots 0 to 5 can become current.
    const uint32_t current = c.starts && c.slot < 6 ? c.slot : c.current;
    EXPECT_EQ(u32(kCurrentSlot), current) << c.current << " " << c.state << " " << c.slot;
  }
}

TEST_F(MusicSlotsTest, TheResetRestoresTheSelectionsAndPutsEveryRecordInModeOneKeepingItsImage) {
  for (uint32_t k = 0; k < 3; ++k) {
    for (uint32_t j = 0; j < 18; ++j) {
      put_u32(0x82B45AF0 + 144 * k + 8 * j, 17 - j);
      put_u32(0x82B45AF0 + 144 * k + 8 * j + 4, (j + k) % 2);
      // No default holds song 0xEE, so a pair the reset missed would fail the comparison.
      put_u32(0x838FB410 + 144 * k + 8 * j, 0xEE);
      put_u32(0x838FB410 + 144 * k + 8 * j + 4, 0);
    }
    const uint32_t record = 0x838FAA58 + 828 * k;
    put_u32(record, 0);
    put_u32(record + 4, 9);
    put_u32(record + 8, 0xC0DE0000 + k);
    put_u32(kController + 912 * k, 0);
    put_u32(kController + 912 * k + 908, kGuard);
  }
  // 0x838FB410 + 3 * 144 = 0x838FB5C0, so a copy that ran one word too far would destroy the
  // guard.
  put_u32(0x838FB5C0, kGuard);  // just past the third selection
  put_u32(0x83986684, 3);
  put_u32(0x83986688, 4);
  sub_8265F988(ctx, base);
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(bytes(0x838FB410 + 144 * k, 144), bytes(0x82B45AF0 + 144 * k, 144)) << k;
    const uint32_t record = 0x838FAA58 + 828 * k;
    EXPECT_EQ(u32(record), 1u) << k;
    EXPECT_EQ(u32(record + 4), k);
    EXPECT_EQ(u32(record + 8), 0xC0DE0000 + k) << "the song-source image stays";
    EXPECT_EQ(u32(kController + 912 * k), 1u) << "slot " << k << " built";
    EXPECT_EQ(u32(kController + 912 * k + 908), 0u);
  }
  EXPECT_EQ(u32(kController + 912 * 3), 0u) << "slot 3 is not built";
  EXPECT_EQ(u32(0x838FB5C0), kGuard);
  EXPECT_EQ(u32(0x83986684), 0u);
  EXPECT_EQ(u32(0x83986688), 0u);
}

TEST_F(MusicSlotsTest, ASongRecordIsCopiedForIdsZeroToSeventeenOnly) {
  constexpr uint32_t kDestination = 0x40010000;
  // Fills 19 records of nine words, one more than the valid ids, so that copying song 18 would
  // visibly change the destination.
  for (uint32_t w = 0; w < 9 * 19; ++w) put_u32(0x82B45868 + 4 * w, 0x51000000 + w);
  struct Case {
    uint32_t song;
    bool copies;
  };
  for (const Case c : {Case{0, true}, Case{17, true}, Case{18, false}, Case{0xFFFFFFFF, false}}) {
    for (uint32_t w = 0; w < 10; ++w) put_u32(kDestination + 4 * w, kGuard);
    ctx.r3 = kDestination;
    ctx.r4 = c.song;
    sub_8265F240(ctx, base);
    for (uint32_t w = 0; w < 9; ++w) {
      // Song 17 starts at word 9 * 17 = 153, so its first copied word is 0x51000099.
      EXPECT_EQ(u32(kDestination + 4 * w), c.copies ? 0x51000000 + 9 * c.song + w : kGuard)
          << c.song << " word " << w;
    }
    EXPECT_EQ(u32(kDestination + 36), kGuard) << "36 bytes only";
  }
}

// The random pick: record 0 in mode 0 (its image), record 1 over three enabled
// songs of selection 1; selection 2 and record 2 take no part.
class RandomSongPickTest : public MusicSlotsTest {
 protected:
  static constexpr uint32_t kRandom = 0x83CAACD0;
  static constexpr uint32_t kSlot3 = kController + 912 * 3;
  void SetUp() override {
    MusicSlotsTest::SetUp();
    // The critical section inside the generator object has to be initialised before anything can
    // enter it.
    ctx.r3 = kRandom + 2504;
    RtlInitializeCriticalSection(ctx, base);
    prepare();
  }
  // Runs again before each index because a pick overwrites slot 3, the current slot and the
  // countdown.
  void prepare() {
    put_u32(0x838FAA58, 0);
    for (uint32_t i = 0; i < 205; ++i) put_u32(0x838FAA58 + 8 + 4 * i, 0xAB000000 + i);
    put_u32(0x838FAD94, 1);
    put_u32(0x838FB0D0, 0);  // record 2 in mode 0 is no candidate
    // With the image of record 0 these make four candidates: index 0 is the image, and 1, 2 and 3
    // are the songs in rows 2, 5 and 9.
    const uint32_t enabled[3] = {2, 5, 9};
    for (uint32_t j : enabled) {
      put_u32(0x838FB4A0 + 8 * j, 10 + j);
      put_u32(0x838FB4A0 + 8 * j + 4, 1);
    }
    // Enables all of selection 2, so counting it by mistake would raise the number of candidates
    // and move the index.
    for (uint32_t j = 0; j < 18; ++j) put_u32(0x838FB530 + 8 * j + 4, 1);
    put_u32(kSlot3, kGuard);
    put_u32(kSlot3 + 908, kGuard);
    put_u32(kSlot3 + 4, kGuard);
    put_u32(kCurrentSlot, 1);
    put_u32(sm::kTrackStartCountdown, 0);
  }
  // The next generator word is raw; the scale makes the index land on
  // `index` (plus a half) of the four candidates.
  void arrange(uint32_t index) {
    const uint32_t raw = 0x9E3779B9;
    put_u32(kRandom + 2496, kRandom + 40);
    put_u32(kRandom + 2500, 5);
    put_u32(kRandom + 40, raw);
    // Repeats the Mersenne Twister tempering, because the scale has to be worked out from the word
    // the generator returns and not from the raw state.
    uint32_t y = raw;
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    // Scaled by this and by the four candidates, y gives index + 0.5. Index 2 becomes about 2.5
    // and truncates to 2, and the half keeps float rounding from reaching a neighbour.
    put_f32(0x823EC090, (static_cast<float>(index) + 0.5f) / (static_cast<float>(y) * 4.0f));
  }
};

TEST_F(RandomSongPickTest, TheIndexWalksTheImageThenTheEnabledSongsAndPastTheEndChangesNothing) {
  for (uint32_t index = 0; index <= 4; ++index) {
    prepare();
    arrange(index);
    sub_8265FB58(ctx, base);
    // Four candidates end at index 3, so 4 must leave the slot, the current slot and the countdown
    // as prepare() set them.
    if (index == 4) {
      EXPECT_EQ(u32(kSlot3), kGuard);
      EXPECT_EQ(u32(kCurrentSlot), 1u);
      EXPECT_EQ(u32(sm::kTrackStartCountdown), 0u) << "no cool-down without a pick";
      continue;
    }
    EXPECT_EQ(u32(kCurrentSlot), 3u) << index;
    EXPECT_EQ(u32(sm::kTrackStartCountdown), 30u) << index;
    EXPECT_EQ(u32(kSlot3 + 908), 0u) << index;
    if (index == 0) {
      EXPECT_EQ(u32(kSlot3), 0u);
      EXPECT_EQ(bytes(kSlot3 + 4, 820), bytes(0x838FAA58 + 8, 820));
    } else {
      EXPECT_EQ(u32(kSlot3), 1u) << index;
      EXPECT_EQ(u32(kSlot3 + 4), kGuard) << "a song leaves the image alone";
    }
  }
}

}  // namespace
}  // namespace velra::test
