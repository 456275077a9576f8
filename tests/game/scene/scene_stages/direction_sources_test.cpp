// The strength scale of the effect list: one outside effect mode 1, else the
// override or the matching one-entry table.
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Checks the guest routines that turn strengths, angles and wave shapes into direction vectors,
// from single functions up to the per-frame pass over a source list. A source is a 1136-byte guest
// record with a 64-slot ring: the frame update writes a vector at the ring index and advances it,
// and sampling reads back a slot a given delay behind. The list fixture puts a method table behind
// the built-in sources, so that setup and the per-frame pass reach the routines the single tests
// call directly. Constants in guest memory are shared, and several tests overwrite them to expose
// one term.
class EffectStrengthScaleTest : public GameTest {};

TEST_F(EffectStrengthScaleTest, ModeOverrideAndIdentifierChooseTheScale) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  put_f32(0x82063DE0, 1.0f);
  put_u16(0x82B82B6C, 0x0102);
  put_f32(0x82B82B70, 3.0f);
  // Modes 0 and 2 give 1.0 whatever the rest holds. In mode 1 an override other than 1.0 wins; 1.0
  // counts as no override, and then the table gives 3.0 for its identifier 0x0102 and 1.0 for a
  // different one.
  const struct {
    uint8_t mode;
    float override_scale;
    uint16_t identifier;
    float expected;
  } rows[] = {
      {0, 5.0f, 0x0102, 1.0f}, {2, 5.0f, 0x0102, 1.0f}, {1, 5.0f, 0x0102, 5.0f},
      {1, 1.0f, 0x0102, 3.0f}, {1, 1.0f, 0x0103, 1.0f},
  };
  for (const auto& row : rows) {
    put_u8(0x833B4C68, row.mode);
    put_f32(0x82B82B74, row.override_scale);
    put_u16(0x833B4C6E, row.identifier);
    sub_825CA480(ctx, base);
    EXPECT_EQ(static_cast<float>(ctx.f1), row.expected) << int(row.mode) << " " << row.identifier;
  }
  // The identifier is still 0x0103 from the last row, so falling through to the table would give
  // 1.0; a NaN result shows that the override was taken.
  put_u8(0x833B4C68, 1);
  put_f32(0x82B82B74, nan);
  sub_825CA480(ctx, base);
  EXPECT_TRUE(std::isnan(ctx.f1)) << "an unordered override is returned";
}

}  // namespace
}  // namespace velra::test

namespace velra::test {
namespace {

constexpr double kTurn = 2.0 * 3.14159265358979323846;
// The sources lie 0x470 = 1136 bytes apart, the size the tests fill for one source, so a longer
// fill would run into the next one.
constexpr uint32_t kSource0 = 0x82E2ED40, kSource1 = 0x82E2F1B0, kSource2 = 0x82E2F620;
constexpr uint32_t kList = 0x839850D0, kCount = 0x83985110;
constexpr uint32_t kFixtureSource = 0x83E00000;
constexpr uint32_t kFixtureTable = 0x83E00800;
constexpr uint32_t kFixtureQ = 0x83E00900;

class DirectionSourceTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);  // z0
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    // Angles are 16-bit with 65536 units to a turn, so a quarter turn is 0x4000. These two
    // constants convert radians to units and back.
    put_f32(0x823EB94C, static_cast<float>(65536.0 / kTurn));
    put_f32(0x823EB9AC, static_cast<float>(kTurn / 65536.0));
    // Mode 0 makes the strength scale 1.0, so strengths are expected back unscaled.
    put_u8(0x833B4C68, 0);
  }
  void fill_guest(uint32_t a, uint8_t v, uint32_t n) { guest::fill_guest(base, a, v, n); }
  float wave(uint32_t shape, int32_t phase, int32_t period, float amplitude) {
    ctx.r3 = shape;
    ctx.r5 = static_cast<uint64_t>(static_cast<int64_t>(phase));
    ctx.r6 = static_cast<uint64_t>(static_cast<int64_t>(period));
    ctx.f1 = amplitude;
    sub_825CA188(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  int32_t swing(int32_t i, int32_t n, float s) {
    ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(i));
    ctx.r5 = static_cast<uint64_t>(static_cast<int64_t>(n));
    ctx.f1 = s;
    sub_825CA408(ctx, base);
    return static_cast<int32_t>(ctx.r3);
  }
  // The routine stores its results in the source, pitch at +72 and yaw at +74, so the caller reads
  // them there.
  void angles(uint32_t source, float x, float y, float z) {
    put_f32(kFixtureQ, x);
    put_f32(kFixtureQ + 4, y);
    put_f32(kFixtureQ + 8, z);
    ctx.r3 = source;
    ctx.r4 = kFixtureQ;
    sub_825C9010(ctx, base);
  }
};

