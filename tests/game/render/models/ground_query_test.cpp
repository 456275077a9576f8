// Ground query forwarders: the scene's ground object answers only when both
// of its enable words are set, the default one otherwise; the method gets
// the chosen object in place of the caller's r3, and the normal form first
// stores the upright normal at r5 rounded down to 16 bytes.
#include "chain_records_test.h"

namespace {

using velra::test::V4;

constexpr uint32_t kScene = 0x82E2DC90, kDefault = 0x82E2DB50;
constexpr uint32_t kSceneTable = 0x83E10000, kDefaultTable = 0x83E10100;
constexpr uint32_t kNormal = 0x83E10200;
constexpr uint32_t kMethods = velra::test::kCodeBase + 0x300;

struct MethodCall {
  uint32_t slot, r3, r4, r5, r6, r7;
  double f1, f2, f3;
  V4 buffer;
};

class GroundQueryTest : public velra::test::ChainRecordsTest {
 protected:
  void SetUp() override {
    ChainRecordsTest::SetUp();
    put_f32(0x823E9434, 0.25f);  // K0
    put_f32(0x82063DE0, 2.0f);   // K1
    put_f32(0x82064494, 3.5f);   // the reach
    put_u32(kScene, kSceneTable);
    put_u32(kDefault, kDefaultTable);
    for (const uint32_t table : {kSceneTable, kDefaultTable})
      for (const uint32_t slot : {11u, 13u}) {
        const uint32_t method = kMethods + (table == kSceneTable ? 0 : 0x80) + 4 * slot;
        put_u32(table + 4 * slot, method);
        fake(method, [this, slot](PPCContext& c, uint8_t*) {
          calls.push_back({slot, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4),
                           static_cast<uint32_t>(c.r5), static_cast<uint32_t>(c.r6),
                           static_cast<uint32_t>(c.r7), c.f1, c.f2, c.f3,
                           v4(static_cast<uint32_t>(c.r5) & ~15u)});
          c.f1 = 42.0;
        });
      }
  }
  void query(PPCFunc* forwarder, uint32_t r5 = kNormal) {
    ctx.r3 = 0xDEAD0000;
    ctx.r4 = 0x1234;
    ctx.r5 = r5;
    ctx.r6 = 0x77;
    ctx.r7 = 0x88;
    ctx.r8 = 0x99;
    ctx.f1 = 5.0;
    ctx.f2 = -6.0;
    forwarder(ctx, base);
  }
  // What both forwarders hand on as the caller left it, and the height back.
  void expect_passed_on(const MethodCall& c) const {
    EXPECT_EQ(c.r4, 0x1234u);
    EXPECT_EQ(c.f1, 5.0);
    EXPECT_EQ(c.f2, -6.0);
    EXPECT_EQ(c.f3, 3.5);
    EXPECT_EQ(ctx.f1, 42.0);
  }
  std::vector<MethodCall> calls;
};

TEST_F(GroundQueryTest, SceneObjectOnlyWhenBothWordsAreSet) {
  struct Case {
    uint32_t word24, word20, object;
  } const cases[] = {{0, 0, kDefault}, {0, 1, kDefault}, {1, 0, kDefault}, {1, 1, kScene}};
  for (const Case& c : cases) {
    put_u32(kScene + 24, c.word24);
    put_u32(kScene + 20, c.word20);
    calls.clear();
    query(sub_82489918);
    query(sub_82489988);
    ASSERT_EQ(calls.size(), 2u);
    for (const MethodCall& call : calls) {
      EXPECT_EQ(call.r3, c.object) << c.word24 << c.word20 << " slot " << call.slot;
    }
    EXPECT_EQ(calls[0].slot, 11u);
    EXPECT_EQ(calls[1].slot, 13u);
  }
}

TEST_F(GroundQueryTest, HeightFormPassesTheCallersRegisters) {
  query(sub_82489918);
  ASSERT_EQ(calls.size(), 1u);
  const MethodCall& c = calls[0];
  expect_passed_on(c);
  EXPECT_EQ(c.r5, kNormal);
  EXPECT_EQ(c.r6, 1u);
  EXPECT_EQ(c.r7, 0x88u);
  EXPECT_EQ(u32(kNormal), 0u);  // nothing written
}

TEST_F(GroundQueryTest, NormalFormStoresTheUprightNormalAlignedDown) {
  put_u32(kNormal + 16, 0xAAAAAAAA);
  query(sub_82489988, kNormal + 8);
  ASSERT_EQ(calls.size(), 1u);
  const MethodCall& c = calls[0];
  expect_near(c.buffer, {0.25f, 2.0f, 0.25f, 0.25f}, 0);
  EXPECT_EQ(c.r5, kNormal + 8);
  EXPECT_EQ(c.r6, kNormal + 8);
  EXPECT_EQ(c.r7, 1u);
  expect_passed_on(c);
  // The method left the buffer alone: the caller finds the upright normal.
  expect_near(v4(kNormal), {0.25f, 2.0f, 0.25f, 0.25f}, 0);
  EXPECT_EQ(u32(kNormal + 16), 0xAAAAAAAAu);
}

}  // namespace
