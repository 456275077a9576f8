// The model preview records: the set-up of all sixteen and the filling of one,
// with record 0's animation set up towards or away from the close-up.
#include <cstring>
#include <vector>

#include "core/main_loop/main_loop_test.h"

namespace velra::test {
namespace {

// Fills the sixteen 680-byte preview records in guest memory through sub_825069C0 and sub_82506AD8
// and compares the bytes they leave. The fixture first gives each constant the routines read its
// own value, so a wrong source shows up as a wrong number. The tests then plant recognisable
// patterns in the records, make the call and check both the fields that must change and those that
// must not. Record 0 gets most of the cases, because the kind and the link drive its yaw, values
// and rates.
constexpr uint32_t kRecords = 0x834237A8;
constexpr uint32_t kSize = 680;
constexpr uint32_t kCount = 16;
// Slot 0 only pads the array so that D[i] matches D_i; loops over it start at 1 and never write to
// address 0.
constexpr uint32_t D[12] = {0,          0x820BD90C, 0x82063DE0, 0x8228BBA8, 0x82064494, 0x823E9434,
                            0x82200B94, 0x821CE4D0, 0x821CE4BC, 0x821CB0B8, 0x821CB190, 0x821CD6D4};
// kK1 and kK3 are the targets a kind 1 fill moves the value and the angle to; kK2 turns the
// remaining distance into a step, here a thirtieth of it.
constexpr uint32_t kK1 = 0x821CE4B8, kK2 = 0x821CE8EC, kK3 = 0x821E2790;

uint32_t rec(uint32_t n) { return kRecords + kSize * n; }

class ModelPreviewSetupTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    for (uint32_t i = 1; i <= 11; ++i)
      put_f32(D[i], 0.5f + static_cast<float>(i));  // D_i = i + 0.5
    put_f32(kK1, 1.0f / 3.0f);
    put_f32(kK2, 1.0f / 30.0f);
    put_f32(kK3, 0.7f);
  }
  void fill(uint32_t id, uint32_t kind, uint32_t parameter, int32_t n, uint32_t link) {
    ctx.r3 = id;
    ctx.r4 = kind;
    ctx.r5 = parameter;
    // Sign-extended to the full 64-bit register, so -1 arrives as all ones and not as
    // 0x00000000FFFFFFFF.
    ctx.r6 = static_cast<uint64_t>(static_cast<int64_t>(n));
    ctx.r7 = link;
    sub_82506AD8(ctx, base);
  }
  // Records 0 to 15 with the record in front of them and the bytes behind.
  std::vector<uint8_t> area() { return bytes(kRecords - kSize, kSize * (kCount + 2)); }
};

TEST_F(ModelPreviewSetupTest, SetUpGivesEveryRecordARandomYawAndTheDefaults) {
  // A non-zero pattern, so that the bytes expected to be zero prove that the set-up cleared them.
  for (uint32_t i = 0; i < kSize * kCount; i += 4) put_u32(kRecords + i, 0xDEADBEEF);
  put_u32(kRecords + kSize * kCount, 0x12345678);
  sub_825069C0(ctx, base);
  uint32_t seed = 1;  // a fresh runtime's rand()
  for (uint32_t n = 0; n < kCount; ++n) {
    // One draw per record, in record order. The first step gives 214013 + 2531011 = 2745024, whose
    // upper half is 41, so record 0 gets yaw 41.
    seed = seed * 214013u + 2531011u;
    const uint32_t r = (seed >> 16) & 0x7FFF;
    std::vector<uint8_t> expected(kSize, 0);
    auto put = [&](uint32_t offset, uint32_t word) {
      // Guest words are big-endian: 41 is stored as the bytes 00 00 00 29.
      for (int b = 0; b < 4; ++b) expected[offset + b] = static_cast<uint8_t>(word >> (24 - 8 * b));
    };
    auto put_float = [&](uint32_t offset, uint32_t constant) { put(offset, u32(constant)); };
    put(4, r % 360);
    // Three equal groups of six floats, 24 bytes apart; with the tail at 656 they reach exactly to
    // the record's end at 680.
    for (uint32_t group : {584u, 608u, 632u}) {
      for (uint32_t i = 0; i < 6; ++i) put_float(group + 4 * i, D[1 + i]);
    }
    // The tail differs from the groups: it starts with D[4] and goes straight on to D[7], leaving
    // out D[5] and D[6].
    const uint32_t tail[6] = {D[4], D[7], D[8], D[9], D[10], D[11]};
    for (uint32_t i = 0; i < 6; ++i) put_float(656 + 4 * i, tail[i]);
    EXPECT_EQ(bytes(rec(n), kSize), expected) << "record " << n;
  }
  EXPECT_EQ(u32(kRecords + kSize * kCount), 0x12345678u) << "nothing written behind the records";
}