TEST_F(DirectionSourceTest, WaveShapesPeriodsAndPhases) {
  // The amplitude of 4 makes fractions easy to read: shape 2 at phase 4 of 8 gives 3, three
  // quarters. The rows with period 0 expect 0 instead of a division by zero. Shape 6 is still on
  // at half the period (phase 4) and off at phase 5.
  const struct {
    uint32_t shape;
    int32_t phase, period;
    float expected;
  } rows[] = {
      {1, 3, 0, 0.0f},     {2, 0, 0, 0.0f},     {6, 0, 0, 0.0f}, {9, 0, 0, 0.0f}, {0, 3, 8, 0.0f},
      {1, 0, 8, 0.0f},     {1, 4, 8, 4.0f},     {2, 0, 1, 4.0f}, {2, 2, 8, 2.0f}, {2, 6, 8, 1.0f},
      {2, 4, 8, 3.0f},     {3, 2, 8, 4.0f},     {3, 6, 8, 4.0f}, {4, 0, 8, 0.0f}, {4, 2, 8, 4.0f},
      {5, 0, 8, 0.0f},     {5, 2, 8, 2.0f},     {5, 6, 8, 0.0f}, {6, 4, 8, 4.0f}, {6, 5, 8, 0.0f},
      {0x107, 0, 8, 4.0f}, {0x206, 7, 8, 0.0f},
  };
  for (const auto& row : rows) {
    EXPECT_NEAR(wave(row.shape, row.phase, row.period, 4.0f), row.expected, 1e-5)
        << row.shape << " p " << row.phase << " T " << row.period;
  }
}

TEST_F(DirectionSourceTest, SwingRisesOverTheFirstHalfAndFoldsBack) {
  // Lengths 0 and 1 have no half to rise over and give 0.
  EXPECT_EQ(swing(0, 0, 100.0f), 0);
  EXPECT_EQ(swing(0, 1, 100.0f), 0);
  std::vector<int32_t> offsets;
  for (int32_t i = 0; i < 8; ++i) offsets.push_back(swing(i, 8, 100.0f));
  // With n = 8 and s = 100 the rise starts at -s / 2 and steps by s / (n / 2) = 25, so i = 3 gives
  // -50 + 75 = 25. From i = 4 on the value is that of 7 - i, which is why 25 appears twice and +50
  // is not reached.
  EXPECT_EQ(offsets, (std::vector<int32_t>{-50, -25, 0, 25, 25, 0, -25, -50}));
  // A negative amplitude turns the swing over: it starts at 50 and steps by -100 / 2 = -50, giving
  // 0 at i = 1.
  EXPECT_EQ(swing(1, 4, -100.0f), 0);
  EXPECT_EQ(swing(0, 4, -100.0f), 50);
}

