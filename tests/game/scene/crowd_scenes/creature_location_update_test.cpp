// The creature location's per-frame methods: what the update does paused and
// running (drifting parameters, texture cycle, flipbooks), the effect point,
// and the phase step with the scene-217 model and its one warm-up.
#include <string>
#include <vector>

#include "game_test.h"
#include "title_image.h"

namespace velra::test {
namespace {

using guest::r32;

constexpr uint32_t kCuObject = 0x83E80000;
constexpr uint32_t kCuFrames = 0x83E81000;
constexpr uint32_t kCuGlobalClass = 0x83E82000;
constexpr uint32_t kCuModelClass = 0x83E82100;
constexpr uint32_t kCuSlot6 = title::kCodeBase + 0x3A00;
constexpr uint32_t kCuResources = title::kCodeBase + 0x3A04;

// Keeps one ordered log of the faked calls, so tests can check both how often a routine ran and in
// which order.
class CreatureLocationUpdateTest : public GameTest {
 protected:
  // Replaces the routine at a with one that only records its address and first argument. It leaves
  // r3 as it was, so a routine whose result matters needs its own fake.
  void log(uint32_t a) {
    fake(a, [this, a](PPCContext& c, uint8_t*) { calls.push_back({a, r32(c.r3)}); });
  }
  // Adds one for each logged call whose address matches, whatever its argument.
  uint32_t count(uint32_t a) const {
    uint32_t n = 0;
    for (const auto& c : calls) n += c.first == a;
    return n;
  }
  std::vector<std::pair<uint32_t, uint32_t>> calls;
};

// The flipbook step 0x82608F88 is called in both cases, because it checks the pause word itself,
// as the next test shows. The phase, the texture cycle and the drift renewal stand still while
// paused.
TEST_F(CreatureLocationUpdateTest, PausedOnlyTheFeedTheEffectPointAndTheDrawStateRun) {
  for (uint32_t a : {0x824AF538u, 0x824AF888u, 0x82607D30u, 0x825A7298u, 0x82608F88u, 0x825D80B8u,
                     0x8260C218u, 0x825A57F8u})
    log(a);
  put_f32(0x82063DE0, 1.0f);
  // The handle that the first two calls must receive in r3.
  put_u32(kCuObject + 176, 5);
  // Sixteen different words, so the 64-byte copy to 0x83C7AB20 is checked for order as well as for
  // length.
  for (uint32_t k = 0; k < 16; ++k) put_u32(0x8398A4E0 + 4 * k, 0x100 + k);
  // Record 2 of six drift records, 48 bytes each. Its age of 2 reaches the lifetime of 3 in one
  // running step, so 0x825D80B8 is called once.
  const uint32_t drift = 0x82B7A410 + 48 * 2;
  put_f32(drift + 12, 0.75f);  // phase
  put_f32(drift + 20, 0.5f);   // phase step
  put_f32(drift + 36, 3.0f);   // lifetime
  put_f32(drift + 44, 2.0f);   // age
  // The other five records get a lifetime far out of reach, so the single renewal can only come
  // from record 2.
  for (uint32_t j = 0; j < 6; ++j)
    if (j != 2) put_f32(0x82B7A410 + 48 * j + 36, 100.0f);
  put_u8(0x833B4C68, 1);
  put_u16(0x833B4C6E, 111);
  struct Case {
    const char* name;
    uint32_t pause;
    uint32_t cycle_before, cycle_after;
    // Running, 0.75 plus the step of 0.5 makes 1.25, which wraps to 0.25. The texture cycle wraps
    // as well, from 9 to 0.
    float phase_after;
    uint32_t new_drifts;
  } cases[] = {{"paused", 1, 9, 9, 0.75f, 0}, {"running", 0, 9, 0, 0.25f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    put_u32(0x82E2DD3C, c.pause);
    put_u32(0x83985EA0, c.cycle_before);
    // This counter goes from 6 to 7 in both cases, so it also runs while paused.
    put_u32(kCuObject + 180, 6);
    ctx.r3 = kCuObject;
    sub_82606C40(ctx, base);
    EXPECT_EQ(bytes(0x83C7AB20, 64), bytes(0x8398A4E0, 64));
    EXPECT_EQ(u32(kCuObject + 180), 7u);
    const std::vector<std::pair<uint32_t, uint32_t>> head = {{0x824AF538, 5},
                                                             {0x824AF888, 5},
                                                             {0x82607D30, kCuObject},
                                                             {0x825A7298, 0x83C4502C},
                                                             {0x82608F88, kCuObject}};
    // Guards the line below, which would read past the end of a shorter log.
    ASSERT_GE(calls.size(), head.size());
    EXPECT_EQ(std::vector(calls.begin(), calls.begin() + 5), head);
    EXPECT_EQ(count(0x825D80B8), c.new_drifts);
    EXPECT_EQ(count(0x825A57F8), 1u) << "the scene-111 model";
    EXPECT_EQ(calls.back(), (std::pair<uint32_t, uint32_t>{0x8260C218, kCuObject}));
    EXPECT_EQ(u32(0x83985EA0), c.cycle_after);
    EXPECT_EQ(f32(drift + 12), c.phase_after);
    // Puts the phase and age back, so that each case starts from the same record whatever the one
    // before it did.
    put_f32(drift + 12, 0.75f);
    put_f32(drift + 44, 2.0f);
  }
}

// Interval 1 advances every frame, interval 3 on multiples of 3; paused
// nothing moves.
TEST_F(CreatureLocationUpdateTest, FlipbooksAdvanceByTheirIntervals) {
  // Seven records of 32 bytes: frame list at +0, frame count at +4, interval at +24 and current
  // frame at +28. An interval of 1000 keeps the last five still for the counters used here.
  for (uint32_t f = 0; f < 7; ++f) {
    const uint32_t r = 0x82B7A330 + 32 * f;
    put_u32(r, kCuFrames);
    put_u32(r + 4, 4);
    put_u32(r + 24, f == 0 ? 1 : f == 1 ? 3 : 1000);
  }
  std::vector<std::pair<uint32_t, uint32_t>> frames;
  for (uint32_t counter = 1; counter <= 7; ++counter) {
    // The seventh pass repeats counter 6, a multiple of both intervals, so only the pause can be
    // what holds the frames at 2 and 2.
    put_u32(0x82E2DD3C, counter == 7 ? 1 : 0);
    put_u32(kCuObject + 44, counter == 7 ? 6 : counter);
    ctx.r3 = kCuObject;
    sub_82608F88(ctx, base);
    frames.push_back({u32(0x82B7A330 + 28), u32(0x82B7A330 + 32 + 28)});
  }
  // The first book wraps from 3 to 0 on counter 4 because it has four frames. The second moves
  // only on counters 3 and 6.
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {{1, 0}, {2, 0}, {3, 1}, {0, 1},
                                                               {1, 1}, {2, 2}, {2, 2}};
  EXPECT_EQ(frames, expected);
}

TEST_F(CreatureLocationUpdateTest, EffectPoint) {
  std::vector<std::pair<float, float>> points;
  fake(0x82626900, [&points](PPCContext& c, uint8_t*) {
    EXPECT_EQ(r32(c.r3), kCuObject + 80);
    points.push_back({static_cast<float>(c.f1), static_cast<float>(c.f2)});
  });
  // These four values and the factor 0.5 give the usual point: x is (1 + 2) * 0.5 = 1.5 and z is
  // (3 + 4) * 0.5 = 3.5.
  put_f32(0x833B7698, 1.0f);
  put_f32(0x833B7A98, 2.0f);
  put_f32(0x834201E8, 3.0f);
  put_f32(0x833B7AA0, 4.0f);
  put_f32(0x820BD90C, 0.5f);
  put_f32(0x833B5700, 10.0f);  // first point at (10, 0, 11)
  put_f32(0x833B5708, 11.0f);
  put_f32(0x833B5F08, 21.0f);  // second point at (x, 0, 21)
  struct Case {
    const char* name;
    uint8_t scene;
    uint32_t active, id;
    float second_x, camera_z;
    bool called;
    // Event 6 takes whichever point is nearer to the camera at x 10. With the camera at z 20 the
    // first is 9 away and the second 1; at z 16 both are 5 away and the second wins. Event 0 gives
    // the origin, and event 3 keeps the usual point.
    float x, z;
  } cases[] = {
      {"no event", 0, 0, 6, -20.0f, 0.0f, true, 1.5f, 3.5f},
      {"scripted scene", 1, 1, 6, -20.0f, 0.0f, false, 0, 0},
      {"event 6, first nearer", 0, 1, 6, -20.0f, 0.0f, true, 10.0f, 11.0f},
      {"event 6, second nearer", 0, 1, 6, 10.0f, 20.0f, true, 10.0f, 21.0f},
      {"event 6, tie takes the second", 0, 1, 6, 10.0f, 16.0f, true, 10.0f, 21.0f},
      {"event 0", 0, 1, 0, 0.0f, 0.0f, true, 0.0f, 0.0f},
      {"event 3 keeps", 0, 1, 3, 0.0f, 0.0f, true, 1.5f, 3.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    points.clear();
    put_u8(0x833B4C68, c.scene);
    put_u32(0x834204BC, c.active);
    put_u32(0x833B7454, c.id);
    put_f32(0x833B5F00, c.second_x);
    put_f32(0x839BC290, 10.0f);
    put_f32(0x839BC298, c.camera_z);
    ctx.r3 = kCuObject;
    sub_82607D30(ctx, base);
    // Also covers the scripted scene, where the routine must return without passing on a point.
    ASSERT_EQ(points.size(), c.called ? 1u : 0u);
    if (c.called) {
      EXPECT_EQ(points[0], (std::pair<float, float>{c.x, c.z}));
    }
  }
}

// Adds the two class tables the phase step calls through: entry 6 of the global object's and entry
// 1 of the model's.
class CreatureLocationPhaseTest : public CreatureLocationUpdateTest {
 protected:
  void SetUp() override {
    CreatureLocationUpdateTest::SetUp();
    put_u32(0x82E2DA60, kCuGlobalClass);
    put_u32(kCuGlobalClass + 24, kCuSlot6);
    log(kCuSlot6);
    put_u32(0x82E49F70, kCuModelClass);
    put_u32(kCuModelClass + 4, kCuResources);
    // Reads the member at call time, so a test can unbind the model midway by setting bound_model
    // to 0.
    fake(kCuResources, [this](PPCContext& c, uint8_t*) { c.r3 = bound_model; });
    fake(0x8266F6A8, [this](PPCContext& c, uint8_t*) { c.r3 = 3 + 0 * bound_model; });
    for (uint32_t a : {0x825A57F8u, 0x824AEF10u, 0x824AF6F0u, 0x824AF538u, 0x824AF888u}) log(a);
    // The phase step. One running, enabled call takes the phase from 2.0 to 2.5.
    put_f32(0x82E2DD44, 0.5f);
    put_f32(0x82E498AC, 2.0f);
  }
  uint32_t bound_model = 0x83E83000;
};

TEST_F(CreatureLocationPhaseTest, PhaseMovesOnlyUnpausedAndEnabled) {
  struct Case {
    const char* name;
    uint32_t pause, enabled;
    float phase;
  } cases[] = {{"running", 0, 1, 2.5f}, {"paused", 1, 1, 2.0f}, {"disabled", 0, 0, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    put_f32(0x82E498AC, 2.0f);
    put_u32(0x82E2DD3C, c.pause);
    put_u32(0x82E498C0, c.enabled);
    // Cleared before each case because the step must set it to 1 even when paused or disabled.
    put_u32(0x82E49820, 0);
    put_u8(0x833B4C68, 1);
    put_u16(0x833B4C6E, 217);
    sub_82606B98(ctx, base);
    EXPECT_EQ(f32(0x82E498AC), c.phase);
    EXPECT_EQ(u32(0x82E49820), 1u);
    EXPECT_EQ(count(kCuSlot6), 1u);
    EXPECT_EQ(count(0x825A57F8), 1u) << "the scene-217 model runs paused too";
  }
}

TEST_F(CreatureLocationPhaseTest, Scene217WarmsUpOnceOnFrameOne) {
  put_u8(0x833B4C68, 1);
  put_u16(0x833B4C6E, 217);
  // Record 15 in a table of 128-byte instances, the one the scene-217 model fills in.
  const uint32_t instance = 0x83C0B740 + 128 * 15;
  // The clock counts by its whole part: 1.2 and 1.9 are both frame one, but the warm-up of 50
  // steps runs only on the first of them. Leaving the scene clears the done word, so the last step
  // warms up again.
  struct Step {
    float clock;
    uint8_t scene;
    uint32_t warm_ups, done_after;
  } steps[] = {
      {0.5f, 1, 0, 0}, {1.2f, 1, 50, 1}, {1.9f, 1, 0, 1}, {2.0f, 0, 0, 0}, {1.0f, 1, 50, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.clock);
    calls.clear();
    put_u8(0x833B4C68, s.scene);
    put_f32(0x833B4C84, s.clock);
    sub_82606B98(ctx, base);
    EXPECT_EQ(count(0x824AF6F0), s.warm_ups);
    EXPECT_EQ(u32(0x83985F14), s.done_after);
    // Outside the scene the instance still holds the words of an earlier step, so checking them
    // there would prove nothing.
    if (s.scene == 1) {
      EXPECT_EQ(u32(instance + 84), 0x83C762F4u);
      EXPECT_EQ(u32(instance + 80), bound_model);
      EXPECT_EQ(u32(instance + 76), 0x833B5310u);
      EXPECT_EQ(count(0x824AF538), 1u);
    }
  }
  calls.clear();
  bound_model = 0;
  // The last step left the done word at 1, which alone would prevent a warm-up. Cleared, and with
  // the clock on frame one, only the missing model can stop it.
  put_u32(0x83985F14, 0);
  put_f32(0x833B4C84, 1.0f);
  sub_82606B98(ctx, base);
  EXPECT_EQ(count(0x825A57F8), 1u);
  EXPECT_EQ(count(0x824AEF10), 0u) << "an unbound model stops after its animation";
  EXPECT_EQ(count(0x824AF6F0), 0u);
}

}  // namespace
}  // namespace velra::test
