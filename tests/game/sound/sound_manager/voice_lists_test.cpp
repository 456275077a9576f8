// Voice start, the list operations on a voice (erase, release, category
// count, parameter read) and the per-frame instance update of instances
// without an engine sound.
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {
namespace {

namespace sm = velra::game::sound_manager;

constexpr uint32_t kManager = 0x83E50000;
constexpr uint32_t kVoice = 0x83E51010;  // a heap block: its header is 16 bytes before
constexpr uint32_t kNodes = 0x83E52010;  // instance nodes 0x100 apart, each behind a header
constexpr uint32_t kEntry = 0x83E53000;  // the sound entry of every instance
constexpr uint32_t kAudio = 0x83E54000;

class VoiceListsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(sm::kSoundManagerWord, kManager);
    put_u32(sm::kAudioSystemWord, kAudio);
    velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      unbuilt.push_back(address);
      if (address == 0x82668DE0) c.r3 = kind;
    });
  }
  void TearDown() override {
    velra::game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  static uint32_t node(uint32_t i) { return kNodes + 0x100 * i; }
  uint32_t list() const { return kVoice + 208; }
  // Links instances 0 to n-1 into the voice's instance list, each a used
  // heap block of size 200 with engine handle -1.
  void link_instances(uint32_t n, uint32_t heap = kManager + 664) {
    put_u32(list(), n);
    put_u32(list() + 4, heap);
    uint32_t prev = list() + 8;
    for (uint32_t i = 0; i < n; ++i) {
      put_u32(node(i) - 16, 200);
      put_u32(node(i) - 12, 1);
      put_u32(node(i) + 4, prev);
      put_u32(prev, node(i));
      put_u32(node(i) + 52, 0xFFFFFFFFu);
      put_u32(node(i) + 176, kEntry);
      prev = node(i);
    }
    put_u32(prev, list() + 8);
    put_u32(list() + 12, prev);
  }
  std::vector<uint32_t> linked() const {
    std::vector<uint32_t> out;
    for (uint32_t at = u32(list() + 8); at != list() + 8 && out.size() < 16; at = u32(at)) {
      out.push_back(at);
    }
    return out;
  }
  void update() {
    ctx.r3 = kVoice;
    sub_82662240(ctx, base);
  }

  std::vector<uint32_t> unbuilt;
  uint32_t kind = 3;
};

TEST_F(VoiceListsTest, AStartedVoiceHasItsListsEmptyAndBoundToTheManagersHeap) {
  guest::fill_guest(base, kVoice, 0xAA, sizeof(sm::SoundVoice));
  put_u32(0x83E55000, 0x82B36D40);  // the play entry's slot holding the definition
  ctx.r3 = kVoice;
  ctx.r4 = 0x83E55000;
  ctx.r5 = 0xFFFFFFFDu;
  sub_82662058(ctx, base);
  EXPECT_EQ(ctx.r3, kVoice);
  const auto& v = sm::voice_at(base, kVoice);
  EXPECT_EQ(v.definition, 0x82B36D40u);
  EXPECT_EQ(v.handle, 0xFFFFFFFDu);
  for (uint32_t offset : {208u, 408u, 432u}) {
    EXPECT_EQ(u32(kVoice + offset), 0u) << offset;
    EXPECT_EQ(u32(kVoice + offset + 4), kManager + 664) << offset;
    EXPECT_EQ(u32(kVoice + offset + 8), kVoice + offset + 8) << offset;
    EXPECT_EQ(u32(kVoice + offset + 12), kVoice + offset + 8) << offset;
  }
}

TEST_F(VoiceListsTest, ErasingTheOnlyNodeLeavesTheSentinelAndFreesItsBlock) {
  link_instances(1);
  put_u32(node(0) + 168, 1);  // its engine sound was stopped already
  ctx.r3 = 0x83E55000;
  ctx.r4 = list();
  ctx.r5 = node(0);
  sub_826630B0(ctx, base);
  EXPECT_EQ(u32(list()), 0u);
  EXPECT_TRUE(linked().empty());
  EXPECT_EQ(u32(list() + 12), list() + 8);
  EXPECT_EQ(u32(0x83E55000), list() + 8) << "the following node is the sentinel";
  EXPECT_EQ(u32(node(0) - 16), 208u);
  EXPECT_EQ(u32(node(0) - 12), 0u);
  EXPECT_TRUE(unbuilt.empty()) << "a stopped sound asks for no stop kind";
}