TEST_F(DirectionSourceTest, DirectionToPitchAndYaw) {
  const float s30 = 0.5f, c30 = static_cast<float>(std::sqrt(3.0) / 2);
  // 30 degrees is 65536 / 12 = 5461, or 0x1555. Yaw counts from +z towards +x, so 150 degrees is
  // 0x8000 - 0x1555 = 0x6AAB, and -30 degrees wraps to 0x10000 - 0x1555 = 0xEAAB. The zero vector
  // gives pitch 0 and yaw 0x8000.
  const struct {
    float x, y, z;
    uint16_t pitch, yaw;
  } rows[] = {
      {s30, 0, c30, 0, 0x1555},  {s30, 0, -c30, 0, 0x6AAB}, {-s30, 0, -c30, 0, 0x9555},
      {-s30, 0, c30, 0, 0xEAAB}, {0, s30, c30, 0x1555, 0},  {-1, 0, 0, 0, 0xC000},
      {1, 0, 0, 0, 0x4000},      {0, 0, 0, 0, 0x8000},
  };
  for (const auto& row : rows) {
    angles(kFixtureSource, row.x, row.y, row.z);
    EXPECT_EQ(u16(kFixtureSource + 72), row.pitch) << row.x << " " << row.y << " " << row.z;
    EXPECT_EQ(u16(kFixtureSource + 74), row.yaw) << row.x << " " << row.y << " " << row.z;
  }
  // A cosine equal to z0 takes the fixed yaws by the sign of x.
  put_f32(0x823E9434, 1.0f);
  angles(kFixtureSource, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(u16(kFixtureSource + 74), 0x4000);
  angles(kFixtureSource, 1.0f, 0.0f, -1.0f);
  EXPECT_EQ(u16(kFixtureSource + 74), 0xC000);
}

TEST_F(DirectionSourceTest, FrameUpdateWritesTheRingAndAdvancesTheSwings) {
  const uint32_t s = kFixtureSource;
  fill_guest(s, 0, 1136);
  put_u32(s + 4, 1);
  put_f32(s + 36, 2.0f);
  put_u16(s + 74, 0x4000);  // yaw a quarter turn: along +x
  put_u16(s + 80, 2);       // pitch swing of length 2 and amplitude 0
  put_u16(s + 86, 3);
  // Slot 63 is the last one. The ring ends at 96 + 64 * 16 = 1120, where the index word itself
  // sits, so an index that failed to wrap would make the next update overwrite it.
  put_u32(s + 1120, 63);
  put_f32(s + 96 + 16 * 63 + 12, 7.0f);
  ctx.r3 = s;
  sub_825C98E8(ctx, base);
  // Strength 2 along a yaw of a quarter turn gives (2, 0, 0); the swings have amplitude 0 and do
  // not bend it.
  EXPECT_NEAR(f32(s + 96 + 16 * 63), 2.0f, 1e-5);
  EXPECT_NEAR(f32(s + 96 + 16 * 63 + 4), 0.0f, 1e-5);
  EXPECT_NEAR(f32(s + 96 + 16 * 63 + 8), 0.0f, 1e-5);
  EXPECT_EQ(f32(s + 96 + 16 * 63 + 12), 7.0f) << "the fourth word is kept";
  EXPECT_EQ(u32(s + 1120), 0u) << "the index wraps after 64 slots";
  EXPECT_EQ(u16(s + 78), 1u);
  EXPECT_EQ(u16(s + 84), 1u);
  ctx.r3 = s;
  sub_825C98E8(ctx, base);
  // The lengths 2 and 3 differ so that the counters part: after two updates the pitch counter has
  // wrapped and the yaw counter has not.
  EXPECT_EQ(u16(s + 78), 0u) << "the counter restarts at its length";
  EXPECT_EQ(u16(s + 84), 2u);
  EXPECT_EQ(u16(s + 28), 0u) << "the wave phase is not advanced";

  // Silent: a zero vector and an advance; idle: nothing.
  put_u32(s + 4, 0);
  // The index has gone from 63 to 0 to 1, so this is the slot the next update writes, and the 5.0
  // makes its clearing visible.
  put_f32(s + 96 + 16 * 1, 5.0f);
  ctx.r3 = s;
  sub_825C98E8(ctx, base);
  EXPECT_EQ(f32(s + 96 + 16 * 1), 0.0f);
  EXPECT_EQ(u32(s + 1120), 2u);
  // State 2 leaves both the slot and the index alone, whereas state 0 above still moves the ring
  // on by one.
  put_u32(s + 4, 2);
  put_f32(s + 96 + 16 * 2, 5.0f);
  ctx.r3 = s;
  sub_825C98E8(ctx, base);
  EXPECT_EQ(f32(s + 96 + 16 * 2), 5.0f);
  EXPECT_EQ(u32(s + 1120), 2u);
}

TEST_F(DirectionSourceTest, SampleAddsTheDelayedSlotUnlessDisabled) {
  const uint32_t s = kFixtureSource;
  fill_guest(s, 0, 1136);
  // The fixture sets this constant to 0; 0.25 makes its share visible. Slot 0 gives x = 1.0 + 0.25
  // = 1.25, while the fourth word comes through without it.
  put_f32(0x823E9434, 0.25f);
  put_u32(s + 1120, 1);
  put_f32(s + 96 + 0, 1.0f);            // slot 0: the latest update
  put_f32(s + 96 + 16 * 63 + 4, 2.0f);  // slot 63: one update before
  put_f32(s + 96 + 16 * 63 + 12, 3.0f);
  // The index names the next slot to write, so delay d reads slot index - 1 - d modulo 64. With
  // index 1, delay 0 reads slot 0, delay 1 reads slot 63, and delay 65 wraps round to slot 63 as
  // well.
  const struct {
    uint32_t disabled, delay;
    float x, y, w;
  } rows[] = {{0, 0, 1.25f, 0.25f, 0.0f},
              {0, 1, 0.25f, 2.25f, 3.0f},
              {0, 65, 0.25f, 2.25f, 3.0f},
              {1, 0, 0.0f, 0.0f, 0.0f}};
  for (const auto& row : rows) {
    fill_guest(kFixtureQ, 0, 16);
    put_u32(s + 8, row.disabled);
    ctx.r3 = s;
    ctx.r4 = kFixtureQ;
    ctx.r5 = row.delay;
    sub_825CA0E8(ctx, base);
    EXPECT_EQ(f32(kFixtureQ), row.x) << row.delay;
    EXPECT_EQ(f32(kFixtureQ + 4), row.y) << row.delay;
    EXPECT_EQ(f32(kFixtureQ + 8), row.disabled ? 0.0f : 0.25f);
    EXPECT_EQ(f32(kFixtureQ + 12), row.w) << row.delay;
  }
}

TEST_F(DirectionSourceTest, StartAndSwingParametersResetTheSource) {
  const uint32_t s = kFixtureSource;
  // The 0xAB fill tells cleared fields from untouched ones: +28 and +32 must become 0 while the
  // period at +30 between them stays.
  fill_guest(s, 0xAB, 1136);
  ctx.r3 = s;
  sub_825C8FB8(ctx, base);
  for (uint32_t off : {28u, 32u, 78u, 84u}) EXPECT_EQ(u16(s + off), 0u) << off;
  EXPECT_EQ(bytes(s + 96, 1024), std::vector<uint8_t>(1024, 0));
  EXPECT_EQ(u32(s + 1120), 0u);
  EXPECT_EQ(u16(s + 30), 0xABABu);

  const uint32_t record = kFixtureQ;
  for (uint32_t i = 0; i < 6; ++i) put_u16(record + 44 + 2 * i, static_cast<uint16_t>(0x100 + i));
  put_u16(s + 78, 9);
  ctx.r3 = s;
  ctx.r4 = 0;
  sub_825C9C50(ctx, base);
  EXPECT_EQ(u16(s + 78), 9u) << "no record: nothing changes";
  // r3 is not loaded again, so this call relies on it still holding the source.
  ctx.r4 = record;
  sub_825C9C50(ctx, base);
  // The six halfwords from record + 44 land in the angle and swing fields in order, and the
  // counters at +78 and +84 restart at 0 so that a new swing begins at its first step.
  const std::pair<uint32_t, uint16_t> fields[] = {{72, 0x100}, {74, 0x101}, {76, 0x102},
                                                  {78, 0},     {80, 0x103}, {82, 0x104},
                                                  {84, 0},     {86, 0x105}};
  for (const auto& [off, value] : fields) EXPECT_EQ(u16(s + off), value) << off;
}

TEST_F(DirectionSourceTest, EnableTestReadsTheFrameWord) {
  // A nonzero special word together with mode 1 gives 0 whatever the frame word holds. Otherwise
  // the answer is 1 while bit 0x200 is clear; 0xFDFF sets the other fifteen bits to show that they
  // do not matter. Read the 1 as off: in the per-frame test below, word 0 leads to a disabled flag
  // of 1 at source + 8, and word 0x200 to 0.
  const struct {
    uint32_t special, mode;
    uint16_t word;
    uint32_t expected;
  } rows[] = {{1, 1, 0, 0}, {1, 1, 0x200, 0}, {0, 1, 0, 1},
              {1, 2, 0, 1}, {0, 0, 0x200, 0}, {0, 0, 0xFDFF, 1}};
  for (const auto& row : rows) {
    put_u32(0x834204BC, row.special);
    put_u32(0x833B7454, row.mode);
    put_u16(0x833B4C70, row.word);
    sub_825CA148(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), row.expected);
  }
}

