// Operations over a voice's instances: the collection of their sound entries,
// the volumes sent to the audio engine again, and the engine sounds that stop
// following a moving position.
#include "platform/kernel/kernel_exports.h"
#include "sound_play_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kArray = 0x50700100;
constexpr uint32_t kCountWord = 0x50700200;
constexpr uint32_t kGuard = 0x5A5A5A5A;

// Engine object at the audio object's +112; its sounds, 0x600 bytes apart,
// chained through +952 from the sentinel at +12.
constexpr uint32_t kEngine = 0x50610000;
constexpr uint32_t kEngineSentinel = 0x50620000;
constexpr uint32_t kEngineSounds = 0x50621000;
constexpr uint32_t kSources = 0x50680000;
constexpr uint32_t kHandle = 16, kNext = 952;
constexpr uint32_t kPositionSource = 416, kPosition = 432;
constexpr uint32_t kOrientationSource = 448, kOrientation = 464;
constexpr uint32_t kCurvePoints = 1172, kDistanceScale = 1492;

class VoiceInstanceOperationsTest : public SoundPlayTest {
 protected:
  void SetUp() override {
    SoundPlayTest::SetUp();
    voice = add_voice(0);
  }
  // An instance of `voice` whose entry has sound id `id` and category `category`.
  uint32_t instance(uint32_t n, uint32_t id, uint32_t category) {
    const uint32_t i = add_instance(voice, n, category);
    put_u32(u32(i + 176), id);
    return i;
  }
  // Engine sounds with the given handles, in chain order.
  void engine_sounds(const std::vector<uint32_t>& handles) {
    put_u32(kAudioObject + 112, kEngine);
    put_u32(kEngine + 12, kEngineSentinel);
    ctx.r3 = kEngine + 16;
    RtlInitializeCriticalSection(ctx, base);
    uint32_t prev = kEngineSentinel;
    for (uint32_t k = 0; k < handles.size(); ++k) {
      put_u32(prev + kNext, sound(k));
      put_u32(sound(k) + kHandle, handles[k]);
      prev = sound(k);
    }
    put_u32(prev + kNext, 0);
  }
  static uint32_t sound(uint32_t k) { return kEngineSounds + 0x600 * k; }
  std::vector<uint32_t> array(uint32_t n) const {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < n; ++k) out.push_back(u32(kArray + 4 * k));
    return out;
  }
  uint32_t voice = 0;
};

TEST_F(VoiceInstanceOperationsTest, CollectAppendsDistinctIdsOfTheCategoryUpToTheCapacity) {
  instance(0, 70, 2);
  instance(1, 71, 3);
  instance(2, 70, 2);  // a second instance of entry 70's id
  instance(3, 72, 2);
  struct Case {
    uint32_t capacity, category;
    std::vector<uint32_t> before;  // ids already collected
    std::vector<uint32_t> after;   // the array's first four words afterwards
  };
  const uint32_t G = kGuard;
  const Case cases[] = {
      {8, 12, {}, {70, 71, 72, G}},      {8, 2, {}, {70, 72, G, G}},
      {8, 3, {71}, {71, G, G, G}},        // already there: the count stays
      {2, 12, {99}, {99, 70, G, G}},      // stops as the count reaches the capacity
      {2, 12, {98, 99}, {98, 99, G, G}},  // full from the start
      {8, 5, {}, {G, G, G, G}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.capacity << " " << c.category << " " << c.before.size());
    for (uint32_t k = 0; k < 4; ++k) put_u32(kArray + 4 * k, k < c.before.size() ? c.before[k] : G);
    put_u32(kCountWord, static_cast<uint32_t>(c.before.size()));
    ctx.r3 = voice;
    ctx.r4 = kArray;
    ctx.r5 = c.capacity;
    ctx.r6 = c.category;
    ctx.r7 = kCountWord;
    sub_82662B60(ctx, base);
    EXPECT_EQ(array(4), c.after);
    uint32_t count = 0;
    while (count < 4 && c.after[count] != G) ++count;
    EXPECT_EQ(u32(kCountWord), count);
  }
}

