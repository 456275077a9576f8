// The poker girls' lines: the line list of the seat's girl and the kind, the
// start of a line only while no table voice sounds, and the idle-talk timer
// over the seeded generator.
#include <random>

#include "game_test.h"
#include "minigames/casino_games/poker_table.h"
#include "platform/kernel/kernel_exports.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

namespace casino = velra::game::casino_games;

constexpr uint32_t kTable = casino::kPokerTable;
constexpr uint32_t kRows = 0x51000000;     // girl g's row at + 0x100 g
constexpr uint32_t kEntries = 0x51100000;  // entry (g, kind) at + 0x1000 g + 0x100 kind
constexpr uint32_t kBlocks = 0x51200000;   // sound parameter blocks of the slots
constexpr uint32_t kSeed = 415263;

class PokerVoicesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t lock : {0x83DC7238u, 0x83AB3938u + 2504, 0x83DC74E0u}) {
      ctx.r3 = lock;
      RtlInitializeCriticalSection(ctx, base);
    }
    put_f32(0x823EC090, 0x1p-32f);
    ctx.r3 = 0x83DC6870;
    ctx.r4 = kSeed;
    sub_824707C0(ctx, base);
    for (uint32_t g = 0; g < 9; ++g) {
      put_u32(0x82D67B68 + 4 * g, kRows + 0x100 * g);
      for (uint32_t k = 0; k < 18; ++k) put_u32(kRows + 0x100 * g + 4 * k, entry(g, k));
    }
    for (uint32_t s = 0; s < 4; ++s) {
      put_u32(0x82D66AC0 + 4 * s, kBlocks + 0x20 * s);
      for (uint32_t i = 0; i < 6; ++i) put_f32(kBlocks + 0x20 * s + 4 * i, 10.0f * s + i);
    }
  }
  static uint32_t entry(uint32_t girl, uint32_t kind) {
    return kEntries + 0x1000 * girl + 0x100 * kind;
  }
  void put_entry(uint32_t girl, uint32_t kind, uint32_t chance,
                 std::initializer_list<int32_t> lines) {
    const uint32_t at = entry(girl, kind);
    put_u32(at, chance);
    put_u32(at + 4, 0);
    uint32_t i = 0;
    for (int32_t e : lines) put_u32(at + 8 + 4 * i++, static_cast<uint32_t>(e));
    put_u32(at + 8 + 4 * i, 0xFFFFFFFFu);
  }
  casino::PokerTable& table() { return guest::at<casino::PokerTable>(base, kTable); }
  int32_t pick(uint32_t seat, uint32_t kind) {
    ctx.r3 = kTable;
    ctx.r4 = seat;
    ctx.r5 = kind;
    sub_82460180(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  uint32_t start(int32_t event, uint32_t slot) {
    ctx.r3 = kTable;
    ctx.r4 = guest::sign_extend(event);
    ctx.r5 = slot;
    sub_824602B8(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t next_raw() {
    sub_8273FA10(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t expected_through(uint32_t n) {
    const float t = static_cast<float>(double(reference())) * static_cast<float>(double(n + 1));
    return static_cast<uint32_t>(static_cast<int64_t>(0x1p-32f * t));
  }
  // Makes one voice of voice class n sound on the manager.
  void class_voice_sounds(uint32_t n) {
    constexpr uint32_t kBusyVoice = 0x50800000, kEntry = 0x50900000;
    put_u32(game::sound_manager::kSoundManagerWord, probe.manager());
    probe.fake_voices(kBusyVoice, 1, 1);
    put_u32(kBusyVoice + 0x200 + 176, kEntry);
    put_u32(kEntry + 12, n);
  }

  std::mt19937 reference{kSeed};
  SoundProbe probe{ctx, base};
};

// The seat's girl (+0xA8) and the kind choose the entry: single-line lists
// at chance 100 give their line after the one chance draw (and refill); the
// human seat, seat 4 and past, and a seat without a girl say nothing
// without a draw; chance 0 draws and says nothing.
TEST_F(PokerVoicesTest, TheSeatsGirlAndTheKindChooseTheLines) {
  table().seats[1].girl_code = 4;
  table().seats[2].girl_code = 6;
  table().seats[3].girl_code = 9;
  table().seats[0].girl_code = 4;
  put_entry(4, 2, 100, {402});
  put_entry(4, 3, 100, {403});
  put_entry(6, 3, 100, {603});
  put_entry(6, 17, 0, {617});
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(pick(1, 2), 402);
    EXPECT_EQ(pick(1, 3), 403);
    EXPECT_EQ(pick(2, 3), 603);
    for (int k = 0; k < 3; ++k) reference();
  }
  EXPECT_EQ(u32(entry(6, 3) + 4), 0u) << "the one line left refills the list";
  EXPECT_EQ(pick(2, 17), -1);
  reference();
  for (uint32_t seat : {0u, 3u, 4u, 9u}) EXPECT_EQ(pick(seat, 3), -1) << seat;
  EXPECT_EQ(pick(1, 18), -1) << "no kind past the table's";
  EXPECT_EQ(next_raw(), reference()) << "only the chance draws were taken";
}

// The line plays at the slot's sound parameters and raises the table's voice
// flag; -1, or a voice of classes 3 to 6 still sounding, starts nothing and
// answers 0.
TEST_F(PokerVoicesTest, ALineStartsOnlyWhileNoTableVoiceSounds) {
  probe.ready({800});
  EXPECT_EQ(start(-1, 1), 0u);
  EXPECT_EQ(table().voice_busy.get(), 0u);
  EXPECT_EQ(start(800, 2), 1u);
  EXPECT_EQ(table().voice_busy.get(), 1u);
  const auto voices = probe.voices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].cue, 800u);
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(f32(voices[0].address + 112 + 4 * i), 20.0f + i);

  for (uint32_t n : {3u, 6u}) {
    probe.make_heap(0x40000);
    class_voice_sounds(n);
    table().voice_busy = 0;
    EXPECT_EQ(start(800, 1), 0u) << n;
    EXPECT_EQ(table().voice_busy.get(), 0u) << n;
    EXPECT_EQ(probe.voice_addresses().size(), 1u) << "only the sounding one";
  }
  probe.make_heap(0x40000);
  class_voice_sounds(7);  // not a table voice
  EXPECT_EQ(start(800, 1), 1u);
}

// The idle timer: counter 0, next line after 150 plus a draw in [0, n] with
// n the image's word; a non-zero flag forgets the last idle speaker; a
// sounding table voice raises the voice flag, none leaves it.
TEST_F(PokerVoicesTest, TheIdleTimerRestartsWithADrawnWait) {
  put_u32(0x82289888, 40);
  probe.ready({});
  for (uint32_t flag : {0u, 1u}) {
    SCOPED_TRACE(flag);
    table().last_speaker = 2;
    table().chatter_counter = 77;
    table().voice_busy = 0;
    ctx.r3 = kTable;
    ctx.r4 = flag;
    sub_82460370(ctx, base);
    EXPECT_EQ(table().last_speaker.get(), flag ? 4u : 2u);
    EXPECT_EQ(table().chatter_counter.get(), 0u);
    EXPECT_EQ(table().next_chatter.get(), 150 + expected_through(40));
    EXPECT_EQ(table().voice_busy.get(), 0u);
  }
  class_voice_sounds(4);
  ctx.r3 = kTable;
  ctx.r4 = 0;
  sub_82460370(ctx, base);
  expected_through(40);
  EXPECT_EQ(table().voice_busy.get(), 1u);
  EXPECT_EQ(next_raw(), reference());
}

}  // namespace
}  // namespace velra::test