TEST_F(DirectionSourceTest, ScriptDirectionSavesTheStrengthOnceAndRestoresIt) {
  put_f32(kSource0 + 36, 3.0f);
  put_u32(0x834BD63C, 1);
  for (uint32_t c = 0; c < 4; ++c) put_f32(kFixtureQ + 4 * c, 1.0f + c);
  ctx.r3 = kFixtureQ;
  sub_825CA6E0(ctx, base);
  EXPECT_EQ(u32(0x834BD654), 1u);
  EXPECT_EQ(u32(0x834BD63C), 0u);
  EXPECT_EQ(f32(0x834BD658), 3.0f);
  EXPECT_EQ(f32(0x834BD640 + 12), 4.0f);
  // A strength of 9 separates a second save from the first: while a script direction is active, a
  // new call replaces the vector but must not save the strength again.
  put_f32(kSource0 + 36, 9.0f);
  put_f32(kFixtureQ, 8.0f);
  ctx.r3 = kFixtureQ;
  sub_825CA6E0(ctx, base);
  EXPECT_EQ(f32(0x834BD658), 3.0f) << "the first saved strength is kept";
  EXPECT_EQ(f32(0x834BD640), 8.0f);
  // A null vector ends the script direction: the saved strength goes back to source 0, and the
  // active word and the stored vector are cleared.
  ctx.r3 = 0;
  sub_825CA6E0(ctx, base);
  EXPECT_EQ(u32(0x834BD654), 0u);
  EXPECT_EQ(f32(kSource0 + 36), 3.0f);
  EXPECT_EQ(bytes(0x834BD640, 16), std::vector<uint8_t>(16, 0));
  // With no script direction active, a second release must not write the old 3.0 over a strength
  // set since.
  put_f32(kSource0 + 36, 5.0f);
  sub_825CA6E0(ctx, base);
  EXPECT_EQ(f32(kSource0 + 36), 5.0f) << "released once only";
}

