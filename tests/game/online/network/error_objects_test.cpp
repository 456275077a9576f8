// The network layer's standard error object and its narrow text string:
// construction around a copy of the message, the base destructor, and the
// string made from a zero-terminated text (its assignments are not built yet
// and are watched by address).
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kObject = 0x83E70000;
constexpr uint32_t kMessage = 0x83E70100;
constexpr uint32_t kText = 0x83E70200;

class NetworkErrorObjectTest : public AnsweredCallsFixture {};

TEST_F(NetworkErrorObjectTest, ConstructionCopiesTheWholeMessageIntoAnEmptyString) {
  std::vector<std::vector<uint64_t>> copies;
  answers[0x8252C770] = [&](PPCContext& c, uint8_t*) {
    copies.push_back({c.r3, c.r4, c.r5, c.r6});
  };
  put_u32(kObject + 8 + 24, 99);
  put_u32(kObject + 8 + 20, 5);
  ctx.r3 = kObject;
  ctx.r4 = kMessage;
  sub_82525598(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), kObject);
  EXPECT_EQ(u32(kObject), 0x823BD3DCu);
  EXPECT_EQ(u32(kObject + 4), 0x823BD394u);
  EXPECT_EQ(u32(kObject + 8 + 24), 15u) << "empty before the copy";
  EXPECT_EQ(u32(kObject + 8 + 20), 0u);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0], (std::vector<uint64_t>{kObject + 8, kMessage, 0, 0xFFFFFFFF}));
}

TEST_F(NetworkErrorObjectTest, DestructorFreesOnlyAHeapMessage) {
  ctx.r3 = 64;
  sub_829A5078(ctx, base);
  const uint32_t heap = guest::r32(ctx.r3);
  put_u32(kObject, 0x823BD5F0);
  put_u32(kObject + 8 + 4, heap);
  put_u32(kObject + 8 + 20, 40);
  put_u32(kObject + 8 + 24, 47);
  ctx.r3 = kObject;
  sub_82525600(ctx, base);
  EXPECT_EQ(u32(kObject), 0x823BD3DCu) << "the base class table";
  EXPECT_EQ(u32(kObject + 8 + 24), 15u);
  EXPECT_EQ(u32(kObject + 8 + 20), 0u);
  ctx.r3 = 64;
  sub_829A5078(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), heap) << "the heap text was given back";

  put_u32(kObject + 8 + 4, 0x41424344);  // inline text: nothing to free
  ctx.r3 = kObject;
  sub_82525600(ctx, base);
  EXPECT_EQ(u32(kObject + 8 + 20), 0u);
}

TEST_F(NetworkErrorObjectTest, TextStringFromTextMeasuresIt) {
  put_bytes(kText, {'o', 'u', 't', ' ', 'o', 'f', 0, 'x'});
  std::vector<std::vector<uint64_t>> assigns;
  answers[0x8252D508] = [&](PPCContext& c, uint8_t*) { assigns.push_back({c.r3, c.r4, c.r5}); };
  put_u32(kMessage + 24, 31);
  ctx.r3 = kMessage;
  ctx.r4 = kText;
  sub_8252D3B0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), kMessage);
  EXPECT_EQ(u32(kMessage + 24), 15u);
  EXPECT_EQ(u32(kMessage + 20), 0u);
  ASSERT_EQ(assigns.size(), 1u);
  EXPECT_EQ(assigns[0], (std::vector<uint64_t>{kMessage, kText, 6}));
}

}  // namespace
}  // namespace velra::test
