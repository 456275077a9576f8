// The orbit selection chain (the last selector that applies decides, the cue
// only behind its switch, the pair events' inline choice) and the placement of
// the eye on the preset's sphere around the target.
#include <numbers>
#include <vector>

#include "orbit_camera_test.h"

namespace velra::test {
namespace {

// Drives two entry points over the same guest state. sub_825B38B8 picks a preset address and a
// target point, and sub_825B3A78 turns a preset and a target into camera fields. The shared setup
// gives the selectors different presets and targets, so the pair that comes back shows which one
// decided. The placement tests leave only character 0 taking part, which makes the target that
// character's framed point.
class OrbitCameraTest : public OrbitCameraFixture {
 protected:
  static constexpr uint32_t kCamera = 0x83E02000;

  void SetUp() override {
    OrbitCameraFixture::SetUp();
    fill_table(kDefaultTable, 40, 0);
    fill_table(kEvent6Table, 9, 200);
    set_character(0, true, {2, 0, 0, 0}, {0, 0, 0, 0});
    set_character(1, true, {4, 2, 0, 2}, {1, 0, 0, 0});
    set_character(2, true, {0, 4, 0, 2}, {3, 0, 0, 0});
    put_u16(kCueId, 9);
    // Entry 3 carries the id set above, and its kind 3 makes the cue answer the entry's own vector
    // at +80 as the target.
    put_u32(kCues + 96 * 3, 9);
    put_u32(kCues + 96 * 3 + 64, 3);
    put_vec(kCues + 96 * 3 + 80, {7, 7, 7, 7});
  }
  void run_chain(uint32_t code, uint32_t variant) {
    ctx.r3 = 0x12345678, ctx.r4 = code, ctx.r5 = variant, ctx.r6 = kSlot, ctx.r7 = kTarget;
    sub_825B38B8(ctx, base);
  }
  void put_preset(uint32_t i, float pitch, float yaw, float distance) {
    put_f32(preset(i), pitch);
    put_f32(preset(i) + 4, yaw);
    put_f32(preset(i) + 16, distance);
    for (uint32_t k = 0; k < 4; ++k) put_f32(preset(i) + 20 + 4 * k, 10.0f + k);
  }
  void place(uint32_t code, uint32_t variant) {
    ctx.r3 = 0, ctx.r4 = code, ctx.r5 = variant, ctx.r6 = kCamera;
    sub_825B3A78(ctx, base);
  }
};

TEST_F(OrbitCameraTest, LastSelectorThatAppliesDecides) {
  // The framed points of characters 0 to 2 are averaged per component: x is (2 + 4 + 0) / 3 = 2
  // and w is (0 + 2 + 2) / 3.
  const OrbitVec mean{2, 2, 0, 4.0f / 3.0f};
  struct Case {
    const char* name;
    uint8_t cue_switch;
    uint32_t event;
    bool event_active, second_takes_part;
    uint32_t variant, slot;
    OrbitVec target;
  } const cases[] = {
      {"default", 0, 0, false, true, 1, preset(5), mean},
      {"cue behind switch 2", 2, 0, false, true, 1, preset(5), mean},
      {"cue", 1, 0, false, true, 1, kCues + 96 * 3 + 16, {7, 7, 7, 7}},
      {"event 3", 0, 3, true, true, 7, kPairPresets + 96, {3, 1, 0, 1}},
      {"event 5", 1, 5, true, true, 1, kPairPresets + 48, {3, 1, 0, 1}},
      {"event 5 without character 1", 1, 5, true, false, 1, kCues + 96 * 3 + 16, {7, 7, 7, 7}},
      {"event 3 not active", 0, 3, false, true, 0, preset(4), mean},
      {"event 6", 0, 6, true, true, 2, preset(202), {0.5f, 0, 0, 0}},
      {"event 2", 0, 2, true, true, 9, kEvent2Presets + 96, {1.5f, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    put_u8(kCueSwitch, c.cue_switch);
    set_event(c.event, c.event_active);
    // This is character 1's byte. Clearing it makes event 5 fall through to the cue.
    put_u8(0x833B85C2, c.second_takes_part);
    // From x = -1 character 0 is the nearer one, so event 2 aims halfway from 0 to 3, at 1.5, and
    // event 6 halfway from 0 to 1, at 0.5.
    put_vec(kCameraPosition, {-1, 0, 0, 0});
    mark_outputs();
    run_chain(1, c.variant);
    EXPECT_EQ(u32(kSlot), c.slot) << c.name;
    const OrbitVec t = vec(kTarget);
    for (int l = 0; l < 4; ++l) EXPECT_NEAR(t[l], c.target[l], 1e-5f) << c.name << " " << l;
  }
}

TEST_F(OrbitCameraTest, EyeLiesAtTheDistanceAlongPitchAndYaw) {
  constexpr float kQuarter = std::numbers::pi_v<float> / 2;
  set_character(1, false, {});
  set_character(2, false, {});
  set_character(0, true, {1, 2, 3, 9});
  struct Case {
    float pitch, yaw;
    OrbitVec offset;
  } const cases[] = {
      {0, 0, {0, 0, 5, 0}},
      {kQuarter, 0, {0, 5, 0, 0}},
      {0, kQuarter, {5, 0, 0, 0}},
      {0, -kQuarter, {-5, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Code 1 with variant 2 reads default table word 4 * 1 + 2 = 6, hence preset 6.
    put_preset(6, c.pitch, c.yaw, 5.0f);
    // The fill covers more than the written fields, so a stray write between or after them shows
    // up.
    std::vector<uint8_t> untouched(300, 0x5A);
    put_bytes(kCamera, untouched.data(), untouched.size());
    place(1, 2);
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(f32(kCamera + 28 + 4 * i), (OrbitVec{1, 2, 3, 9})[i]);
      EXPECT_NEAR(f32(kCamera + 16 + 4 * i), (OrbitVec{1, 2, 3, 9})[i] + c.offset[i], 1e-5f)
          << c.pitch << " " << c.yaw << " " << i;
      EXPECT_FLOAT_EQ(f32(kCamera + 40 + 4 * i), 10.0f + i);
    }
    // The preset's four floats are split: 10 to 12 go to +40 onward, and the last, 13, goes to
    // +256.
    EXPECT_FLOAT_EQ(f32(kCamera + 256), 13.0f);
    EXPECT_EQ(bytes(kCamera, 16), std::vector<uint8_t>(16, 0x5A));
    // Bytes 16 to 51 hold the eye, the target and three preset floats, so the untouched gap runs
    // from 52 to 255.
    EXPECT_EQ(bytes(kCamera + 52, 204), std::vector<uint8_t>(204, 0x5A));
    EXPECT_EQ(bytes(kCamera + 260, 40), std::vector<uint8_t>(40, 0x5A));
  }
}

TEST_F(OrbitCameraTest, PitchZeroYawZeroIsExactlyTargetPlusDistanceOnZ) {
  set_character(1, false, {});
  set_character(2, false, {});
  set_character(0, true, {-3, 0.25f, 8, 1});
  put_preset(6, 0, 0, 2.5f);
  place(1, 2);
  // Exact comparison works because the sines are 0 and the cosines 1, and 8 + 2.5 = 10.5 has no
  // rounding in a float.
  EXPECT_EQ(f32(kCamera + 16), -3.0f);
  EXPECT_EQ(f32(kCamera + 20), 0.25f);
  EXPECT_EQ(f32(kCamera + 24), 10.5f);
}

}  // namespace
}  // namespace velra::test