TEST_F(ModelPreviewSetupTest, RecordNumbersOutsideTheSixteenChangeNothing) {
  // The pattern also covers one record's length on either side, so a write to record -1 or 16
  // would be seen.
  for (uint32_t i = 0; i < kSize * (kCount + 2); i += 4) put_u32(kRecords - kSize + i, 0xA5A5A5A5);
  const auto before = area();
  for (int32_t n : {16, 17, -1, -16}) {
    fill(300, 1, 7, n, 0);
    EXPECT_EQ(area(), before) << "record " << n;
  }
}

TEST_F(ModelPreviewSetupTest, RefillingARecordKeepsItsYawAndAllButTheFilledFields) {
  // Neighbouring words differ, with the pattern repeating every seven words, so a value copied
  // from the field next door is noticed.
  for (uint32_t i = 0; i < kSize; i += 4) put_u32(rec(3) + i, 0x11111111 * (1 + (i / 4) % 7));
  fill(120, 1, 5, 3, 2);
  // Taken after the first fill, so the comparison below shows the effect of the refill alone.
  std::vector<uint8_t> before = bytes(rec(3), kSize);
  fill(121, 2, 6, 3, 4);
  const std::vector<uint8_t> after = bytes(rec(3), kSize);
  EXPECT_EQ(u32(rec(3) + 0), 121u);
  EXPECT_EQ(u32(rec(3) + 8), 0u);
  EXPECT_EQ(u32(rec(3) + 12), 2u);
  EXPECT_EQ(u32(rec(3) + 16), 6u);
  EXPECT_EQ(u32(rec(3) + 52), 0xFFFFFFFFu) << "no link outside record 0";
  // The five fields checked above are carried over into the old image; whatever still differs was
  // changed without permission.
  for (uint32_t offset : {0u, 8u, 12u, 16u, 52u}) std::memcpy(&before[offset], &after[offset], 4);
  EXPECT_EQ(after, before) << "yaw, values and defaults kept";
}

TEST_F(ModelPreviewSetupTest, KindZeroTakesTheYawOfTheLinkedOrSameModelRecord) {
  struct Case {
    uint32_t link;
    uint32_t expected_link;
    uint32_t expected_yaw;
  };
  // Records 2 and 5 show model 77 (yaws 20 and 50); record 9 shows 88.
  const Case cases[] = {
      {9, 9, 90},             // the linked record, whatever it shows
      {0, 0, 20},             // found by id: the first record with model 77
      {16, 0xFFFFFFFF, 333},  // a link beyond the records takes none
  };
  for (const Case& c : cases) {
    for (uint32_t n = 1; n < kCount; ++n) {
      // 0xFFFF stands in the other records so that a search for 77 can stop only at record 2 or 5.
      put_u32(rec(n), n == 2 || n == 5 ? 77 : (n == 9 ? 88 : 0xFFFF));
      put_u32(rec(n) + 4, 10 * n);
    }
    // No other record has yaw 333, as theirs run from 10 to 150, so an untouched yaw can be told
    // from a copied one.
    put_u32(rec(0) + 4, 333);
    put_f32(rec(0) + 36, 9.0f);
    fill(77, 0, 1, 0, c.link);
    // A match found by id leaves the link word at 0, though the yaw came from record 2; only a
    // fill that takes no yaw stores all ones.
    EXPECT_EQ(u32(rec(0) + 52), c.expected_link) << c.link;
    EXPECT_EQ(u32(rec(0) + 4), c.expected_yaw) << c.link;
    for (uint32_t offset : {20u, 24u, 28u, 40u, 44u})
      EXPECT_EQ(u32(rec(0) + offset), u32(D[5])) << offset;
    EXPECT_EQ(f32(rec(0) + 36), 9.0f) << "rates untouched";
  }
  for (uint32_t n = 1; n < kCount; ++n) put_u32(rec(n), 0xFFFF);
  put_u32(rec(0) + 4, 333);
  fill(78, 0, 1, 0, 0);
  EXPECT_EQ(u32(rec(0) + 52), 0xFFFFFFFFu) << "no record shows the model";
  EXPECT_EQ(u32(rec(0) + 4), 333u);
}

