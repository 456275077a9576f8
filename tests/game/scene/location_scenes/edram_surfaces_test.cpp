// The EDRAM surface object's create: the default multisample word, the
// surface it keeps and the EDRAM tiles it advances the counter by; the
// EffectRenderTarget's set (creation only when missing, on copies of the
// render context's cursors), its release onto the deferred-release list,
// and the append to the render context's record list.
#include <vector>

#include "game_test.h"
#include "scene/location_scenes/effect_render_target.h"

namespace velra::test {
namespace {

using guest::r32;

constexpr uint32_t kObject = 0x83E42000;
constexpr uint32_t kTable = 0x83E42100;
constexpr uint32_t kCounter = 0x83E42200;
constexpr uint32_t kSurface = 0x83E42300;
constexpr uint32_t kSlot2 = 0x82500420;

class EdramSurfaceCreateTest : public GameTest {};

TEST_F(EdramSurfaceCreateTest, PassesTheMultisampleWordOrTheDefaultAndAdvancesWholeTiles) {
  struct Case {
    uint32_t multisample, expected_multisample;
    uint32_t surface, size, advance, expected_counter;
  };
  const Case cases[] = {
      {0x7FFFFFFF, 0x44, kSurface, 5120, 1, 101},  // the default word; one tile
      {0, 0, kSurface, 5119, 1, 100},              // 0 passes unchanged; not a whole tile
      {3, 3, kSurface, 3 * 5120 + 7, 1, 103},
      {3, 3, kSurface, 50 * 5120, 0, 100},  // no advance flag: the counter stays
      {3, 3, 0, 0, 1, 100},                 // no surface: nothing to advance by
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multisample);
    std::vector<int> order;
    put_u32(0x83DC8690, 0x44);
    put_u32(kObject, kTable);
    put_u32(kTable + 8, kSlot2);
    put_u32(kObject + 8, 640);
    put_u32(kObject + 12, 360);
    put_u32(kObject + 16, 0x18280186);
    put_u32(kObject + 20, c.multisample);
    put_u32(kObject + 24, 0xBAD);
    put_u32(kObject + 28, c.advance);
    put_u32(kCounter, 100);
    put_u32(kSurface + 44, c.size);
    fake(kSlot2, [&](PPCContext& x, uint8_t*) {
      order.push_back(2);
      EXPECT_EQ(r32(x.r3), kObject);
      EXPECT_EQ(r32(x.r4), kCounter);
    });
    fake(0x826F6CA0, [&, c](PPCContext& x, uint8_t*) {
      order.push_back(0);
      EXPECT_EQ(r32(x.r3), 640u);
      EXPECT_EQ(r32(x.r4), 360u);
      EXPECT_EQ(r32(x.r5), 0x18280186u);
      EXPECT_EQ(r32(x.r6), c.expected_multisample);
      EXPECT_EQ(u32(r32(x.r7)), 100u);  // the EDRAM base, then two zero words
      EXPECT_EQ(u32(r32(x.r7) + 4), 0u);
      EXPECT_EQ(u32(r32(x.r7) + 8), 0u);
      x.r3 = c.surface;
    });
    ctx.r3 = kObject;
    ctx.r4 = kCounter;
    ctx.r5 = kCounter + 4;
    sub_826263B8(ctx, base);
    EXPECT_EQ(order, (std::vector<int>{2, 0}));
    EXPECT_EQ(u32(kObject + 24), c.surface);
    EXPECT_EQ(u32(kCounter), c.expected_counter);
  }
}

constexpr uint32_t kContext = 0x83DC4EE8;
constexpr uint32_t kCreate = 0x82500460;

class EffectRenderTargetTest : public GameTest {
 protected:
  // A record whose create method counts its calls and checks the cursors it
  // is given; it leaves `surface` as the created surface.
  void prepare(uint32_t surface) {
    put_u32(kObject, kTable);
    put_u32(kTable, kCreate);
    put_u32(kContext + 44, 7);
    put_u32(kContext + 48, 9);
    fake(kCreate, [this, surface](PPCContext& x, uint8_t*) {
      ++creates;
      EXPECT_EQ(r32(x.r3), kObject);
      EXPECT_EQ(u32(r32(x.r4)), 7u);  // copies of the context's two cursors
      EXPECT_EQ(u32(r32(x.r5)), 9u);
      EXPECT_NE(r32(x.r4), kContext + 44);
      put_u32(r32(x.r4), 70);  // a create that advances its copy
      put_u32(kObject + 24, surface);
    });
  }
  void set(uint32_t width, uint32_t height, uint32_t format, uint32_t multisample) {
    ctx.r3 = kObject;
    ctx.r4 = width;
    ctx.r5 = height;
    ctx.r6 = format;
    ctx.r7 = multisample;
    sub_82626478(ctx, base);
  }
  int creates = 0;
};

TEST_F(EffectRenderTargetTest, SetCreatesOnlyAMissingSurfaceAndRetriesAFailedCreation) {
  prepare(0);  // every creation fails
  set(256, 256, 0x18280186, 0);
  set(128, 64, 0x2DA2ABA4, 0x7FFFFFFF);
  EXPECT_EQ(creates, 2);
  EXPECT_EQ(u32(kObject + 8), 128u);
  EXPECT_EQ(u32(kObject + 20), 0x7FFFFFFFu);
  EXPECT_EQ(u32(kContext + 44), 7u);  // the cursors never move
  EXPECT_EQ(u32(kContext + 48), 9u);

  // A created record takes the parameters and nothing else.
  prepare(kSurface);
  creates = 0;
  put_u32(kObject + 24, kSurface);
  put_u32(kObject + 28, 0x01000000);
  set(640, 360, 0x1A, 2);
  EXPECT_EQ(creates, 0);
  EXPECT_EQ(bytes(kObject + 8, 16),
            (std::vector<uint8_t>{0, 0, 2, 0x80, 0, 0, 1, 0x68, 0, 0, 0, 0x1A, 0, 0, 0, 2}));
  EXPECT_EQ(u32(kObject + 24), kSurface);
  EXPECT_EQ(u32(kObject + 28), 0x01000000u);
  EXPECT_EQ(u32(kObject), kTable);
}

TEST_F(EffectRenderTargetTest, ReleaseAppendsTheSurfaceBeforeTheSentinelOnce) {
  constexpr uint32_t kSentinel = 0x83E42400, kOld = 0x83E42440;
  // A list holding one node: sentinel <-> old.
  put_u32(kContext + 4, kSentinel);
  put_u32(kContext + 8, 1);
  put_u32(kSentinel, kOld);
  put_u32(kSentinel + 4, kOld);
  put_u32(kOld, kSentinel);
  put_u32(kOld + 4, kSentinel);
  put_u32(kObject + 24, kSurface);
  ctx.r3 = kObject;
  sub_826264E0(ctx, base);
  EXPECT_EQ(u32(kObject + 24), 0u);
  EXPECT_EQ(u32(kContext + 8), 2u);
  const uint32_t node = u32(kSentinel + 4);
  EXPECT_NE(node, kOld);
  EXPECT_EQ(u32(node), kSentinel);
  EXPECT_EQ(u32(node + 4), kOld);
  EXPECT_EQ(u32(node + 8), kSurface);
  EXPECT_EQ(u32(kOld), node);

  // Released already: nothing more joins the list.
  ctx.r3 = kObject;
  sub_826264E0(ctx, base);
  EXPECT_EQ(u32(kContext + 8), 2u);
  EXPECT_EQ(u32(kSentinel + 4), node);
}

TEST_F(EffectRenderTargetTest, AppendLinksBehindTheLastRecordAndNeverTwice) {
  namespace ls = velra::game::location_scenes;
  constexpr uint32_t kFirst = 0x83E42500, kSecond = 0x83E42540, kThird = 0x83E42580;
  // An empty list: the last word names the list's anchor, whose +4 is the
  // first-record word.
  put_u32(kContext + 60, kContext + 52);
  ls::append_render_target(base, kFirst);
  ls::append_render_target(base, kSecond);
  EXPECT_EQ(u32(kContext + 56), kFirst);
  EXPECT_EQ(u32(kFirst + 4), kSecond);
  EXPECT_EQ(u32(kContext + 60), kSecond);
  // Records already in the list, last or not, stay where they are.
  ls::append_render_target(base, kSecond);
  ls::append_render_target(base, kFirst);
  EXPECT_EQ(u32(kSecond + 4), 0u);
  EXPECT_EQ(u32(kFirst + 4), kSecond);
  EXPECT_EQ(u32(kContext + 60), kSecond);
  ls::append_render_target(base, kThird);
  EXPECT_EQ(u32(kSecond + 4), kThird);
  EXPECT_EQ(u32(kContext + 60), kThird);
}

}  // namespace
}  // namespace velra::test
