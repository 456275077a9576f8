// The draw of one lobby effect slot: its world matrix, its part entry and
// the two chains it queues, keyed fixed and by the camera distance.
#include "game_test.h"
#include "online/lobby_scene/lobby_effects.h"
#include "ppc/title_image.h"
#include "render/frame_services/scratch_allocator.h"
#include "render/render_helpers/render_queue.h"

namespace velra::test {
namespace {

namespace rh = game::render_helpers;

// Runs the draw of one lobby effect slot against hand-built guest memory and reads back what it
// queued. SetUp lays out the slot, the object it points at, the model data behind that object and
// the empty queue lists. draw() passes the camera position in a vector register and calls the
// routine, and entries() turns a queue list back into keys and command addresses. The object's two
// methods are fakes that answer from `part` and `at`, so a test changes those before it calls
// draw().
constexpr uint32_t kSlot = game::online::kLobbyEffectPool + 160 * 5;
constexpr uint32_t kObject = 0x83A30000, kTable = 0x83A30100;
constexpr uint32_t kHandle = 0x83A30200, kModel = 0x83A30210, kData = 0x83A30300;
constexpr uint32_t kParts = 0x83A30400;
constexpr uint32_t kMatrixMethod = title::kCodeBase + 0x3C00;
constexpr uint32_t kPartMethod = title::kCodeBase + 0x3C10;
constexpr uint32_t kArena = 0x83A00000, kNearList = 0x83A10000, kFarList = 0x83A20000;
constexpr uint32_t kScratch = 0x83A40000;
constexpr float kScale = 2.0f, kBase = -7.75f;

class LobbyEffectSlotDrawTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823EB998, kScale);
    put_f32(0x823EB8B0, kBase);
    auto& ring = game::kScratchRing(base);
    ring.begin = kScratch;
    ring.capacity = 0x1000;
    ring.next = kScratch;
    auto& queue = rh::render_queue(base, rh::kRenderQueue);
    // Each record starts with its next pointer equal to its begin, which entries() reads as an
    // empty list.
    queue.records[0] = {kArena, 0x1000, kArena, 0};
    queue.records[3] = {kNearList, 64, kNearList, 0};
    queue.records[5] = {kFarList, 64, kFarList, 0};
    put_u32(kSlot + 64, kObject);
    put_u32(kSlot + 68, 42);
    put_u32(kObject, kTable);
    put_u32(kObject + 4, kHandle);
    put_u32(kHandle, kModel);
    put_u32(kModel, kData);
    // This offset counts from kData itself: the part count lands at kData + 0x60 and the pointer
    // to the part table at kData + 0x6C.
    put_u32(kData + 36, 0x40);
    put_u32(kData + 0x40 + 32, 3);
    put_u32(kData + 0x40 + 44, kParts);
    for (uint32_t i = 0; i < 3; ++i) put_u32(kParts + 4 * i, 0xE0 + i);
    put_u32(kTable + 20, kMatrixMethod);
    put_u32(kTable + 24, kPartMethod);
    fake(kPartMethod, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(guest::r32(c.r4), 42u);
      c.r3 = part;
    });
    // The world matrix: the identity moved to `at`.
    fake(kMatrixMethod, [this](PPCContext& c, uint8_t* b) {
      EXPECT_EQ(guest::r32(c.r4), kObject);
      EXPECT_EQ(guest::r32(c.r5), 42u);
      const uint32_t out = guest::r32(c.r3);
      // Elements 0, 5, 10 and 15 form the diagonal; the loop below then overwrites elements 12 to
      // 14, the translation.
      for (uint32_t i = 0; i < 16; ++i) guest::store_f32(b, out + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
      for (uint32_t i = 0; i < 3; ++i) guest::store_f32(b, out + 48 + 4 * i, at[i]);
    });
  }
  void draw(float x, float y, float z, float w) {
    for (uint32_t k = 0; k < 7; ++k) (&ctx.r4)[k] = 0;
    guest::v128 v;
    // The lanes are held in reverse order, so x goes into lane 3 and w into lane 0.
    v.f32[3] = x, v.f32[2] = y, v.f32[1] = z, v.f32[0] = w;
    ctx.v[1] = v;
    ctx.r3 = kSlot;
    sub_82567BE8(ctx, base);
  }
  // The queued entries of a list: {key, first command}.
  std::vector<std::pair<int32_t, uint32_t>> entries(uint32_t list) const {
    std::vector<std::pair<int32_t, uint32_t>> out;
    const auto& r = rh::render_queue(base, rh::kRenderQueue).records[list];
    for (uint32_t e = r.begin; e < r.next; e += 4) {
      // The list holds 4-byte pointers to entries, so the key takes a second load.
      const uint32_t entry = u32(e);
      out.emplace_back(static_cast<int32_t>(u32(entry)), u32(entry + 8));
    }
    return out;
  }
  uint32_t part = 1;
  float at[3] = {1.0f, 2.0f, 3.0f};
};

TEST_F(LobbyEffectSlotDrawTest, BothChainsEndInTheSameDrawCommand) {
  draw(4.0f, 6.0f, 3.0f, 9.0f);  // 3, 4, 0 away: distance 5
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  // The slot keeps its matrix at +80, and +52 within it is the y of the translation, at[1].
  EXPECT_EQ(guest::load_f32(base, kSlot + 80 + 52), 2.0f);
  const auto near = entries(3), far = entries(5);
  ASSERT_EQ(near.size(), 1u);
  ASSERT_EQ(far.size(), 1u);
  EXPECT_EQ(near[0].first, -32);
  EXPECT_EQ(far[0].first, 2);  // 5 x 2 - 7.75, truncated
  const uint32_t p1 = near[0].second, p2 = far[0].second;
  EXPECT_EQ(u32(p1), 0x823BEC80u);
  EXPECT_EQ(u32(p2), 0x823BECA4u);
  const uint32_t cmd = u32(p1 + 4);
  EXPECT_EQ(u32(p2 + 4), cmd);
  EXPECT_EQ(u32(cmd), 0x822A78C4u);
  EXPECT_EQ(u32(cmd + 4), 0u);
  // Part 1 picks the second word of kParts, 0xE0 + 1.
  EXPECT_EQ(u32(cmd + 8), 0xE1u);
  EXPECT_EQ(u32(cmd + 12), kSlot + 80);
}

TEST_F(LobbyEffectSlotDrawTest, KeysAndPartEntries) {
  struct Case {
    uint32_t part;
    float x, y, z, w;
    int32_t key;
    uint32_t entry;
  } cases[] = {
      {2, 1.0f, 2.0f, 3.0f, 0.0f, -7, 0xE2},  // on the effect: the base alone
      {3, 4.0f, 6.0f, 3.0f, -50.0f, 2, 0},    // w plays no part; past the count: 0
      {0xFFFFFFFF, 1.0f, 2.0f, 3.0f, 0.0f, -7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    auto& queue = rh::render_queue(base, rh::kRenderQueue);
    // All cases share one SetUp, so without this rewind the second case would find two entries in
    // the list.
    queue.records[5].next = kFarList;
    part = c.part;
    draw(c.x, c.y, c.z, c.w);
    const auto far = entries(5);
    ASSERT_EQ(far.size(), 1u);
    // At distance 0 the sum is -7.75, and the key -7 shows a cut toward zero, where rounding down
    // would give -8.
    EXPECT_EQ(far[0].first, c.key);
    EXPECT_EQ(u32(u32(far[0].second + 4) + 8), c.entry);
  }
}

}  // namespace
}  // namespace velra::test
