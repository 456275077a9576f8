// The item preview renderers: the turntable counter and its wrap, the
// narrow-screen eye depth, which slots each renderer resolves, and the depth
// keys and sorts of a pass with the queue emptied afterwards.
#include <algorithm>
#include <vector>

#include "game_test.h"
#include "platform/d3d/d3d.h"
#include "ui/photo_mode/item_preview_block.h"

namespace velra::test {
namespace {

namespace pm = velra::game::photo_mode;

// Drives two guest renderers, one for the preview block's three targets and one for the screen's
// five, over a hand-built draw queue and a log of graphics calls. SetUp plants the camera, seven
// empty lists and a distinct texture address per target, so a logged resolve tells which renderer
// made it. Each renderer has its own eye and turntable counter, while the queue is shared and is
// left empty by a pass, so items must be filled in again before another one.
constexpr uint32_t kBlock = pm::kItemPreviewBlock;
constexpr uint32_t kScreen = 0x82E25B58;
// Seven 16-byte records come first, with the list start at +0, the next free entry at +8 and the
// count at +12; seven more list pointers follow at +112.
constexpr uint32_t kQueue = 0x83DC8780;
constexpr uint32_t kLists = 0x83E50000, kItems = 0x83E51000;

class ItemPreviewRendererTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x821CD814, 0.75f);
    put_f32(0x823EB9AC, 0.0001f);
    put_f32(0x82E71AF0, 0.8f);
    put_f32(0x8228BBA8, 1.0f);
    put_f32(0x821CE7D4, 100.0f);
    put_u32(0x834A3250, 1);      // wide screen
    put_f32(0x8228B9B0, -1.0f);  // the view's z flip
    // Both eyes at z -10 looking at the origin.
    for (uint32_t eye : {0x82E71B80u, 0x82E71BB0u}) {
      put_f32(eye + 8, -10.0f);
      put_f32(eye + 12, 1.0f);
      put_f32(eye + 16 + 12, 1.0f);
    }
    // An empty list has its next free entry equal to its start.
    for (uint32_t i = 0; i < 7; ++i) {
      const uint32_t list = kLists + 0x100 * i;
      put_u32(kQueue + 16 * i, list);
      put_u32(kQueue + 16 * i + 8, list);
      put_u32(kQueue + 112 + 4 * i, list);
    }
    // Numbers 0 to 2 belong to the first renderer and 8 to 12 to the second, so the results of
    // resolved() cannot be confused.
    for (uint32_t k = 0; k < 3; ++k) put_u32(kBlock + 0x78 + 44 * k + 8, texture(k));
    for (uint32_t k = 0; k < 5; ++k) put_u32(kScreen + 0x18C + 44 * k + 8, texture(8 + k));
    for (uint32_t k = 0; k < 5; ++k) put_u16(0x83947740 + 20 * k + 4, 0xFFFF);
  }
  static uint32_t texture(uint32_t k) { return 0x83E60000 + 0x40 * k; }
  void render_a() {
    ctx.r3 = kBlock;
    sub_824F9828(ctx, base);
  }
  void render_b() {
    ctx.r3 = kScreen;
    sub_824FBAA0(ctx, base);
  }
  // The textures resolved since the last look, in order.
  std::vector<uint32_t> resolved() {
    std::vector<uint32_t> out;
    for (const auto& call : velra::platform::d3d::CallLog().records("Resolve")) {
      for (uint32_t k = 0; k < 13; ++k)
        if (std::find(call.args.begin(), call.args.end(), texture(k)) != call.args.end())
          out.push_back(k);
    }
    // Clearing the log limits the next look to calls made after this one.
    velra::platform::d3d::CallLog().clear();
    return out;
  }
  // Items of list i at depth z (position at item + 16), linked in order.
  void fill(uint32_t i, std::vector<float> depths) {
    // Item blocks are 0x200 apart per list and 0x40 per item, so more than eight depths would run
    // into the next list's items.
    const uint32_t list = kLists + 0x100 * i;
    for (size_t n = 0; n < depths.size(); ++n) {
      const uint32_t item = kItems + 0x200 * i + 0x40 * static_cast<uint32_t>(n);
      put_f32(item + 16 + 8, depths[n]);
      put_u32(list + 4 * static_cast<uint32_t>(n), item);
    }
    put_u32(kQueue + 16 * i + 8, list + 4 * static_cast<uint32_t>(depths.size()));
    put_u32(kQueue + 16 * i + 12, static_cast<uint32_t>(depths.size()));
  }
  std::vector<float> keys(uint32_t i, size_t n) {
    std::vector<float> out;
    // The key is the item's first float. Reading through the list's pointers gives the order after
    // sorting, and the pointers stay in list memory even once the queue is emptied.
    for (uint32_t k = 0; k < n; ++k) out.push_back(f32(u32(kLists + 0x100 * i + 4 * k)));
    return out;
  }
};

