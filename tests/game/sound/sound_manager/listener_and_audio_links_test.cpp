// The listener list (search, emptying), the 3-D parameter blocks, the bank
// detach and the hand-over of the output voice's parameters.
#include <vector>

#include "game_test.h"
#include "platform/kernel/kernel_exports.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {
namespace {

namespace sm = velra::game::sound_manager;

constexpr uint32_t kList = 0x82E53A60;
constexpr uint32_t kNodes = 0x83E50010;
constexpr uint32_t kAudio = 0x83E54000;
constexpr uint32_t kEngine = 0x83E55000;

class ListenerTest : public GameTest {
 protected:
  uint32_t find(uint32_t id) {
    ctx.r3 = 0;
    ctx.r4 = id;
    sub_82661C60(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Listeners with the ids, 0x40 apart, each behind a used heap header.
  void link(const std::vector<uint32_t>& ids) {
    uint32_t prev = kList + 8;
    for (uint32_t i = 0; i < ids.size(); ++i) {
      const uint32_t n = kNodes + 0x40 * i;
      put_u32(n - 16, 40);
      put_u32(n - 12, 1);
      put_u32(n + 8, ids[i]);
      put_u32(n + 4, prev);
      put_u32(prev, n);
      prev = n;
    }
    put_u32(prev, kList + 8);
    put_u32(kList + 12, prev);
    put_u32(kList, static_cast<uint32_t>(ids.size()));
  }
};

TEST_F(ListenerTest, FindGivesTheFirstNodeWithTheIdOrZero) {
  EXPECT_EQ(find(0), 0u) << "a list never linked up has no listener";
  link({3, 8, 8});
  EXPECT_EQ(find(8), kNodes + 0x40);
  EXPECT_EQ(find(3), kNodes);
  EXPECT_EQ(find(9), 0u);
}

TEST_F(ListenerTest, EmptyingFreesBlocksOnlyWithAHeapWord) {
  for (uint32_t heap : {0u, 1u}) {
    link({3, 8});
    put_u32(kList + 4, heap);
    sub_82661E90(ctx, base);
    EXPECT_EQ(ctx.r3, kList);
    EXPECT_EQ(u32(kList), 0u);
    EXPECT_EQ(u32(kList + 8), kList + 8);
    EXPECT_EQ(u32(kList + 12), kList + 8);
    for (uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(u32(kNodes + 0x40 * i - 12), heap ? 0u : 1u) << heap;
      EXPECT_EQ(u32(kNodes + 0x40 * i - 16), heap ? 48u : 40u) << heap;
    }
  }
}

TEST_F(ListenerTest, TheSetUpFillsTheBlocksAndHandsSixOfThemToTheAudioSystem) {
  put_f32(0x823E9434, 0.5f);
  put_f32(0x82063DE0, 2.0f);
  put_u32(sm::kAudioSystemWord, kAudio);
  sub_82660520(ctx, base);
  const std::vector<std::pair<uint32_t, uint32_t>> fields = {
      {20, 0x838FB630}, {24, 0x838FB640}, {28, 0x838FB650}, {32, 0x838FB620}, {36, 0x838FB660}};
  for (const auto& [field, block] : fields) {
    EXPECT_EQ(u32(kAudio + field), block) << field;
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(f32(block + 4 * k), 0.5f) << field;
  }
  EXPECT_EQ(u32(kAudio + 40), 0x838FB40Cu);
  EXPECT_EQ(f32(0x838FB40C), 0.5f);
  for (uint32_t k = 0; k < 16; ++k) {
    EXPECT_EQ(f32(0x838FCAD0 + 4 * k), 0.5f) << k;
    EXPECT_EQ(f32(0x838FCA90 + 4 * k), k % 4 == 2 ? 2.0f : 0.5f) << k;
  }
}

class AudioLinksTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(sm::kAudioSystemWord, kAudio);
    put_u32(kAudio + 112, kEngine);
    ctx.r3 = kEngine + 16;
    RtlInitializeCriticalSection(ctx, base);
  }
};

TEST_F(AudioLinksTest, BankDetachClearsTheFirstBankWordsReferencesAndDestroysTheBank) {
  constexpr uint32_t kBank = 0x83E56000, kBankClass = 0x83E56100;
  constexpr uint32_t kDestroy = 0x82A79300;
  const uint32_t records[] = {0x83E57000, 0x83E58000, 0x83E59000};
  put_u32(kEngine + 12, records[0]);
  put_u32(records[0] + 952, records[1]);
  put_u32(records[1] + 952, records[2]);
  put_u32(records[0] + 980, kBank);
  put_u32(records[1] + 984, kBank);  // plays from it through the second word only
  put_u32(records[2] + 980, kBank);
  for (uint32_t r : records) put_u32(r + 988, 0x1111);
  put_u32(kBank, kBankClass);
  put_u32(kBankClass, kDestroy);
  std::vector<uint32_t> destroyed;
  fake(kDestroy, [&](PPCContext& c, uint8_t*) { destroyed.push_back(guest::r32(c.r3)); });

  ctx.r3 = 0;
  sub_8265EF88(ctx, base);
  for (uint32_t r : records) EXPECT_EQ(u32(r + 988), 0x1111u);
  EXPECT_TRUE(destroyed.empty());

  ctx.r3 = kBank;
  sub_8265EF88(ctx, base);
  EXPECT_EQ(u32(records[0] + 988), 0u);
  EXPECT_EQ(u32(records[1] + 988), 0x1111u);
  EXPECT_EQ(u32(records[2] + 988), 0u);
  EXPECT_EQ(destroyed, (std::vector<uint32_t>{kBank}));
}

TEST_F(AudioLinksTest, TheOutputVoiceGetsTheBlockThroughSlotEightAndTheAudioSystemACopy) {
  constexpr uint32_t kVoice = 0x83E56000, kVoiceClass = 0x83E56100, kBlock = 0x83E56200;
  constexpr uint32_t kSlot8 = 0x82A79300;
  put_u32(kAudio + 344, kVoice);
  put_u32(kVoice, kVoiceClass);
  put_u32(kVoiceClass + 32, kSlot8);
  for (uint32_t i = 0; i < 12; ++i) put_u32(kBlock + 4 * i, 0xA0 + i);
  std::vector<uint32_t> seen;
  fake(kSlot8, [&](PPCContext& c, uint8_t* b) {
    const uint32_t pair = guest::r32(c.r7);
    seen = {guest::r32(c.r3), guest::r32(c.r4),         guest::r32(c.r5),
            guest::r32(c.r6), guest::load_u32(b, pair), guest::load_u32(b, pair + 4)};
    c.r3 = 0;
  });
  ctx.r3 = kBlock;
  sub_8265E038(ctx, base);
  EXPECT_EQ(seen, (std::vector<uint32_t>{kVoice, 0, 1, 3, kBlock, 48}));
  EXPECT_EQ(bytes(kAudio + 360, 48), bytes(kBlock, 48));
  EXPECT_EQ(u32(kAudio + 360 + 48), 0u) << "nothing past the 48 bytes";
}

}  // namespace
}  // namespace velra::test
