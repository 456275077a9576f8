// The scene render target's bake draw and its character contact
// registration.
#include <array>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

constexpr uint32_t kRecord = 0x83E44000;
constexpr uint32_t kDevice = 0x83E48000;  // a zeroed device record
constexpr uint32_t kVertices = 0x83E44200;

class SceneRenderTargetTest : public GameTest {
 protected:
  // Runs the bake draw of `record` with every callee faked; the begin call
  // returns `vertices`. The calls in order.
  std::vector<std::string> bake(uint32_t record, uint32_t vertices) {
    std::vector<std::string> calls;
    put_u32(0x83DC4EE8 + 72, kDevice);
    put_u32(0x82E537B8, 0x83E44400);  // the shared target's surface
    put_u32(0x83986304, 0x83E44500);
    put_u32(0x83986308, 0x83E44600);
    put_u32(0x8398630C, 0x83E44700);
    put_f32(0x83DC4EE8 + 1252, 0.75f);
    put_u32(0x83DC4EE8 + 1256, 9);
    fake(0x82703438, [&calls](PPCContext& x, uint8_t*) {
      calls.push_back(fmt::format("target {} {:08X}", r32(x.r4), r32(x.r5)));
    });
    fake(0x82703768, [&calls](PPCContext& x, uint8_t*) {
      calls.push_back(fmt::format("depth {:08X}", r32(x.r4)));
    });
    fake(0x8273C920, [&calls](PPCContext& x, uint8_t*) {
      calls.push_back(fmt::format("state {} {}", r32(x.r4), r32(x.r5)));
    });
    fake(0x8273EE30, [&calls](PPCContext& x, uint8_t*) {
      calls.push_back(fmt::format("shaders {:08X} {:08X}", r32(x.r4), r32(x.r5)));
    });
    fake(0x826F9E58, [&calls, this, vertices](PPCContext& x, uint8_t*) {
      calls.push_back(fmt::format("begin {} {} {}", r32(x.r4), r32(x.r5), r32(x.r6)));
      EXPECT_EQ(u32(kDevice + 11536), 0x83E44500u);  // declaration set inline first
      put_u32(kDevice + 13076, 0x1234);
      x.r3 = vertices;
    });
    fake(0x8273BAC8, [&calls](PPCContext& x, uint8_t*) {
      calls.push_back(fmt::format("colour {:08X}", r32(x.r4)));
    });
    fake(0x826F90B0, [&calls](PPCContext& x, uint8_t*) {
      calls.push_back(fmt::format("resolve {:08X} depth {}", r32(x.r6), x.f1));
    });
    fake(0x8273C720, [&calls](PPCContext&, uint8_t*) { calls.push_back("rebind"); });
    ctx.r3 = record;
    sub_82626760(ctx, base);
    return calls;
  }
};

TEST_F(SceneRenderTargetTest, BakeDrawsOneRectangleAndResolvesIntoTheRecordsTexture) {
  put_f32(0x8228B9B0, -1.0f);
  put_f32(0x823E9434, 0.0f);
  put_f32(0x82063DE0, 1.0f);
  put_u32(kRecord + 52, 0x83E44800);
  const std::vector<std::string> expected = {
      "target 0 83E44400",
      "depth 00000000",
      "state 40 0",
      "state 48 0",
      "state 96 0",
      "state 60 0",
      "shaders 83E44600 83E44700",
      "begin 8 3 20",
      "colour 83DC53BC",
      "resolve 83E44800 depth 0.75",
      "rebind",
      "state 40 1",
      "state 48 1",
  };
  EXPECT_EQ(bake(kRecord, kVertices), expected);
  const float rectangle[15] = {-1, 1, 0, 0, 0, 1, 1, 0, 1, 0, -1, -1, 0, 0, 1};
  for (uint32_t i = 0; i < 15; ++i) EXPECT_EQ(f32(kVertices + 4 * i), rectangle[i]) << i;
  EXPECT_EQ(u32(kDevice + 40), 0x1234u);  // the block closed
  EXPECT_NE(u64(kDevice + 16) & (uint64_t{1} << 51), 0u);

  // A second record resolves the same surface into its own texture.
  put_u32(kRecord + 0x100 + 52, 0x83E44900);
  EXPECT_EQ(bake(kRecord + 0x100, kVertices)[9], "resolve 83E44900 depth 0.75");
}

TEST_F(SceneRenderTargetTest, BakeWithoutAVertexBlockDrawsAndResolvesNothingButRestores) {
  put_u32(kRecord + 52, 0x83E44800);
  const std::vector<std::string> expected = {
      "target 0 83E44400",
      "depth 00000000",
      "state 40 0",
      "state 48 0",
      "state 96 0",
      "state 60 0",
      "shaders 83E44600 83E44700",
      "begin 8 3 20",
      "rebind",
      "state 40 1",
      "state 48 1",
  };
  EXPECT_EQ(bake(kRecord, 0), expected);
  EXPECT_EQ(u32(kDevice + 40), 0u);  // no block to close
}

TEST_F(SceneRenderTargetTest, ContactsRegisterSlotBySlotAndTheFirstEightSurvive) {
  put_f32(0x82063DE0, 1.0f);
  put_f32(0x821CE4A4, 3.0f);
  put_f32(kRecord + 76, 4.0f);   // a = 0.25
  put_f32(kRecord + 88, 8.0f);   // rB = 2
  put_f32(kRecord + 92, 16.0f);  // rA = 4, rC = 12
  struct Call {
    uint32_t character, slot;
    double f1, f2;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls, table;
  fake(0x82627FB0, [&](PPCContext& x, uint8_t*) {
    EXPECT_EQ(r32(x.r3), kRecord);
    const Call call{r32(x.r4), r32(x.r5), x.f1, x.f2};
    calls.push_back(call);
    if (table.size() < 8) table.push_back(call);  // every point qualifies
  });
  ctx.r3 = kRecord;
  sub_82627A60(ctx, base);
  ASSERT_EQ(calls.size(), 52u);
  const uint32_t slots[] = {0, 1, 2, 3, 9, 4, 10, 5, 11, 7, 13, 8, 14};
  for (uint32_t i = 0; i < 52; ++i) {
    const uint32_t slot = slots[i / 4];
    const bool round = slot == 0 || slot == 2;
    EXPECT_EQ(calls[i], (Call{i % 4, slot, round ? 12.0 : 4.0, round ? 12.0 : 2.0})) << i;
  }
  EXPECT_EQ(table, (std::vector<Call>{{0, 0, 12, 12},
                                      {1, 0, 12, 12},
                                      {2, 0, 12, 12},
                                      {3, 0, 12, 12},
                                      {0, 1, 4, 2},
                                      {1, 1, 4, 2},
                                      {2, 1, 4, 2},
                                      {3, 1, 4, 2}}));
}

}  // namespace
}  // namespace velra::test