TEST_F(ItemPreviewRendererTest, TurntableTurns256UnitsACallAndWrapsAtSixteenBits) {
  render_a();
  // One step down from 0 wraps: 0 - 256 keeps its low 16 bits, 65280. After 256 steps the total is
  // 65536, which is 0 again.
  EXPECT_EQ(u32(0x83DC8A40), 65280u);
  for (int n = 1; n < 256; ++n) render_a();
  EXPECT_EQ(u32(0x83DC8A40), 0u) << "back at the start after 256 calls";
  put_u32(0x83DC8A60, 0x1234);
  render_b();
  EXPECT_EQ(u32(0x83DC8A60), 0x1134u) << "each renderer has its own counter";
  EXPECT_EQ(u32(0x83DC8A40), 0u);
}

TEST_F(ItemPreviewRendererTest, NarrowScreenReplacesTheEyeDepthForGood) {
  put_f32(0x823EC9F4, -7.0f);
  put_f32(0x821CE10C, -9.0f);
  // The value 2 is nonzero, so this also shows that bit 0 alone selects the wide screen.
  put_u32(0x834A3250, 2);  // bit 0 clear
  render_a();
  EXPECT_EQ(f32(0x82E71B88), -7.0f);
  EXPECT_EQ(f32(0x82E71BB8), -10.0f) << "only the renderer that ran";
  put_u32(0x834A3250, 1);
  put_f32(0x823EC9F4, -3.0f);
  render_a();
  // Back on the wide screen, the depth is neither restored to -10 nor read again from the changed
  // constant.
  EXPECT_EQ(f32(0x82E71B88), -7.0f);
}

TEST_F(ItemPreviewRendererTest, EachRendererResolvesItsOwnSlots) {
  auto& b = pm::preview_block(base);
  b.slot_state[0] = pm::kPreviewReady;
  b.slot_state[1] = pm::kPreviewLoading;
  b.slot_state[2] = pm::kPreviewReady;
  // Slot 2 is ready, but its index is not below the count of 2, and slot 1 is still loading, which
  // leaves slot 0.
  put_u32(0x833B8D98, 2);
  velra::platform::d3d::CallLog().clear();
  render_a();
  EXPECT_EQ(resolved(), std::vector<uint32_t>{0}) << "ready and below the slot count";
  put_u32(0x833B8D98, 0);
  render_a();
  EXPECT_TRUE(resolved().empty());
  render_b();
  EXPECT_EQ(resolved(), (std::vector<uint32_t>{8, 9, 10, 11, 12})) << "every target, always";
}

TEST_F(ItemPreviewRendererTest, PassKeysItemsByViewDepthSortsTheListsAndEmptiesTheQueue) {
  // Lists 2 and 4 get the same depths in the same order, so only the sort direction can make their
  // results differ.
  fill(2, {3.0f, 1.0f, 2.0f});
  fill(4, {3.0f, 1.0f, 2.0f});
  fill(0, {5.0f});
  render_b();
  const auto ascending = keys(2, 3), descending = keys(4, 3);
  EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end()));
  // Walking backwards turns the ascending check into a descending one.
  EXPECT_TRUE(std::is_sorted(descending.rbegin(), descending.rend()));
  // Equal keys would pass both sort checks, so this makes sure they differ.
  EXPECT_NE(ascending.front(), ascending.back()) << "keys follow the depth";
  EXPECT_EQ(f32(kItems), 0.0f) << "list 0 is not keyed";
  for (uint32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(u32(kQueue + 16 * i + 8), kLists + 0x100 * i) << i;
    EXPECT_EQ(u32(kQueue + 16 * i + 12), 0u) << i;
    EXPECT_EQ(u32(kQueue + 112 + 4 * i), kLists + 0x100 * i) << i;
  }
}

}  // namespace
}  // namespace velra::test
