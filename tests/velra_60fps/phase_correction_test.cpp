// Procedural phase correction: the phase writer's hook and the phase-field
// correction of other writers' hooks halve one-unit advances only.
#include "native60_test.h"
#include "phase_correction.h"
#include "scene_clocks.h"

namespace velra::test {
namespace {

constexpr uint32_t kManager = 0x40100000;
constexpr uint32_t kUnitAddress = 0x82E2DD44;
constexpr float kUnit = 0.25f;

class PhaseCorrectionTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    put_f32(kUnitAddress, kUnit);
    put_f32(kManager + 28, 1.0f);
    put_u32(kManager + 48, 1);
  }
  void write_phase() {
    ctx.r3 = kManager;
    ctx.f0 = 7.0;
    sub_825B0028(ctx, base);
  }
};

TEST_F(PhaseCorrectionTest, WriterAdvanceIsHalvedInTheFieldAndInF0) {
  set_flag("velra_native60_phase_half", "true");
  write_phase();
  EXPECT_EQ(f32(kManager + 28), 1.125f);
  EXPECT_EQ(ctx.f0, 1.125);
  write_phase();
  EXPECT_EQ(f32(kManager + 28), 1.25f) << "1.125 + u/2";
}

TEST_F(PhaseCorrectionTest, InactiveManagerOrFlagsOffKeepTheBodysResult) {
  write_phase();
  EXPECT_EQ(f32(kManager + 28), 1.25f) << "flags off: the body's step";
  EXPECT_EQ(ctx.f0, 7.0);

  set_flag("velra_native60_phase_half", "true");
  put_u32(kManager + 48, 0);
  write_phase();
  EXPECT_EQ(f32(kManager + 28), 1.25f) << "inactive: the body leaves it";
  EXPECT_EQ(ctx.f0, 7.0) << "f0 is not written";
}

TEST_F(PhaseCorrectionTest, EvalProbeAloneOnlyLogsTheFirstAndEvery512thCall) {
  set_flag("velra_native60_eval_probe", "true");
  for (int i = 0; i < 512; ++i) write_phase();
  EXPECT_EQ(f32(kManager + 28), 1.0f + 512 * kUnit) << "never changed";
  const auto lines = core_lines("VELRA native60 phase writer: calls=");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("calls=1 "), std::string::npos);
  EXPECT_NE(lines[1].find("calls=512 "), std::string::npos);
}

TEST_F(PhaseCorrectionTest, FieldCorrectionHalvesOnlyOneUnitSteps) {
  constexpr uint32_t kField = 0x40100100;
  struct Case {
    float before, after, expected;
    uint64_t corrections, skips;
  };
  const Case cases[] = {
      {2.0f, 2.25f, 2.125f, 1, 0},  // one unit: half of it
      {5.0f, 0.0f, 0.0f, 0, 1},     // a reset
      {2.0f, 2.5f, 2.5f, 0, 1},     // two units
      {2.0f, 1.75f, 1.75f, 0, 1},   // one unit backwards
      {2.0f, 2.0f, 2.0f, 0, 0},     // unchanged: nothing counted
  };
  set_flag("velra_native60_phase_half", "true");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after);
    const uint64_t corrections = native60::PhaseFieldCorrections();
    const uint64_t skips = native60::PhaseFieldSkips();
    put_f32(kField, c.after);
    native60::CorrectNative60PhaseField(base, "test", kField, c.before);
    EXPECT_EQ(f32(kField), c.expected);
    EXPECT_EQ(native60::PhaseFieldCorrections() - corrections, c.corrections);
    EXPECT_EQ(native60::PhaseFieldSkips() - skips, c.skips);
  }
}

TEST_F(PhaseCorrectionTest, FieldSkipsLogTheFirstEightAndThe512th) {
  constexpr uint32_t kField = 0x40100100;
  set_flag("velra_native60_phase_half", "true");
  for (int i = 0; i < 512; ++i) {
    put_f32(kField, 0.0f);
    native60::CorrectNative60PhaseField(base, "reset", kField, 5.0f);
  }
  EXPECT_EQ(core_lines("phase correction skipped: writer=reset").size(), 9u);
}

// The rows' engine over a writer that steps its fields: each field its own
// before value, labels by routine (lettered for the two-field writer).
TEST_F(PhaseCorrectionTest, PhaseFieldHooksCorrectEachFieldInOrder) {
  constexpr uint32_t kA = 0x40100200, kB = 0x40100204;
  static PPCFunc* const step = [](PPCContext&, uint8_t* b) {
    guest::store_f32(b, kA, guest::load_f32(b, kA) + kUnit);
    guest::store_f32(b, kB, guest::load_f32(b, kB) + 2 * kUnit);
  };
  const native60::PhaseFieldRow row{
      .routine = 0x82612778, .first = kA, .second = kB, .third = 0, .lettered = 1};
  put_f32(kA, 3.0f);
  put_f32(kB, 4.0f);
  native60::phase_field_hook(ctx, base, row, step);
  EXPECT_EQ(f32(kA), 3.25f) << "flag clear: the body's step stands";
  EXPECT_EQ(f32(kB), 4.5f);

  set_flag("velra_native60_phase_half", "true");
  native60::phase_field_hook(ctx, base, row, step);
  EXPECT_EQ(f32(kA), 3.375f);
  EXPECT_EQ(f32(kB), 5.0f) << "two units stay";
  EXPECT_EQ(core_lines("writer=82612778.a calls=1 ").size(), 1u);
  EXPECT_EQ(core_lines("writer=82612778.b address=40100204").size(), 1u);
}

}  // namespace
}  // namespace velra::test
