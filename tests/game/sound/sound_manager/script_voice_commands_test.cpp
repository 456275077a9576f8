/*
 * Runs two script voice commands, the gain store and the move, against a voice laid out by hand in
 * guest memory, then checks the parameter list and the instances they leave behind. The fixture
 * installs a heap block, from which the gain command's parameter nodes come, and an empty
 * parameter list before each test. Tests that move sounds add their instances first, because the
 * command acts on what is already linked to the voice.
 */
#include "script_command_fixture.h"

namespace velra::test {
namespace {

class ScriptVoiceCommandTest : public ScriptCommandTest {
 protected:
  static constexpr uint32_t kHeap = 0x40100000;
  static constexpr uint32_t kEntries = 0x40040000;
  static constexpr uint32_t kInstances = 0x40050000;
  void SetUp() override {
    ScriptCommandTest::SetUp();
    put_u32(sm::kSoundManagerWord, sm::kSoundManager);
    put_u32(sm::kSoundManager + sm::kSoundHeapOffset, kHeap);
    put_u32(sm::kSoundManager + sm::kSoundHeapOffset + 4, 1);
    put_u32(kHeap, 0x0003FFF0);
    put_u32(kHeap + 8, 1);
    empty_list(params());
  }
  uint32_t params() { return kVoice + offsetof(sm::SoundVoice, params); }
  // An instance of sound entry `id` at position p.
  uint32_t add_instance(uint32_t i, uint32_t id, const float (&p)[4]) {
    // Each index gets its own entry record, so two instances with the same id still point at
    // different entries and must be matched by id, not by entry address.
    const uint32_t node = kInstances + 0x100 * i, entry = kEntries + 0x100 * i;
    put_u32(entry, id);
    auto& s = guest::at<sm::SoundInstance>(base, node);
    s.entry = entry;
    for (int k = 0; k < 4; ++k) s.position[k] = p[k];
    link(kVoice + offsetof(sm::SoundVoice, instances), node);
    return node;
  }
  float param_of(uint32_t key) {
    ctx.r3 = kVoice;
    ctx.r4 = key;
    // The getter returns a double in f1. For a key that is not in the list it yields the default
    // volume, as key 13 shows below.
    sub_82662F48(ctx, base);
    return static_cast<float>(ctx.f1);
  }
};

TEST_F(ScriptVoiceCommandTest, GainIsStoredAlsoInASkippedBranchAndReplacedInPlace) {
  put_f32(sm::kDefaultVolume, 1.0f);
  push_level(1, 2);
  run(sub_826658E0, {12, bits(0.5f), 0});
  EXPECT_EQ(u32(params()), 1u);
  EXPECT_EQ(param_of(12), 0.5f);
  EXPECT_EQ(param_of(13), 1.0f);
  // Ends the skipped branch. Key 12 is then overwritten without a new node, so the count goes from
  // 1 to 2 only through key 13.
  v().block_depth = -1;
  run(sub_826658E0, {12, bits(0.25f), 0});
  run(sub_826658E0, {13, bits(0.75f), 0});
  EXPECT_EQ(u32(params()), 2u);
  EXPECT_EQ(param_of(12), 0.25f);
  EXPECT_EQ(param_of(13), 0.75f);
  // The second node sits at the tail.
  const uint32_t first = u32(params() + 8), last = u32(params() + 12);
  // The links form a ring closed by the head at params() + 8: word 0 of a node is next, word 1 is
  // previous.
  EXPECT_EQ(u32(first), last);
  EXPECT_EQ(u32(last), params() + 8);
  EXPECT_EQ(u32(last + 4), first);
}

TEST_F(ScriptVoiceCommandTest, ParameterSetterRefusesWithoutAHeapBlock) {
  // With no heap block the setter must fail before it touches the list, so the count stays 0.
  put_u32(sm::kSoundManager + sm::kSoundHeapOffset, 0);
  ctx.r3 = kVoice;
  ctx.r4 = 12;
  ctx.f1 = 0.5;
  sub_82662FB0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0x80004005u);
  EXPECT_EQ(u32(params()), 0u);
}

TEST_F(ScriptVoiceCommandTest, MoveStepsEveryInstanceOfTheEntryOntoTheTarget) {
  put_f32(sm::kMoveScale, 0.5f);
  put_f32(kZeroFloat, 1.0f);  // the target's w
  const float p0[4] = {1.0f, 2.0f, 3.0f, 0.0f}, p1[4] = {-3.0f, 0.0f, 7.0f, 1.0f};
  const uint32_t a = add_instance(0, 12, p0), b = add_instance(1, 12, p1);
  const uint32_t other = add_instance(2, 13, p0);
  struct Case {
    uint32_t frames, steps;
  } cases[] = {{4, 4}, {0, 1}, {3, 3}};
  for (const auto& c : cases) {
    // Operands are signed integers scaled by 0.5, so 10, -20, 30 become 5, -10, 15. Zero frames
    // still counts as one step.
    run(sub_826656E8, {12, 10, word(-20), 30, c.frames});
    const float target[4] = {5.0f, -10.0f, 15.0f, 1.0f};
    for (uint32_t node : {a, b}) {
      auto& s = guest::at<sm::SoundInstance>(base, node);
      EXPECT_EQ(s.steps_left, c.steps);
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(f32(node + sm::kInstanceTarget + 4 * k), target[k]);
        // N steps from the position reach the target.
        float p = s.position[k];
        // For the first instance's x over 4 frames the velocity is (5 - 1) / 4 = 1. Three steps do
        // not divide evenly, hence the tolerant comparison.
        for (uint32_t n = 0; n < c.steps; ++n) p += s.velocity[k];
        EXPECT_FLOAT_EQ(p, target[k]) << "frames " << c.frames << " lane " << k;
      }
    }
    EXPECT_EQ(guest::at<sm::SoundInstance>(base, other).steps_left, 0u);
  }
  // Inside a skipped branch nothing moves.
  guest::at<sm::SoundInstance>(base, a).steps_left = 0;
  // The last case left 3 steps; after the reset to 0, a move that wrongly ran would show 9.
  push_level(1, 2);
  run(sub_826656E8, {12, 0, 0, 0, 9});
  EXPECT_EQ(guest::at<sm::SoundInstance>(base, a).steps_left, 0u);
}

}  // namespace
}  // namespace velra::test
