// The contact field: its set-up (shared objects made once, render targets
// appended and created) and its table of at most four contact points.
#include <array>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

constexpr uint32_t kRecord = 0x83E43000;
constexpr uint32_t kLastTarget = 0x83E43100;  // the render-target list's last object
constexpr uint32_t kCount = 0x83986348;
constexpr uint32_t kEntries = 0x834C0B10;

class ContactFieldTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x821CB0B8, 3.5f);
  }
  void add_contact(float x, float y, float z, float value) {
    ctx.r3 = kRecord;
    guest::v128_set_element(ctx.v[1], 0, x);
    guest::v128_set_element(ctx.v[1], 1, y);
    guest::v128_set_element(ctx.v[1], 2, z);
    guest::v128_set_element(ctx.v[1], 3, 1.0f);
    ctx.f1 = value;
    sub_8262AEB0(ctx, base);
  }
  std::array<float, 4> entry(uint32_t i) {
    const uint32_t at = kEntries + 16 * i;
    return {f32(at), f32(at + 4), f32(at + 8), f32(at + 12)};
  }
};

TEST_F(ContactFieldTest, FirstSetUpMakesTheSharedObjectsAndLaterOnesOnlyTheRecord) {
  put_f32(0x8228B9D8, -10.0f);
  put_f32(0x823EBA74, -20.0f);
  put_f32(0x8228AD4C, 0.75f);
  put_f32(0x821CE7D4, 0.125f);
  put_u32(0x83DC4EE8 + 56, kLastTarget);  // a list of one record
  put_u32(0x83DC4EE8 + 60, kLastTarget);
  std::vector<std::string> calls;
  fake(0x82410D68, [&](PPCContext& x, uint8_t* b) {
    calls.push_back(fmt::format("declaration {:08X} {:08X}", r32(x.r4), r32(x.r5)));
    guest::store_u32(b, r32(x.r5), 0x83E43200);
  });
  fake(0x824B5B00, [&](PPCContext& x, uint8_t* b) {
    calls.push_back(fmt::format("vs {:08X} {:08X}", r32(x.r4), r32(x.r5)));
    // The first creation fails: the others still run.
    if (r32(x.r5) != 0x83986324) guest::store_u32(b, r32(x.r5), 1);
  });
  fake(0x824B5B60, [&](PPCContext& x, uint8_t*) {
    calls.push_back(fmt::format("ps {:08X} {:08X}", r32(x.r4), r32(x.r5)));
  });
  fake(0x826264E0,
       [&](PPCContext& x, uint8_t*) { calls.push_back(fmt::format("release {:08X}", r32(x.r3))); });
  fake(0x82626478, [&](PPCContext& x, uint8_t*) {
    calls.push_back(fmt::format("target {:08X} {} {} {:08X} {}", r32(x.r3), r32(x.r4), r32(x.r5),
                                r32(x.r6), r32(x.r7)));
  });
  fake(0x82629BA0, [&](PPCContext& x, uint8_t*) {
    calls.push_back(fmt::format("draws {:08X}", r32(x.r3)));
    EXPECT_EQ(u32(kRecord + 4), 0u);  // ready only after the draws
  });
  auto set_up = [&] {
    put_u32(kRecord + 4, 0);
    ctx.r3 = kRecord;
    ctx.f1 = 40.0;
    ctx.f2 = 80.0;
    ctx.f3 = 2.5;
    sub_826299E8(ctx, base);
  };
  set_up();
  const std::vector<std::string> first = {
      "declaration 821D1998 834C0A24",
      "vs 821D0390 83986324",
      "vs 821D06D0 83986328",
      "vs 821D0EE8 8398632C",
      "ps 821D09F0 83986330",
      "ps 821D0FD8 83986334",
      "ps 821D1078 83986338",
      "ps 821D1160 8398633C",
      "ps 821D1518 83986340",
      "ps 821D17A8 83986344",
      "release 82E537D0",
      "target 82E537D0 256 256 2DA2ABA4 0",
      "release 82E537F0",
      "target 82E537F0 256 256 18280186 0",
      "draws 83E43000",
  };
  EXPECT_EQ(calls, first);
  EXPECT_EQ(u32(kLastTarget + 4), 0x82E537D0u);
  EXPECT_EQ(u32(0x82E537D0 + 4), 0x82E537F0u);
  EXPECT_EQ(u32(0x83DC4EE8 + 60), 0x82E537F0u);
  EXPECT_EQ(u32(kRecord + 4), 1u);
  EXPECT_EQ(u32(kRecord + 8), 0u);
  const std::pair<uint32_t, float> fields[] = {{12, -10.0f}, {16, -20.0f}, {20, 0.0f},  {28, 0.75f},
                                               {32, 0.125f}, {36, 40.0f},  {40, 80.0f}, {44, 2.5f}};
  for (const auto& [offset, value] : fields) EXPECT_EQ(f32(kRecord + offset), value) << offset;

  // The first vertex shader failed: the shared step runs again; once it
  // exists, a set-up only writes the record and runs its draws.
  calls.clear();
  set_up();
  EXPECT_EQ(calls.size(), first.size() - 1);  // the declaration exists now
  // The targets already in the render context's list stay where they are:
  // appending them again would link the last one to itself.
  EXPECT_EQ(u32(kLastTarget + 4), 0x82E537D0u);
  EXPECT_EQ(u32(0x82E537D0 + 4), 0x82E537F0u);
  EXPECT_EQ(u32(0x82E537F0 + 4), 0u);
  EXPECT_EQ(u32(0x83DC4EE8 + 60), 0x82E537F0u);
  put_u32(0x83986324, 1);
  calls.clear();
  set_up();
  EXPECT_EQ(calls, (std::vector<std::string>{"draws 83E43000"}));
}

