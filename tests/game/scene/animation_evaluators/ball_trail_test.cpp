// Preparation, reset and construction of a ball trail: binding of the
// embedded draw object to the asset buffer, the drawing fields and the
// location camera preset it then gets.
#include <algorithm>

#include "ball_trail_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kPresetList = 0x83E41000;

class BallTrailPrepareTest : public BallTrailTest {
 protected:
  // Location index 3 in group `group` with variant 1 and entry `entry` of a
  // list of `count` presets 20, 21, 22, ...; group 0's list holds 40, 41, ...
  void put_location(uint8_t group, uint32_t entry, uint32_t count) {
    put_u8(0x833B745F, 3);
    put_u8(0x833B851C + 3, group);
    put_u32(0x83C21AF0 + 0x28, 1);
    put_u32(0x83C21AF0 + 0x2C, entry);
    const uint32_t slot = 16u * (group < 44 ? group : 0) + 4;
    put_u32(0x82B97268 + slot, count);
    put_u32(0x82B96FA8 + slot, kPresetList + slot * 16);
    for (uint32_t i = 0; i < 8; ++i) put_u32(kPresetList + slot * 16 + 4 * i, 20 + i);
    put_u32(0x82B97268 + 4, 8);
    put_u32(0x82B96FA8 + 4, kPresetList + 0x800);
    for (uint32_t i = 0; i < 8; ++i) put_u32(kPresetList + 0x800 + 4 * i, 40 + i);
  }
  static uint32_t preset(uint32_t n) { return 0x82B8FF40 + 352 * n; }

  // Drawing fields that a fresh binding replaces.
  void put_stale_fields() {
    put_u32(kObject + 20, 7);
    put_u16(kObject + 8, 0x38);
    put_u32(kObject + 12, 0x99);
    put_u32(kObject + 24, 3);
    put_u32(kObject + 28, 2);
    put_u32(kObject + 16, 0x1234);
  }
  void expect_stale_fields() {
    EXPECT_EQ(u32(kObject + 20), 7u);
    EXPECT_EQ(u16(kObject + 8), 0x38u);
    EXPECT_EQ(u32(kObject + 12), 0x99u);
    EXPECT_EQ(u32(kObject + 24), 3u);
    EXPECT_EQ(u32(kObject + 28), 2u);
    EXPECT_EQ(u32(kObject + 16), 0x1234u);
  }
};

TEST_F(BallTrailPrepareTest, BindingResetsTheDrawingFieldsAndTakesTheLocationPreset) {
  struct Case {
    uint8_t group;
    uint32_t entry, count, expected;
  };
  // Entry 2 of 3; an entry not below the count (compared signed) is entry 0;
  // a group of 44 or more is group 0 (whose entry 2 is 42).
  const Case cases[] = {{5, 2, 3, 22}, {5, 3, 3, 20}, {5, 2, 0x80000000, 20}, {44, 2, 3, 42}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group * 100 + c.entry);
    bound = false;
    binds.clear();
    first_model_calls = 0;
    set_elements(2, 1);  // one pass over the shape record's element
    for (uint32_t i = 0; i < 2; ++i) put_u32(kElements + 0x40 * i + 56, 0xAA);
    put_u32(kTrail + 0x0C, 0);
    put_u32(kModelBuffer, 0x83E42000);
    put_location(c.group, c.entry, c.count);
    put_stale_fields();

    call(sub_825B9330);
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(binds, std::vector<uint32_t>{0x83E42000});
    EXPECT_EQ(first_model_calls, 1);
    EXPECT_EQ(u32(kTrail + 0x0C), kObject);
    EXPECT_EQ(u32(kObject + 20), 0u);
    EXPECT_EQ(u16(kObject + 8), 1u);
    EXPECT_EQ(u32(kObject + 12), 0u);
    EXPECT_EQ(u32(kObject + 24), 255u);
    EXPECT_EQ(u32(kObject + 28), 0u);
    EXPECT_EQ(u32(kObject + 16), preset(c.expected));
    // The camera words of the embedded object's part are cleared: one pass
    // per element of the shape record, each over the draw record's element.
    EXPECT_EQ(u32(kElements + 56), 0u);
    EXPECT_EQ(u32(kElements + 0x40 + 56), 0xAAu);
  }
}

