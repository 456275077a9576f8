// Scene camera parameter and location object commands: defaults, scaled
// values, presets, the track-0 condition and the location object choice.
#include <vector>

#include "handler_fixture.h"

namespace velra::test {
namespace {

// Checks the handlers that fill the eight-word record at kRecord and the float at 0x839849E8, set
// the byte at 0x82BDCF74, or call a method on an object chosen by the current location. The tests
// place commands in the script, run their handlers and read back memory or the recorded calls.
// SetUp loads a 0.5 scale, distinct defaults and a zero track word, since the record stays
// unwritten while that word is nonzero.
class SceneCameraCommandTest : public HandlerFixture {
 protected:
  static constexpr uint32_t kRecord = 0x82BDCF78;
  void SetUp() override {
    HandlerFixture::SetUp();
    put_f32(0x823EB940, 0.5f);
    const uint32_t defaults[6] = {0x821CE5A0, 0x82063DE0, 0x821CE610,
                                  0x821CE7D4, 0x821CB16C, 0x820BD90C};
    for (uint32_t k = 0; k < 6; ++k) put_f32(defaults[k], 10.0f + k);
    put_u32(0x839BC4B8, 0);
  }
};

TEST_F(SceneCameraCommandTest, ParametersTakeDefaultsOrScaledOperands) {
  // A first operand of 0xFFFF selects the defaults, so operands 1 to 8 must leave no trace in the
  // record.
  command(0xA0, {0xFFFF, 1, 2, 3, 4, 5, 6, 7, 8});
  run(sub_824BCED0);
  EXPECT_EQ(u32(kRecord), 3u);
  // Six constants fill seven floats: 11 serves both the second and the fourth.
  const float defaults[7] = {10, 11, 12, 11, 13, 14, 15};
  for (uint32_t k = 0; k < 7; ++k) EXPECT_EQ(f32(kRecord + 4 + 4 * k), defaults[k]) << k;
  EXPECT_EQ(f32(0x839849E8), 0.0f);
  expect_completed(10);

  // 0xFF9C is -100 as a signed operand, so scaling gives -50; read unsigned it would give 32718.
  command(0xA0, {5, 100, 100, 100, 100, 100, 100, 0xFF9C, 7});
  run(sub_824BCED0);
  EXPECT_EQ(u32(kRecord), 5u);
  for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(f32(kRecord + 4 + 4 * k), 50.0f) << k;
  EXPECT_EQ(f32(kRecord + 28), -50.0f);
  EXPECT_EQ(f32(0x839849E8), 7.0f) << "the scene camera value is not scaled";

  command(0xA5, {0x0100});  // the whole operand is tested
  run(sub_824BCE68);
  EXPECT_EQ(u8(0x82BDCF74), 1);
  command(0xA5, {0});
  run(sub_824BCE68);
  EXPECT_EQ(u8(0x82BDCF74), 0);
  expect_completed(2);
}

TEST_F(SceneCameraCommandTest, PresetsAndParametersWaitForTrackZero) {
  // Presets are 36 bytes apart, so operand 2 selects offset 72.
  const uint32_t preset = 0x8221ACD0 + 72;
  put_u32(preset, 9);
  for (uint32_t k = 1; k < 8; ++k) put_f32(preset + 4 * k, 1.0f * k);
  // The ninth word is an integer, converted to -4.0f on its way to the scene camera value.
  put_u32(preset + 32, static_cast<uint32_t>(-4));
  for (int32_t track : {1, -1}) {
    put_u32(0x839BC4B8, static_cast<uint32_t>(track));
    put_u32(kRecord, 77);
    command(0xA1, {2});
    run(sub_824BD0A8);
    command(0xA0, {0xFFFF});
    run(sub_824BCED0);
    EXPECT_EQ(u32(kRecord), 77u) << track;
    // A skipped command must still advance, or the script would stall on it.
    expect_completed(2);
  }
  put_u32(0x839BC4B8, 0);
  command(0xA1, {2});
  run(sub_824BD0A8);
  EXPECT_EQ(u32(kRecord), 9u);
  for (uint32_t k = 1; k < 8; ++k) EXPECT_EQ(f32(kRecord + 4 * k), 1.0f * k);
  EXPECT_EQ(f32(0x839849E8), -4.0f);
}

TEST_F(SceneCameraCommandTest, LocationMethodsReachTheCurrentLocationsObject) {
  constexpr uint32_t kTable = 0x83E06000, kMethods = 0x83E06100;
  std::vector<uint32_t> seen;
  fake(0x82A79000, [&](PPCContext& c, uint8_t*) {
    seen.push_back(static_cast<uint32_t>(c.r3));
    seen.push_back(static_cast<uint32_t>(c.r4));
  });
  put_u32(kMethods + 96, 0x82A79000);
  put_u32(kMethods + 100, 0x82A79000);
  for (uint32_t i = 0; i < 8; ++i) {
    put_u32(kTable + 16 * i, kMethods);
    put_u32(0x82B82CF8 + 4 * i, kTable + 16 * i);
  }
  struct Case {
    uint8_t entry, code;
    // The last case leaves 44 in entry 1, so reading the wrong entry would give object 1 instead
    // of 4.
    uint32_t index;
  } cases[] = {{1, 3, 7}, {1, 44, 1}, {0, 2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    seen.clear();
    put_u8(0x833B745F, c.entry);
    put_u8(0x833B851C + c.entry, c.code);
    command(0xA2, {});
    run(sub_824BD170);
    command(0xA3, {3});
    run(sub_824BD650);
    command(0xA4, {});
    run(sub_824BD700);
    const uint32_t object = kTable + 16 * c.index;
    // Each call pushes r3 then r4, so even positions hold the object.
    EXPECT_EQ(seen[0], object);
    EXPECT_EQ(seen[2], object);
    // Operand 3 selects the element at 3 * 48 = 144 bytes.
    EXPECT_EQ(seen[3], 0x8221AC10u + 144);
    EXPECT_EQ(seen[4], object);
    EXPECT_EQ(seen[5], 0u);
    expect_completed(1);
  }
}

}  // namespace
}  // namespace velra::test
