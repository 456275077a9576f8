// The per-frame audio work: one pass over a created device runs its steps in
// order, and the listener update.
#include <cmath>

#include "audio_device_test.h"

namespace velra::test {
namespace {

// Runs one full audio pass and checks its order from the inside, then checks the listener update
// on its own over a table of cases. In the pass, observers stand in for routines it calls and
// snapshot shared state at that moment, so a value that differs between two snapshots was changed
// by a step in between. The marks they look for are set after create() and just before the pass.
// Each listener case fills the sources and guest constants, calls the update once and compares
// listener 1, while listener 0 is left without sources.
constexpr uint32_t kStartInstances = 0x82A79688, kEndedInstances = 0x82A7968C;
constexpr uint32_t kPosition = 0x83550000, kOrientation = 0x83550100, kScalar = 0x83550200;
constexpr uint32_t kFacingUp = 0x823EBA10, kFacingDown = 0x823EBA14, kDownFrontY = 0x8228B9B0;

class AudioWorkTest : public AudioDeviceTest {
 protected:
  // What one observer saw of the pass when it ran.
  struct Seen {
    std::string who;
    // Falls from 1 to 0 once the pool's completion step has run.
    uint32_t pool_completed;
    float category_level, listener_x;
    size_t log_size;
  };
  Seen seen(std::string who) {
    return {std::move(who), u32(kWaveSlotPool + 13740), f32(kDefaultCategoryLevels),
            f32(kAudioDevice + 128 + 24), pa::CallLog().size()};
  }
  std::vector<Seen> trace;
  // The fake takes the routine's place, so the routine's own work does not happen. The name is
  // captured by value because the fake runs long after this call has returned.
  void observe(uint32_t address, std::string who) {
    fake(address, std::function<void(PPCContext&, uint8_t*)>(
                      [this, who](PPCContext&, uint8_t*) { trace.push_back(seen(who)); }));
  }
  // Arguments go to r4 up to r8 in order, so at most five fit; a sixth would index past regs. The
  // result is the low 32 bits of r3.
  uint32_t method(uint32_t object, uint32_t slot, std::initializer_list<uint64_t> args = {}) {
    uint64_t* regs[] = {&ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8};
    size_t i = 0;
    for (uint64_t a : args) *regs[i++] = a;
    guest::call_virtual(ctx, base, object, slot);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(AudioWorkTest, OnePassRunsTheStepsInOrder) {
  put_u32(kAudioDeviceClass + 16, kStartInstances);
  put_u32(kAudioDeviceClass + 20, kEndedInstances);
  observe(kStartInstances, "start instances");
  observe(kEndedInstances, "ended instances");
  observe(0x8273A9F8, "cue engine work");  // the notification the engine's tick delivers
  ASSERT_EQ(create(), 0u);

  // A cue that is stopping: the engine's tick in this pass completes the stop.
  const uint32_t engine = kCueEngine(base), out = 0x83550300, note = 0x83550400;
  // The out word serves twice: it first receives the bank, and the next call, made on that bank,
  // replaces it with the cue.
  ASSERT_EQ(method(engine, 5, {0x83560000, 0x100, 0, 0, out}), 0u);
  ASSERT_EQ(method(u32(out), 1, {0, 0, 0, out}), 0u);
  const uint32_t cue = u32(out);
  // This tick comes before the cue is started and stopped, so the stop is still outstanding when
  // the pass begins.
  method(engine, 4);
  put_u8(note, 3);
  put_u32(note + 10, cue);
  put_u32(note + 16, 0x83550500);
  ASSERT_EQ(method(engine, 8, {note}), 0u);
  ASSERT_EQ(method(cue, 0), 0u);
  ASSERT_EQ(method(cue, 1, {1}), 0u);

  // Visible marks of steps 8, 15 and 17.
  put_u32(kWaveSlotPool + 13740, 1);
  // Only the target at +4 changes. The current level at +0 stays at A until the ramp step runs,
  // which is what separates the second snapshot from the third.
  put_f32(kDefaultCategoryLevels + 4, 0.875f);
  auto& d = guest::at<AudioDevice>(base, kAudioDevice);
  d.position_source[0] = kPosition;
  put_f32(kPosition, 5.0f);
  // Emptied so that log_size in the snapshots and the indices searched below count from the start
  // of this pass.
  pa::CallLog().clear();

  ctx.r3 = kAudioDevice;
  sub_8273ACC0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);

  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(trace[0].who, "start instances");
  EXPECT_EQ(trace[1].who, "ended instances");
  EXPECT_EQ(trace[1].pool_completed, 1u) << "slot completions come after the instance steps";
  EXPECT_EQ(trace[1].category_level, A) << "the category ramps come later";
  EXPECT_EQ(trace[2].who, "cue engine work");
  EXPECT_EQ(trace[2].pool_completed, 0u);
  EXPECT_EQ(trace[2].category_level, 0.875f)
      << "the ramp snapped to its target before the engine's work";
  EXPECT_EQ(trace[2].listener_x, 5.0f) << "the listener was updated before the engine's work";

  // The music controller's step comes last: its volume call follows the tick.
  const auto log = pa::CallLog().records();
  // The log's size means "not found", and the loop keeps the last match. If the log held 4 records
  // when the notification ran, a SetVolume at index 4 or above came after it.
  size_t volume_at = log.size();
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i].name == "SetVolume") volume_at = i;
  }
  ASSERT_LT(volume_at, log.size());
  EXPECT_GE(volume_at, trace[2].log_size);
  EXPECT_GT(static_cast<uint64_t>(d.ticks_at_last_pass), 0u) << "the end of the pass is measured";
}

