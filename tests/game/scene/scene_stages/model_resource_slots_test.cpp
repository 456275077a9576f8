// The small routines over a location scene object's loaded model (resource
// addresses, slot resources and size records with their range rules), the
// per-index method driver and the triangle shape's corner methods.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kResObject = 0x83E00000;
constexpr uint32_t kResData = 0x83E00100;
constexpr uint32_t kResModel = 0x83E00140;
constexpr uint32_t kResHeader = 0x83E01000;
constexpr uint32_t kResT1 = kResHeader + 0x200;
constexpr uint32_t kResT2 = kResHeader + 0x300;
constexpr uint32_t kResGroups = 0x83E02000;  // group address array
constexpr uint32_t kResGroup = 0x83E02100;
constexpr uint32_t kResParts = 0x83E02200;  // part address array
constexpr uint32_t kResPart0 = 0x83E02300;  // 2 slots at +0x40
constexpr uint32_t kResPart1 = 0x83E02600;  // no slot array
constexpr uint32_t kResSlots = kResPart0 + 0x40;

class ModelResourceSlotsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A slot is reached through a chain: object, data, model, header, then group, part and slot.
    // The header's +36 and +20 hold offsets from the header itself, while the group and part
    // arrays hold full addresses.
    put_u32(kResObject + 40, kResData);
    put_u32(kResData, kResModel);
    put_u32(kResModel, kResHeader);
    put_u32(kResHeader + 36, kResT1 - kResHeader);
    put_u32(kResHeader + 20, kResT2 - kResHeader);
    put_u32(kResT1 + 32, 1);
    put_u32(kResT1 + 44, kResGroups);
    put_u32(kResGroups, kResGroup);
    put_u32(kResGroup + 20, 2);
    put_u32(kResGroup + 32, kResParts);
    put_u32(kResParts, kResPart0);
    put_u32(kResParts + 4, kResPart1);
    put_u32(kResPart0 + 24, 2);
    put_u32(kResPart0 + 28, 0x40);
    // Part 1 claims two slots but is given no slot array offset at +28, so a check of the count
    // alone would let index 0 through.
    put_u32(kResPart1 + 24, 2);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
  }
};

TEST_F(ModelResourceSlotsTest, ResourceAddressesComeFromTheEntryOrZeroWithoutData) {
  put_u32(kResT2 + 24, 40);                         // first entry index
  // First index 40 plus entry 3 is record 43, whose offset word lies 16 * 43 + 20 = 708 bytes into
  // the header. The stored 0x500 counts from header + 12.
  put_u32(kResHeader + 16 * (40 + 3) + 20, 0x500);  // entry 3
  ctx.r3 = kResObject;
  ctx.r4 = 3;
  sub_825C7EA0(ctx, base);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kResHeader + 12 + 0x500);
  put_u32(kResObject + 40, 0);
  ctx.r3 = kResObject;
  sub_825C7EA0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

TEST_F(ModelResourceSlotsTest, SlotResourcesAndSizesAreWrittenOnlyInRange) {
  // a, b and c index the group, part and slot. The rejected rows are, in order, a group at its
  // count of 1, a part at its count of 2, the part without a slot array and a slot at its count of
  // 2.
  const struct {
    uint32_t a, b, c;
    bool written;
  } rows[] = {
      {0, 0, 1, true}, {1, 0, 0, false}, {0, 2, 0, false}, {0, 1, 0, false}, {0, 0, 2, false}};
  for (const auto& r : rows) {
    // The slots are compared with a snapshot because the first row has already written to slot 1.
    const auto before = bytes(kResSlots, 128);
    ctx.r3 = kResObject;
    ctx.r4 = 0x83E05555;
    ctx.r5 = r.a;
    ctx.r6 = r.b;
    ctx.r7 = r.c;
    sub_825C7EE8(ctx, base);
    ctx.r3 = kResObject;
    ctx.r4 = 0;
    // This routine takes two values, 0 and 5, which moves the index triple one register along, to
    // r6 through r8.
    ctx.r5 = 5;
    ctx.r6 = r.a;
    ctx.r7 = r.b;
    ctx.r8 = r.c;
    sub_825C7F78(ctx, base);
    if (!r.written) {
      EXPECT_EQ(bytes(kResSlots, 128), before) << r.a << r.b << r.c;
      continue;
    }
    const uint32_t slot = kResSlots + 64 * r.c;
    EXPECT_EQ(u32(slot + 12), 0x83E05555u);
    // The value 5 is stored as its reciprocal, 1 / 5 = 0.2; 0 has no reciprocal, so zero is stored
    // instead.
    EXPECT_EQ(f32(slot + 48), 0.0f) << "w = 0 takes the zero constant";
    EXPECT_EQ(f32(slot + 52), 0.2f);
    EXPECT_EQ(u32(slot + 56), 4u);
  }
}

TEST_F(ModelResourceSlotsTest, TheMethodDriverReReadsTheCountAfterEachCall) {
  constexpr uint32_t kClass = 0x83E03000, kMethod = 0x82A79400;
  put_u32(kResObject, kClass);
  put_u32(kClass + 8, kMethod);
  std::vector<std::string> calls;
  fake(kMethod, [&](PPCContext& c, uint8_t* b) {
    calls.push_back(fmt::format("{:08X} {} {} {}", static_cast<uint32_t>(c.r3), c.r4, c.r5, c.r6));
    c.r4 = c.r5 = 99;  // clobbered: the driver passes its own again
    // Raising the count from 1 to 3 during the first call shows that the loop reads it again: a
    // count read once would end after one call.
    if (c.r6 == 0) guest::store_u32(b, kResObject + 16, 3);
  });
  put_u32(kResObject + 16, 0);
  ctx.r3 = kResObject;
  sub_825C8578(ctx, base);
  EXPECT_TRUE(calls.empty());
  put_u32(kResObject + 16, 1);
  ctx.r3 = kResObject;
  ctx.r4 = 7;
  ctx.r5 = 8;
  sub_825C8578(ctx, base);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"83E00000 7 8 0", "83E00000 7 8 1", "83E00000 7 8 2"}));
}

TEST_F(ModelResourceSlotsTest, TheTriangleShapeHasThreeCornersCopiedByIndex) {
  constexpr uint32_t kTriangle = 0x83E04000, kOut = 0x83E04400;
  for (uint32_t i = 0; i < 12; ++i) put_u32(kTriangle + 112 + 4 * i, 0x100 + i);
  sub_825BB1E0(ctx, base);
  EXPECT_EQ(ctx.r3, 3u);
  ctx.r3 = kOut;
  ctx.r4 = kTriangle;
  ctx.r5 = 2;
  sub_825BB1E8(ctx, base);
  // A corner is four words, so index 2 starts at word 8, which holds 0x108.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(kOut + 4 * i), 0x108 + i);
}

}  // namespace
}  // namespace velra::test