TEST_F(VoiceListsTest, ReleaseFreesOnlyWithAHeapAndOnlyUsedBlocks) {
  struct Case {
    uint32_t heap, in_use;
    uint32_t size_after, in_use_after;
  };
  // The entry's stop id is in neither stop-kind table: kind 3, no engine call.
  put_u32(kEntry + 4, 77);
  put_u32(sm::kStopKindModes, sm::kStopKindEnd);
  put_u32(sm::kStopKindEngine, sm::kStopKindEnd);
  for (const Case c : {Case{1, 1, 208, 0}, Case{0, 1, 200, 1}, Case{1, 0, 200, 0}}) {
    link_instances(1);
    ctx.r3 = node(0);
    sub_82668DE0(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), 3u) << "kind 3: no engine call";
    put_u32(node(0) - 12, c.in_use);
    put_u32(0x83E55000, c.heap);
    unbuilt.clear();
    ctx.r3 = 0x83E55000;
    ctx.r4 = node(0);
    sub_82663218(ctx, base);
    EXPECT_EQ(u32(node(0) - 16), c.size_after) << c.heap << c.in_use;
    EXPECT_EQ(u32(node(0) - 12), c.in_use_after) << c.heap << c.in_use;
    EXPECT_TRUE(unbuilt.empty());
  }
  ctx.r4 = 0;
  sub_82663218(ctx, base);  // a null node does nothing
}

TEST_F(VoiceListsTest, CategoryCountAndParameterRead) {
  put_f32(sm::kDefaultVolume, 0.8f);
  auto count = [&](uint32_t category) {
    ctx.r3 = kVoice;
    ctx.r4 = category;
    sub_82662B00(ctx, base);
    return guest::r32(ctx.r3);
  };
  auto param = [&](uint32_t key) {
    ctx.r3 = kVoice;
    ctx.r4 = key;
    sub_82662F48(ctx, base);
    return ctx.f1;
  };
  link_instances(0);
  put_u32(kVoice + 408 + 8, kVoice + 416);
  EXPECT_EQ(count(4), 0u);
  EXPECT_EQ(param(5), 0.8f);
  link_instances(3);
  put_u32(kEntry + 12, 4);
  put_u32(node(1) + 176, kEntry + 0x100);
  put_u32(kEntry + 0x100 + 12, 7);
  EXPECT_EQ(count(4), 2u);
  EXPECT_EQ(count(7), 1u);
  EXPECT_EQ(count(5), 0u);
  // Parameters {5: 0.25}, {5: 0.5}, {6: 0.75}: the first match counts.
  const uint32_t params = kVoice + 408, p = 0x83E56000;
  put_u32(params + 8, p);
  for (uint32_t i = 0; i < 3; ++i) {
    put_u32(p + 16 * i, i < 2 ? p + 16 * (i + 1) : params + 8);
    put_u32(p + 16 * i + 8, i < 2 ? 5 : 6);
    put_f32(p + 16 * i + 12, 0.25f * static_cast<float>(i + 1));
  }
  EXPECT_EQ(param(5), 0.25f);
  EXPECT_EQ(param(6), 0.75f);
  EXPECT_EQ(param(7), 0.8f);
}

TEST_F(VoiceListsTest, InstancesMoveWhileStepsRemainAndGoOnlyOnARequestWithoutASound) {
  link_instances(3);
  put_f32(kEntry + 52, 0.75f);  // base gain
  put_f32(0x823E9434, 0.5f);    // no emitter in range: the distance gain is the floor constant
  kind = 0;  // an engine sound kind, but no engine handle: only the request removes
  put_u32(node(0) + 160, 3);
  for (uint32_t k = 0; k < 4; ++k) {
    put_f32(node(0) + 16 + 4 * k, 1.0f);
    put_f32(node(0) + 144 + 4 * k, static_cast<float>(k));
  }
  put_u32(node(1) + 164, 1);  // asked to go
  put_u32(node(2) + 164, 2);  // not exactly 1
  update();
  EXPECT_EQ(linked(), (std::vector<uint32_t>{node(0), node(2)}));
  EXPECT_EQ(u32(list()), 2u);
  EXPECT_EQ(u32(node(1) - 12), 0u) << "its block went back";
  EXPECT_EQ(f32(node(0) + 48), 0.375f);
  for (int frame = 0; frame < 3; ++frame) update();
  EXPECT_EQ(u32(node(0) + 160), 0u);
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(f32(node(0) + 16 + 4 * k), 1.0f + 3.0f * static_cast<float>(k)) << k;
  }
  EXPECT_EQ(linked().size(), 2u);
}

}  // namespace
}  // namespace velra::test