TEST_F(VoiceInstanceOperationsTest, ReapplySendsEachInstanceItsEntrysVolumeAndLevelRecord) {
  constexpr uint32_t kDescriptor = 0x50640000, kCategories = 0x50641000;
  constexpr uint32_t kLevelFile = 0x50650000, kOwnPoints = kLevelFile + 0x140;
  constexpr uint32_t kCategoryPoints = 0x50660000;
  put_u32(sm::kCategoryDescriptor, kDescriptor);
  put_u32(kDescriptor, kCategories);
  for (uint32_t id = 0; id <= 12; ++id) {
    put_u32(kCategories + 40 * id, id);
    put_f32(kCategories + 40 * id + 24, 0.125f * static_cast<float>(id));
    put_u32(kCategories + 40 * id + 28, id == 4 ? kCategoryPoints : 0);
  }
  put_u32(sm::kOutputLevelFileWord, kLevelFile);
  for (uint32_t k = 0; k < 80; ++k) {
    put_f32(kOwnPoints + 4 * k, static_cast<float>(k) + 0.25f);
    put_f32(kCategoryPoints + 4 * k, static_cast<float>(k) + 0.75f);
  }
  const uint32_t own = instance(0, 70, 2), shared = instance(1, 71, 4);
  put_u32(own + 52, 5);
  put_u32(shared + 52, 6);
  const uint32_t own_entry = u32(own + 176), shared_entry = u32(shared + 176);
  put_u32(own_entry + 60, 0);
  put_f32(own_entry + 72, 0.3f);
  put_u32(own_entry + 76, 0x140);
  put_u32(shared_entry + 60, 1);
  put_f32(shared_entry + 72, 0.9f);  // not used in mode 1
  engine_sounds({6, 5, 7});
  ctx.r3 = voice;
  sub_82662C50(ctx, base);
  EXPECT_EQ(f32(sound(1) + kDistanceScale), 0.3f);
  EXPECT_EQ(f32(sound(1) + kCurvePoints + 4 * 79), 79.25f);
  EXPECT_EQ(f32(sound(0) + kDistanceScale), 0.5f);  // category 4's volume
  EXPECT_EQ(f32(sound(0) + kCurvePoints), 0.75f);
  EXPECT_EQ(u32(sound(2) + kDistanceScale), 0u);  // another handle
  EXPECT_EQ(f32(own_entry + 72), 0.3f);
  EXPECT_EQ(f32(shared_entry + 72), 0.9f);  // no entry is written
}

TEST_F(VoiceInstanceOperationsTest, KeepPositionsCopiesFollowedPositionsAndLeavesOrientations) {
  instance(0, 70, 2);
  instance(1, 71, 2);
  put_u32(kInstances + 52, 5);
  put_u32(kInstances + 0x100 + 52, 6);
  // Sounds 0 and 2 follow a position, 1 follows none, 3 has another handle.
  engine_sounds({5, 5, 6, 7});
  for (uint32_t k = 0; k < 4; ++k) {
    for (uint32_t w = 0; w < 4; ++w) {
      put_u32(kSources + 0x20 * k + 4 * w, 0xA0000000 + 0x10 * k + w);
      put_u32(sound(k) + kPosition + 4 * w, 0xB0000000 + w);
      put_u32(sound(k) + kOrientation + 4 * w, 0xC0000000 + w);
    }
    put_u32(sound(k) + kPositionSource, k == 1 ? 0 : kSources + 0x20 * k);
    put_u32(sound(k) + kOrientationSource, kSources + 0x10);
  }
  ctx.r3 = voice;
  sub_82662D38(ctx, base);
  for (uint32_t k = 0; k < 4; ++k) {
    const bool copied = k == 0 || k == 2;
    SCOPED_TRACE(k);
    EXPECT_EQ(u32(sound(k) + kPositionSource), copied || k == 1 ? 0u : kSources + 0x20 * k);
    for (uint32_t w = 0; w < 4; ++w) {
      EXPECT_EQ(u32(sound(k) + kPosition + 4 * w),
                copied ? 0xA0000000 + 0x10 * k + w : 0xB0000000 + w);
      EXPECT_EQ(u32(sound(k) + kOrientation + 4 * w), 0xC0000000 + w);
    }
    EXPECT_EQ(u32(sound(k) + kOrientationSource), kSources + 0x10);
  }
}

}  // namespace
}  // namespace velra::test