// The built-in sources use the real start method through a fixture table.
class DirectionSourceListTest : public DirectionSourceTest {
 protected:
  void SetUp() override {
    DirectionSourceTest::SetUp();
    // Word 0 of a source points at this table, which holds guest code addresses by offset: start
    // at +0, swing parameters at +8, frame update at +12 and sampling at +20.
    put_u32(kFixtureTable + 0, 0x825C8FB8);
    put_u32(kFixtureTable + 8, 0x825C9C50);
    put_u32(kFixtureTable + 12, 0x825C98E8);
    put_u32(kFixtureTable + 20, 0x825CA0E8);
    for (uint32_t s : {kSource0, kSource1, kSource2}) {
      // The fill has to come first, because it also covers word 0, which then takes the table
      // address.
      fill_guest(s, 0, 1136);
      put_u32(s, kFixtureTable);
    }
    put_u8(0x833B745F, 0);
  }
};

TEST_F(DirectionSourceListTest, SetUpListsAndStartsTheBuiltInSources) {
  put_u8(0x833B851C, 50);  // beyond the codes: code 0
  put_u32(0x82B82A90, 0);
  // Stale values on purpose: the count must be replaced by 3 and not added to, and the ring data
  // and index left in the sources are cleared only if their start method ran.
  put_u32(kCount, 7);
  put_f32(kSource1 + 96, 4.0f);
  put_u32(kSource2 + 1120, 9);
  put_u32(0x834BD63C, 1);
  put_u32(0x834BD654, 1);
  put_f32(0x834BD640, 1.0f);
  put_f32(0x82B82B74, 6.0f);
  sub_825C9190(ctx, base);
  EXPECT_EQ(u32(kCount), 3u);
  EXPECT_EQ(u32(kList + 0), kSource0);
  EXPECT_EQ(u32(kList + 4), kSource1);
  EXPECT_EQ(u32(kList + 8), kSource2);
  EXPECT_EQ(u32(kList + 12), 0u);
  EXPECT_EQ(f32(kSource1 + 96), 0.0f) << "started: ring cleared";
  EXPECT_EQ(u32(kSource2 + 1120), 0u);
  EXPECT_EQ(u32(0x8398511C), 1u);
  EXPECT_EQ(u32(0x834BD63C), 0u);
  EXPECT_EQ(u32(0x834BD654), 0u);
  EXPECT_EQ(f32(0x834BD640), 0.0f);
  // 1.0 is the value that stands for no override in the strength scale.
  EXPECT_EQ(f32(0x82B82B74), 1.0f);
}