struct ListenerCase {
  const char* name;
  float dt;
  bool position, scalar;
  float orientation[4];  // used when orientation[3] is 1
  float front[3], top[3];
};

class ListenerUpdateTest : public GameTest, public ::testing::WithParamInterface<ListenerCase> {};

TEST_P(ListenerUpdateTest, FollowsTheSources) {
  const ListenerCase& c = GetParam();
  constexpr float a = 1.0f, z = 0.0f;
  put_f32(kLevelFull, a);
  put_f32(kLevelRest, z);
  put_f32(kFacingUp, 0.99f);
  put_f32(kFacingDown, -0.99f);
  // A normalised direction cannot have -2 as its y, so finding it in the StraightDown case proves
  // that the front is taken from this constant.
  put_f32(kDownFrontY, -2.0f);
  auto& d = guest::at<AudioDevice>(base, kAudioDevice);
  auto& l = d.listeners[1];
  // Non-zero starting values make both a velocity and a reset visible.
  l.position[0] = 1.0f, l.position[1] = 2.0f, l.position[2] = 3.0f;
  l.scalar = 7.0f;
  put_f32(kPosition, 2.0f), put_f32(kPosition + 4, 2.0f), put_f32(kPosition + 8, 1.0f);
  for (int i = 0; i < 4; ++i) put_f32(kOrientation + 4 * i, c.orientation[i]);
  put_f32(kScalar, 9.0f);
  d.position_source[1] = c.position ? kPosition : 0u;
  d.orientation_source[1] = c.orientation[3] == 1.0f ? kOrientation : 0u;
  d.scalar_source[1] = c.scalar ? kScalar : 0u;

  ctx.r3 = kAudioDevice;
  ctx.f1 = c.dt;
  sub_8273AE58(ctx, base);
  EXPECT_EQ(ctx.r3, kAudioDevice);
  EXPECT_EQ(ctx.f1, static_cast<double>(c.dt));

  if (c.position) {
    EXPECT_EQ(l.position[0], 2.0f);
    EXPECT_EQ(l.position[2], 1.0f);
    // previous minus current, over dt
    const float r = c.dt == 0.0f ? 0.0f : a / c.dt;
    // With dt 0.5 the factor is 2, so x gives (1 - 2) * 2 = -2 and z gives (3 - 1) * 2 = 4. A dt
    // of 0 must give velocity 0, not a division by zero.
    EXPECT_EQ(l.velocity[0], (1.0f - 2.0f) * r);
    EXPECT_EQ(l.velocity[1], 0.0f);
    EXPECT_EQ(l.velocity[2], (3.0f - 1.0f) * r);
  } else {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(l.position[j] + l.velocity[j], 0.0f);
  }
  for (int j = 0; j < 3; ++j) {
    EXPECT_NEAR(l.front[j], c.front[j], 1e-6f) << "front " << j;
    EXPECT_NEAR(l.top[j], c.top[j], 1e-6f) << "top " << j;
  }
  // Without a source the scalar keeps its old 7, unlike the position, which does not stay at 1, 2,
  // 3.
  EXPECT_EQ(l.scalar, c.scalar ? 9.0f : 7.0f);
  const auto& l0 = d.listeners[0];
  EXPECT_EQ(l0.front[2], a) << "listener 0 without sources gets the rest frame";
  EXPECT_EQ(l0.top[1], a);
}

// Directions need not have unit length: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). The
// expected top is the y axis without its part along the front, normalised: for front (0, -0.6,
// 0.8) that leaves (0, 0.64, 0.48), and dividing by 0.8 gives (0, 0.8, 0.6). Straight up, straight
// down and the zero vector leave no such direction, so their top is (0, 0, 1). The case names
// become test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListenerUpdateTest,
    ::testing::Values(
        ListenerCase{"NoSources", 0.5f, false, false, {0, 0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        ListenerCase{"MovingHalfStep", 0.5f, true, true, {3, 0, 4, 1}, {0.6f, 0, 0.8f}, {0, 1, 0}},
        ListenerCase{"ExactlyZeroDt",
                     0.0f,
                     true,
                     false,
                     {0, 0.6f, 0.8f, 1},
                     {0, 0.6f, 0.8f},
                     {0, 0.8f, -0.6f}},
        ListenerCase{"ZeroVector", 0.5f, false, false, {0, 0, 0, 1}, {0, 0, 0}, {0, 0, 1}},
        ListenerCase{"StraightUp", 0.5f, false, false, {0, 5, 0, 1}, {0, 1, 0}, {0, 0, 1}},
        ListenerCase{"StraightDown", 0.5f, false, false, {0, -5, 0, 1}, {0, -2, 0}, {0, 0, 1}},
        ListenerCase{"TiltedDown",
                     0.5f,
                     false,
                     false,
                     {0, -0.6f, 0.8f, 1},
                     {0, -0.6f, 0.8f},
                     {0, 0.8f, 0.6f}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velra::test