TEST_F(BallTrailPrepareTest, ABoundObjectOrAMissingBufferKeepsTheFields) {
  struct Case {
    bool bound;
    uint32_t buffer;
    uint32_t result;
    size_t binds;
  };
  // Already bound: nothing but the two model questions. No buffer: the bind
  // is still offered (with 0) and the object stays without a model.
  const Case cases[] = {{true, 0x83E42000, 1, 0}, {false, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bound);
    bound = c.bound;
    binds.clear();
    for (uint32_t i = 0; i < 2; ++i) put_u32(kElements + 0x40 * i + 56, 0xAA);
    put_u32(kTrail + 0x0C, 0);
    put_u32(kModelBuffer, c.buffer);
    put_stale_fields();
    call(sub_825B9330);
    EXPECT_EQ(ctx.r3, c.result);
    EXPECT_EQ(binds.size(), c.binds);
    if (c.binds) {
      EXPECT_EQ(binds[0], 0u);
    }
    EXPECT_EQ(u32(kTrail + 0x0C), kObject);
    EXPECT_EQ(first_model_calls, 0);
    for (uint32_t i = 0; i < 2; ++i) EXPECT_EQ(u32(kElements + 0x40 * i + 56), 0xAAu) << i;
    expect_stale_fields();
  }
}

TEST_F(BallTrailPrepareTest, ResetUnbindsRebindsAndSetsTheConfigurationOnly) {
  put_f32(trail::kStepsPerSample, 3.0f);
  put_u32(kModelBuffer, 0x83E42000);
  put_location(5, 0, 3);
  bound = true;
  record().steps_per_interval = 7.0f;
  record().capacity = 2;
  record().sample_count = 1;
  record().filled = 3;
  record().started = 1;
  record().factors[4] = 0.25f;
  put_u32(kTrail + 0x0C, 0x83E43000);

  call(sub_825B97C0);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(binds, (std::vector<uint32_t>{0, 0x83E42000}));
  EXPECT_EQ(u32(kTrail + 0x0C), kObject);
  EXPECT_EQ(u32(kObject + 16), preset(20));
  EXPECT_EQ(f32(kTrail), 3.0f);
  EXPECT_EQ(u32(kTrail + 4), 9u);
  EXPECT_EQ(u32(kTrail + 8), 4u);
  EXPECT_EQ(record().filled, 3u);
  EXPECT_EQ(record().started, 1u);
  EXPECT_EQ(record().factors[4], 0.25f);
}

TEST_F(BallTrailPrepareTest, ConstructionFillsTheObjectClearsTheTrailAndPrepares) {
  // The constructor stores the game's class: its table gets the fakes.
  put_u32(0x823BFC84 + 8, kBindMethod);
  put_u32(0x823BFC84 + 4, kModelMethod);
  put_u32(0x823BFC84 + 16, kFirstModelMethod);
  put_ball(1.0f, 2.0f, 3.0f);
  record().capacity = 2;
  record().sample_count = 2;
  record().filled = 2;
  record().started = 1;
  put_u32(kTrail + 0x0C, 0x83E43000);
  put_u32(kModelBuffer, 0x83E42000);
  put_location(5, 1, 3);

  call(sub_82606450);
  EXPECT_EQ(ctx.r3, kTrail);
  EXPECT_EQ(u32(kObject), 0x823BFC84u);
  EXPECT_EQ(u32(kObject + 32), 1u);
  EXPECT_EQ(u32(kObject + 36), 15u);
  EXPECT_EQ(u32(kObject + 24), 255u);
  EXPECT_EQ(u16(kObject + 8), 1u);
  EXPECT_EQ(binds, (std::vector<uint32_t>{0, 0x83E42000}));
  EXPECT_EQ(u32(kObject + 16), preset(21));
  EXPECT_EQ(u32(kTrail + 0x0C), kObject);
  EXPECT_EQ(record().filled, 0u);
  EXPECT_EQ(record().started, 0u);
  EXPECT_EQ(record().positions[1].e[2], 3.0f);
}

}  // namespace
}  // namespace velra::test
