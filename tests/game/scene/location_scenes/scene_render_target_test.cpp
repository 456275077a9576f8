// The scene render target's bake draw, its character contact registration
// and the contact point it registers: character flag, surface level and the
// eight-point table.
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
// The begin fake hands this address back as the vertex block, so the draw writes its vertices here
// and the test reads them from the same place.
constexpr uint32_t kVertices = 0x83E44200;

// Runs the bake draw with its callees replaced by fakes that log their arguments, so a test
// compares one list of strings for both the order and the values. Two results bypass the log: the
// vertices written to the block that the begin call returned, and the words left in the device
// record.
class SceneRenderTargetTest : public GameTest {
 protected:
  // Runs the bake draw of `record` with every callee faked; the begin call
  // returns `vertices`. The calls in order.
  std::vector<std::string> bake(uint32_t record, uint32_t vertices) {
    std::vector<std::string> calls;
    // The draw finds its device through this pointer, so the device words the tests check lie at
    // fixed offsets from kDevice.
    put_u32(0x83DC4EE8 + 72, kDevice);
    put_u32(0x82E537B8, 0x83E44400);  // the shared target's surface
    put_u32(0x83986304, 0x83E44500);
    // This word and the next come back as the two arguments of the shaders entry, which shows that
    // neither is swapped or read from a neighbour.
    put_u32(0x83986308, 0x83E44600);
    put_u32(0x8398630C, 0x83E44700);
    // This float must reach the resolve call in f1, where the log prints it as depth 0.75.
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
    // Stands in for the call that opens the vertex block. Besides returning the block it leaves
    // 0x1234 at device +13076; a draw that got a block must copy that word to +40 when it closes
    // it, and a draw that got 0 must leave +40 alone.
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

// With a vertex block the draw writes one rectangle, resolves it into the texture named at record
// +52 and sets states 40 and 48 back to 1. The three floats put first are the constants the
// corners are built from, so they need their real values here.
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
  // Three vertices of five floats, position then texture coordinates: (-1, 1, 0) with (0, 0), (1,
  // 1, 0) with (1, 0), and (-1, -1, 0) with (0, 1). That matches the begin call's count of 3 and
  // stride of 20 bytes.
  const float rectangle[15] = {-1, 1, 0, 0, 0, 1, 1, 0, 1, 0, -1, -1, 0, 0, 1};
  for (uint32_t i = 0; i < 15; ++i) EXPECT_EQ(f32(kVertices + 4 * i), rectangle[i]) << i;
  EXPECT_EQ(u32(kDevice + 40), 0x1234u);  // the block closed
  EXPECT_NE(u64(kDevice + 16) & (uint64_t{1} << 51), 0u);

  // A second record resolves the same surface into its own texture.
  put_u32(kRecord + 0x100 + 52, 0x83E44900);
  // Entry 9 of the list is the resolve; only its texture address should differ from the first
  // record's.
  EXPECT_EQ(bake(kRecord + 0x100, kVertices)[9], "resolve 83E44900 depth 0.75");
}

// When the begin call returns 0 the colour and resolve entries drop out, but the rebind and the
// two state restores must still run, or later drawing would inherit states 40 and 48 as 0.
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

// The registration passes 13 slots for each of four characters, 52 calls, with two sizes derived
// from the record. With a = 1 / 4 = 0.25 the sizes are 0.25 x 8 = 2, 0.25 x 16 = 4 and 3 x 4 = 12.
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
  // calls keeps the full sequence, while table stops growing at eight as the real one does, so the
  // order of the calls decides which points survive.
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
  // The expected slot order, which is not ascending: 9 comes before 4, and 6 and 12 are absent.
  const uint32_t slots[] = {0, 1, 2, 3, 9, 4, 10, 5, 11, 7, 13, 8, 14};
  for (uint32_t i = 0; i < 52; ++i) {
    // Characters change fastest: call 17 is slots[4] = 9 for character 17 % 4 = 1. Slots 0 and 2
    // take 12 for both sizes, the others 4 and 2.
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

// Drives the contact point routine directly, with a faked height query and a record whose window
// makes the normalised coordinates easy to work out. Each query is kept in asked, so a test can
// tell a rejected point from one for which no height was requested.
class RippleContactPointTest : public GameTest {
 protected:
  static constexpr uint32_t kSceneTable = 0x83E45000;
  static constexpr uint32_t kHeight = 0x82500480;
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x82E2DB50, kSceneTable);
    // The height query is reached through the word at +44 of the scene's method table, so the fake
    // has to be installed at the address stored here.
    put_u32(kSceneTable + 44, kHeight);
    put_f32(0x82064494, 0.5f);
    put_f32(kRecord + 60, -8.0f);  // window origin
    put_f32(kRecord + 64, 4.0f);
    put_f32(kRecord + 76, 16.0f);  // window extent
    put_f32(kRecord + 80, 32.0f);
    put_f32(kRecord + 84, 0.25f);  // level offset
    // Checks the fixed arguments, notes the two coordinates asked for, and returns the fixture's
    // height in f1, the register that also carried the first coordinate in.
    fake(kHeight, [this](PPCContext& x, uint8_t*) {
      EXPECT_EQ(r32(x.r3), 0x82E2DB50u);
      EXPECT_EQ(r32(x.r6), 0u);
      EXPECT_EQ(x.f3, 0.5);
      asked.push_back({x.f1, x.f2});
      x.f1 = height;
    });
  }
  // Bone b of character c at (x, y, z).
  void bone(uint32_t c, uint32_t b, float x, float y, float z) {
    // Bones are 64 bytes apart and a character owns 32 of them: bone 9 of character 2 lies 64 x 73
    // = 4672 bytes past the start.
    const uint32_t at = 0x833B5340 + 64 * (32 * c + b);
    put_f32(at, x);
    put_f32(at + 4, y);
    put_f32(at + 8, z);
  }
  void add(uint32_t c, uint32_t b, float p1, float p2) {
    ctx.r3 = kRecord;
    ctx.r4 = c;
    ctx.r5 = b;
    ctx.f1 = p1;
    ctx.f2 = p2;
    sub_82627FB0(ctx, base);
  }
  float height = 1.0f;
  std::vector<std::array<double, 2>> asked;
};