TEST_F(ContactFieldTest, ContactsMapIntoTheRectangleAndAFifthIsDropped) {
  put_f32(kRecord + 12, 10.0f);  // origin x, z
  put_f32(kRecord + 16, 20.0f);
  put_f32(kRecord + 36, 4.0f);  // size x, z
  put_f32(kRecord + 40, 8.0f);
  put_u32(kCount, 0);
  add_contact(10.0f, 99.0f, 20.0f, 0.25f);  // origin, any y
  add_contact(14.0f, -5.0f, 28.0f, 0.5f);   // origin + size
  add_contact(8.0f, 0.0f, 24.0f, 1.0f);     // outside: still stored
  add_contact(12.0f, 0.0f, 22.0f, 2.0f);
  EXPECT_EQ(u32(kCount), 4u);
  EXPECT_EQ(entry(0), (std::array<float, 4>{0.0f, 0.0f, 0.25f, 3.5f}));
  EXPECT_EQ(entry(1), (std::array<float, 4>{1.0f, 1.0f, 0.5f, 3.5f}));
  EXPECT_EQ(entry(2), (std::array<float, 4>{-0.5f, 0.5f, 1.0f, 3.5f}));
  EXPECT_EQ(entry(3), (std::array<float, 4>{0.5f, 0.25f, 2.0f, 3.5f}));
  const auto before = bytes(kEntries, 64);
  add_contact(11.0f, 0.0f, 21.0f, 9.0f);
  EXPECT_EQ(u32(kCount), 4u);
  EXPECT_EQ(bytes(kEntries, 64), before);

  put_f32(0x823E9434, -0.0f);  // c0, told apart from the entries' zeros by its sign
  sub_8262AF50(ctx, base);
  EXPECT_EQ(u32(kCount), 0u);
  for (uint32_t lane = 0; lane < 16; ++lane) EXPECT_EQ(u32(kEntries + 4 * lane), 0x80000000u);
  add_contact(14.0f, 0.0f, 28.0f, 0.5f);
  EXPECT_EQ(u32(kCount), 1u);
  EXPECT_EQ(entry(0), (std::array<float, 4>{1.0f, 1.0f, 0.5f, 3.5f}));
}

}  // namespace
}  // namespace velra::test