TEST_F(ModelPreviewSetupTest, KindsOneAndTwoAnimateFromTheShownValueAndAngle) {
  struct Case {
    uint32_t id;
    uint32_t kind;
    uint32_t value_field;
  };
  // The ids sit on both sides of the limits: 706 and 755 start from the value at +28, 705 and 756
  // from the one at +20.
  const Case cases[] = {{705, 1, 20}, {706, 1, 28}, {755, 1, 28},
                        {756, 1, 20}, {706, 2, 28}, {100, 2, 20}};
  const double k1 = f32(kK1), k2 = f32(kK2), k3 = f32(kK3);
  for (const Case& c : cases) {
    put_f32(rec(0) + 20, 0.1f);
    put_f32(rec(0) + 28, 0.9f);
    put_f32(rec(0) + 40, 0.3f);
    put_u32(rec(0) + 8, 12);
    fill(c.id, c.kind, 4, 0, 6);
    const float v = f32(rec(0) + c.value_field);
    // Kind 1 moves towards the two targets and kind 2 back to zero. For id 705 the value step is
    // (1/3 - 0.1) / 30, about 0.0078; for id 706 with kind 2 it is (0 - 0.9) / 30 = -0.03.
    const double value_target = c.kind == 1 ? k1 : 0.0, angle_target = c.kind == 1 ? k3 : 0.0;
    EXPECT_EQ(f32(rec(0) + 24), v) << c.id;
    EXPECT_EQ(f32(rec(0) + 36), static_cast<float>((value_target - v) * k2))
        << c.id << " kind " << c.kind;
    EXPECT_EQ(f32(rec(0) + 44), 0.3f) << c.id;
    // The float 0.3f is widened, not replaced by the double 0.3, and the result is rounded once at
    // the end; the exact comparison depends on both.
    EXPECT_EQ(f32(rec(0) + 48), static_cast<float>((angle_target - double{0.3f}) * k2)) << c.id;
    EXPECT_EQ(u32(rec(0) + 52), c.kind == 1 ? 6u : 0xFFFFFFFFu) << c.id;
    EXPECT_EQ(u32(rec(0) + 8), 0u) << "the animation restarts";
    EXPECT_EQ(f32(rec(0) + 20), 0.1f) << "the shown value is left to the drawing";
  }
}

TEST_F(ModelPreviewSetupTest, OtherKindsOnlyFillTheRecord) {
  put_f32(rec(0) + 24, 5.0f);
  put_f32(rec(0) + 36, 6.0f);
  put_u32(rec(0) + 4, 44);
  const auto before = bytes(rec(0) + 20, kSize - 20);
  fill(90, 3, 8, 0, 2);
  EXPECT_EQ(u32(rec(0) + 0), 90u);
  EXPECT_EQ(u32(rec(0) + 12), 3u);
  EXPECT_EQ(u32(rec(0) + 16), 8u);
  EXPECT_EQ(u32(rec(0) + 52), 0xFFFFFFFFu);
  EXPECT_EQ(u32(rec(0) + 4), 44u);
  auto after = bytes(rec(0) + 20, kSize - 20);
  // The snapshot starts at +20, so index 32 is the link word at +52, which was checked above and
  // may differ.
  std::memcpy(&after[32], &before[32], 4);  // +52
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace velra::test