// A point is added only if the character's byte is 1, the bone's y is strictly below the level and
// fewer than eight points exist. The count word at 0x8398631C is both the limit and the index of
// the entry written.
TEST_F(RippleContactPointTest, ABoneBelowTheLevelOfAPresentCharacterBecomesTheNextPoint) {
  struct Case {
    uint8_t present;
    float y;
    uint32_t count_before;
    bool added, asks;
  };
  // The level is 0.25 + 1.0 = 1.25.
  const Case cases[] = {
      {1, 1.0f, 0, true, true},                                // below: the first point
      {1, 1.0f, 7, true, true},                                // the eighth point
      {1, 1.0f, 8, false, true},                               // a ninth is dropped
      {1, 1.25f, 0, false, true},                              // exactly at the level: none
      {1, 2.0f, 0, false, true},  {0, 1.0f, 0, false, false},  // an absent character asks nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " " << c.count_before);
    asked.clear();
    put_u8(0x833B852A + 152 * 2, c.present);
    put_u32(0x8398631C, c.count_before);
    const uint32_t entry = 0x834C0A90 + 16 * c.count_before;
    // Filling the entry with -1 first lets a rejected point be told from one written with zeros.
    for (uint32_t i = 0; i < 4; ++i) put_f32(entry + 4 * i, -1.0f);
    bone(2, 9, 0.0f, c.y, 20.0f);
    add(2, 9, 3.0f, 5.0f);
    EXPECT_EQ(asked.size(), c.asks ? 1u : 0u);
    if (c.asks) {
      // The query gets the bone's x and z; its y is only compared with the level afterwards.
      EXPECT_EQ(asked[0], (std::array<double, 2>{0.0, 20.0}));
    }
    EXPECT_EQ(u32(0x8398631C), c.count_before + (c.added ? 1 : 0));
    if (c.added) {
      EXPECT_EQ(f32(entry), 0.5f);      // (0 - -8) / 16
      EXPECT_EQ(f32(entry + 4), 0.5f);  // (20 - 4) / 32
      EXPECT_EQ(f32(entry + 8), 3.0f);
      EXPECT_EQ(f32(entry + 12), 5.0f);
    } else if (c.count_before < 8) {
      EXPECT_EQ(f32(entry), -1.0f);
    }
  }
}

}  // namespace
}  // namespace velra::test