TEST_F(DirectionSourceListTest, FrameUpdatePointsTheParticipantsAtEachOther) {
  put_u32(kList + 0, kSource1);
  put_u32(kList + 4, kSource2);
  put_u32(kCount, 2);
  put_u32(0x82E2DD10 + 32, 0);
  put_u8(0x833B74B1, 0);
  put_u32(0x834204BC, 0);
  put_u16(0x833B4C70, 0x200);  // enabled (flag 0)
  // The participants' records lie 56 bytes apart, with the strength at +0 and the period at +32.
  // They are copied to +36 and +30 of the participant's source.
  for (uint32_t i = 0; i < 2; ++i) {
    put_f32(0x82E2ECC8 + 56 * i, 2.0f);
    put_u16(0x82E2ECC8 + 56 * i + 32, 6);
  }
  put_f32(0x823E9434, 1.0f);  // k: strengths and periods copied unscaled
  // The position records lie 152 bytes apart, with x at +12 and z at +20. Participant 0 stands at
  // x = 0 and participant 1 at x = 2, and each vector is the own position minus the other's.
  put_f32(0x833B8520 + 12, 0.0f);
  put_f32(0x833B8520 + 20, 0.0f);
  put_f32(0x833B8520 + 152 + 12, 2.0f);
  put_f32(0x833B8520 + 152 + 20, 0.0f);
  // The two states tell the sources apart by their ring index: source 1 stays at 0 while source 2
  // moves to 1, which shows that its update ran.
  put_u32(kSource1 + 4, 2);  // idle: the update writes nothing
  put_u32(kSource2 + 4, 0);  // silent: a zero vector and an advance
  sub_825C93C8(ctx, base);
  EXPECT_EQ(f32(kSource1 + 36), 2.0f);
  EXPECT_EQ(u16(kSource1 + 30), 6u);
  EXPECT_EQ(f32(0x83985114), 1.0f);
  // v = ((0 - 2) * 0.5, 1, 0) for participant 0 and (1, 1, 0) for 1: pitch 45 degrees.
  // (single-precision rounding moves the angles by a few units)
  EXPECT_NEAR(u16(kSource1 + 72), 0x2000, 8);
  // A tolerance of 8 units is about 0.04 degrees.
  EXPECT_NEAR(u16(kSource1 + 74), 0xC000, 8);
  EXPECT_NEAR(u16(kSource2 + 72), 0x2000, 8);
  EXPECT_NEAR(u16(kSource2 + 74), 0x4000, 8);
  EXPECT_EQ(u32(kSource1 + 8), 0u);
  EXPECT_EQ(u32(kSource1 + 1120), 0u);
  EXPECT_EQ(u32(kSource2 + 1120), 1u);

  // Disabled this frame: the flag is stored and the update skipped, unless
  // a script direction is active.
  put_u16(0x833B4C70, 0);
  sub_825C93C8(ctx, base);
  EXPECT_EQ(u32(kSource2 + 8), 1u);
  EXPECT_EQ(u32(kSource2 + 1120), 1u);
  // An active script direction overrides the frame word, which is still 0 here: the flag returns
  // to 0 and the index of source 2 moves from 1 to 2.
  put_u32(0x834BD654, 1);
  fill_guest(0x834BD640, 0, 16);
  sub_825C93C8(ctx, base);
  EXPECT_EQ(u32(kSource2 + 8), 0u);
  EXPECT_EQ(u32(kSource2 + 1120), 2u);

  // Paused: nothing is updated.
  put_u8(0x833B74B1, 1);
  // The script direction is still active, so without the pause this 5.0 would be copied and the
  // index would reach 3.
  put_f32(0x82E2ECC8, 5.0f);
  sub_825C93C8(ctx, base);
  EXPECT_EQ(f32(kSource1 + 36), 2.0f);
  EXPECT_EQ(u32(kSource2 + 1120), 2u);
}

TEST_F(DirectionSourceListTest, SameParticipantPositionsPointStraightUp) {
  // With an empty list no source is updated, yet the angles are still computed and stored in
  // source 1.
  put_u32(kCount, 0);
  put_u8(0x833B74B1, 0);
  put_u32(0x82E2DD10 + 32, 0);
  for (uint32_t i = 0; i < 2; ++i) {
    put_f32(0x833B8520 + 152 * i + 12, 3.0f);
    put_f32(0x833B8520 + 152 * i + 20, 3.0f);
  }
  sub_825C93C8(ctx, base);  // k = 0: the zero vector
  // Pitch 0 and yaw 0x8000 are what the zero vector gives in the pitch and yaw rows above.
  EXPECT_EQ(u16(kSource1 + 72), 0u);
  EXPECT_EQ(u16(kSource1 + 74), 0x8000);
}

}  // namespace
}  // namespace velra::test
