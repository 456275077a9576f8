// The listener list (search, emptying), the 3-D parameter blocks, the bank
// detach and the hand-over of the output voice's parameters.
#include <cmath>
#include <vector>

#include "game_test.h"
#include "platform/kernel/kernel_exports.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {
namespace {

namespace sm = velra::game::sound_manager;

// The list head holds the count at +0, a heap word at +4 and the first and last node at +8 and
// +12. An empty list points both links at kList + 8, not at 0.
constexpr uint32_t kList = 0x82E53A60;
constexpr uint32_t kNodes = 0x83E50010;
constexpr uint32_t kAudio = 0x83E54000;
constexpr uint32_t kEngine = 0x83E55000;

class ListenerTest : public GameTest {
 protected:
  // Runs the search with the id in r4 and gives back the address of the matching node, or 0.
  uint32_t find(uint32_t id) {
    ctx.r3 = 0;
    ctx.r4 = id;
    sub_82661C60(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Listeners with the ids, 0x40 apart, each behind a used heap header.
  void link(const std::vector<uint32_t>& ids) {
    // Starting at the list's own link word makes the first pass write the list head. With two ids,
    // kList + 8 gets kNodes and kNodes gets kNodes + 0x40, while each node's +4 points back to the
    // one before.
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
    // Closes the ring: the last node's next is the list's link word again, which is where a walk
    // has to stop. For no ids both links end up at kList + 8.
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

// Both heap words leave an empty list, so only the block headers tell the two runs apart. Linking
// again at the start of each pass puts the headers back to 40 and 1.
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
  // Two different constants show which one each lane was filled from: 2.0 may turn up only in the
  // third lane of the four vectors at 0x838FCA90.
  put_f32(0x823E9434, 0.5f);
  put_f32(0x82063DE0, 2.0f);
  put_u32(sm::kAudioSystemWord, kAudio);
  sub_82660520(ctx, base);
  // Each pair is an offset in the audio system and the address of the four-float block expected
  // there. The sixth pointer, at +40, is checked apart because only one float of its block is
  // compared.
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

// Listener and emitters of one frame: the camera at 0x839BC0F0, characters of
// 152 bytes at 0x833B8520. Constants: scale 1, steady range [0.5, 2], slope
// 0.5, one 1, filler 0.25, epsilon 0.01, angle scale 0.001.
class ListenerUpdateTest : public GameTest {
 protected:
  static constexpr uint32_t kCamera = 0x839BC0F0;
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823EB96C, 1.0f);
    put_f32(0x821CB62C, 0.5f);
    put_f32(0x821CB630, 2.0f);
    put_f32(0x821CB0B8, 0.5f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.25f);
    put_f32(0x8228A57C, 0.01f);
    put_f32(0x823EB9AC, 0.001f);
  }
  // Writes the eye at +416 and the target at +432 as four lanes each. The 7.5 in the third lane at
  // +448 is a marker that has to arrive in the first float of 0x838FB660.
  void camera(const float (&eye)[4], const float (&target)[4], float fov) {
    for (uint32_t k = 0; k < 4; ++k) {
      put_f32(kCamera + 416 + 4 * k, eye[k]);
      put_f32(kCamera + 432 + 4 * k, target[k]);
    }
    put_f32(kCamera + 448 + 8, 7.5f);
    put_f32(kCamera + 464, fov);
  }
  std::vector<float> vec(uint32_t a) { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
};

TEST_F(ListenerUpdateTest, TheListenerBlendsOnlyOutsideTheSteadyRangeAndFacesTheTarget) {
  struct Case {
    float fov;
    std::vector<float> position;
  };
  // Below the range: w = 1 - (0.5 - 0.25) * 0.5 = 0.875; above: w = 1 + (3 - 2) * 0.5 = 1.5.
  const Case cases[] = {
      {0.5f, {1, 2, 3, 4}},
      {2.0f, {1, 2, 3, 4}},
      {0.25f, {1 + 0.125f * 8, 2 + 0.125f * 4, 3, 4 - 0.125f * 4}},
      {3.0f, {1 - 0.5f * 8, 2 - 0.5f * 4, 3, 4 + 0.5f * 4}},
  };
  for (const Case& c : cases) {
    camera({1, 2, 3, 4}, {9, 6, 3, 0}, c.fov);
    sub_82660738(ctx, base);
    EXPECT_EQ(vec(0x838FB630), c.position) << c.fov;
    // The front is target minus eye, neither normalised nor taken from the blended position, so it
    // is the same for every case.
    EXPECT_EQ(vec(0x838FB650), (std::vector<float>{8, 4, 0, -4})) << c.fov;
    EXPECT_EQ(f32(0x838FB660), 7.5f);
  }
}

TEST_F(ListenerUpdateTest, EyeAtTheTargetGivesTheFixedFront) {
  struct Case {
    float target_x;
    bool fixed;
  };
  // As floats, 1.01 - 1 comes out just under 0.01, so that case still counts as at the target,
  // while 1.02 does not. The fourth lanes differ by 5 in every case, which shows that they take no
  // part in the distance.
  for (const Case& c : {Case{1.0f, true}, Case{1.01f, true}, Case{1.02f, false}}) {
    camera({1, 2, 3, 4}, {c.target_x, 2, 3, 9}, 1.0f);
    sub_82660738(ctx, base);
    if (c.fixed) {
      EXPECT_EQ(vec(0x838FB650), (std::vector<float>{0.25f, 0.25f, 1.0f, 0.25f})) << c.target_x;
    } else {
      EXPECT_EQ(f32(0x838FB650), c.target_x - 1.0f);
      EXPECT_EQ(f32(0x838FB650 + 12), 5.0f) << "the fourth lane comes from the camera";
    }
  }
}

TEST_F(ListenerUpdateTest, TheFirstFourCharactersSoundFromTheirPositionsAndUnsignedFacings) {
  camera({0, 0, 0, 0}, {0, 0, 1, 0}, 1.0f);
  // 0xFFFF tells unsigned from signed reading: unsigned it is 65.535 radians with a cosine near
  // -0.9, signed it would be -0.001 with a cosine near 1. The fifth character must leave no trace.
  const uint16_t angles[5] = {0, 0xFFFF, 1000, 3000, 500};
  for (uint32_t i = 0; i < 5; ++i) {
    const uint32_t c = 0x833B8520 + 152 * i;
    put_f32(c + 12, 10.0f * i + 1), put_f32(c + 16, 10.0f * i + 2), put_f32(c + 20, 10.0f * i + 3);
    put_u16(c + 26, angles[i]);
  }
  // Four positions of 16 bytes fill 64 bytes, so a fifth emitter would overwrite this marker.
  put_u32(0x838FCAD0 + 64, 0x5A5A5A5A);  // just past the four emitter positions
  sub_82660738(ctx, base);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(vec(0x838FCAD0 + 16 * i),
              (std::vector<float>{10.0f * i + 1, 10.0f * i + 2, 10.0f * i + 3, 0.25f}));
    const float theta = static_cast<float>(angles[i]) * 0.001f;
    EXPECT_NEAR(f32(0x838FCA90 + 16 * i), std::cos(theta), 1e-6) << i;
    EXPECT_NEAR(f32(0x838FCA90 + 16 * i + 8), std::sin(theta), 1e-6) << i;
    EXPECT_EQ(f32(0x838FCA90 + 16 * i + 4), 0.25f);
  }
  EXPECT_EQ(u32(0x838FCAD0 + 64), 0x5A5A5A5Au);
}

class AudioLinksTest : public GameTest {
 protected:
  // Links the engine into the audio system at +112 and initialises the critical section at engine
  // + 16, which must be done before anything enters it.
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
  // The records form a chain from engine + 12 through the word at +952. The first and last both
  // refer to the bank, so the walk has to cover the head and go on past a record that does not
  // match.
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

  // A zero bank must be turned away before the walk: records[1] has 0 in its first bank word and
  // would otherwise match and lose its 0x1111.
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
  // Slot eight of the class's method table lies at 8 * 4 = 32.
  put_u32(kVoiceClass + 32, kSlot8);
  for (uint32_t i = 0; i < 12; ++i) put_u32(kBlock + 4 * i, 0xA0 + i);
  std::vector<uint32_t> seen;
  // r7 points to a pair of block address and byte size. It is read during the call, as the caller
  // need not keep it afterwards.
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

// The mirror of the detach test: here a match in the word at +984 clears +988, and a match at +980
// alone does not. The destroy method sits at +16 of the class, slot four, instead of slot zero.
TEST_F(AudioLinksTest, BankReleaseClearsTheSecondBankWordsReferencesAndDestroysThroughSlotFour) {
  constexpr uint32_t kBank = 0x83E56000, kBankClass = 0x83E56100;
  constexpr uint32_t kDestroy = 0x82A79300;
  const uint32_t head = 0x83E57000;
  const uint32_t voices[] = {0x83E58000, 0x83E59000, 0x83E5A000};
  put_u32(kEngine + 12, head);
  put_u32(head + 952, voices[0]);
  put_u32(voices[0] + 952, voices[1]);
  put_u32(voices[1] + 952, voices[2]);
  put_u32(voices[0] + 984, kBank);
  put_u32(voices[1] + 980, kBank);  // plays from it through the first word only
  put_u32(voices[2] + 984, kBank);
  for (uint32_t v : voices) put_u32(v + 988, 0x1111);
  put_u32(kBank, kBankClass);
  put_u32(kBankClass + 16, kDestroy);
  std::vector<uint32_t> destroyed;
  fake(kDestroy, [&](PPCContext& c, uint8_t*) { destroyed.push_back(guest::r32(c.r3)); });

  // With a zero bank, voices[1] would match through its empty second word, so its untouched marker
  // shows that nothing was walked.
  ctx.r3 = 0;
  sub_8265F040(ctx, base);
  for (uint32_t v : voices) EXPECT_EQ(u32(v + 988), 0x1111u);
  EXPECT_TRUE(destroyed.empty());

  ctx.r3 = kBank;
  sub_8265F040(ctx, base);
  EXPECT_EQ(u32(voices[0] + 988), 0u);
  EXPECT_EQ(u32(voices[1] + 988), 0x1111u);
  EXPECT_EQ(u32(voices[2] + 988), 0u);
  EXPECT_EQ(destroyed, (std::vector<uint32_t>{kBank}));
}

// The create method is slot five, at +20 of the class. It gets the data address and size in r4 and
// r5, zeros in r6 and r7, and in r8 the address where it stores the new bank.
TEST_F(AudioLinksTest, BankCreationAnswersTheEnginesBankOrZeroOnARefusal) {
  constexpr uint32_t kCueEngine = 0x83E5B000, kCueClass = 0x83E5B100, kCreate = 0x82A79400;
  put_u32(0x8398A3F8, kCueEngine);
  put_u32(kCueEngine, kCueClass);
  put_u32(kCueClass + 20, kCreate);
  for (uint32_t status : {0u, 0x80004005u}) {
    std::vector<uint32_t> seen;
    // Set again on each pass because it refers to that pass's own vector.
    fake(kCreate, [&, status](PPCContext& c, uint8_t* b) {
      seen = {guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5), guest::r32(c.r6),
              guest::r32(c.r7)};
      // The bank is stored even when the status is a failure, so the 0 expected then can only come
      // from testing the status, not from an output word left empty.
      guest::store_u32(b, guest::r32(c.r8), 0x83E5C000);
      c.r3 = status;
    });
    ctx.r3 = 0x83E60000;
    ctx.r4 = 0x1234;
    sub_8265EF00(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), status == 0 ? 0x83E5C000u : 0u) << status;
    EXPECT_EQ(seen, (std::vector<uint32_t>{kCueEngine, 0x83E60000, 0x1234, 0, 0}));
  }
}

}  // namespace
}  // namespace velra::test
