// The 3D preview renderer: the turn counter, the camera slots it leaves, which
// preview slots are rendered into their textures, and the depth keys and
// draw order of the render queue's lists in a slot's pass.
#include <array>

#include "core/engine/shader_state.h"
#include "platform/d3d/d3d.h"
#include "render/render_helpers/render_queue.h"
#include "render/render_passes/render_pass_test.h"
#include "ui/menu_screens/menu_preview.h"
#include "ui/screen_manager/side_select.h"

namespace velra::test {
namespace {

namespace ms = game::menu_screens;
namespace eng = game::engine;
constexpr uint32_t kRecord = game::side_select::kPreview;
constexpr uint32_t kCounter = 0x83DC8A10;
// Holds three matrices of 64 bytes in a row: view, projection and one that is the identity after
// rendering.
constexpr uint32_t kSlots = 0x83DC7260;
constexpr uint32_t kGameView = 0x839BC1D0, kGameProjection = 0x839BC210;
constexpr uint32_t kSlotCount = 0x833B8D98;
constexpr uint32_t kDisplayFlags = 0x834A3250;

class PreviewRendererTest : public RenderPassTest {
 protected:
  void SetUp() override {
    RenderPassTest::SetUp();
    // With this flag at 1 the eye depth stays at -10. At 0 the renderer overwrites it with the -12
    // set below.
    put_u32(kDisplayFlags, 1);
    // A fixed camera 10 units in front of the turning model.
    const float eye[4] = {0, 2, -10, 1}, target[4] = {0, 0, 0, 1};
    for (uint32_t i = 0; i < 4; ++i) {
      put_f32(0x82E71AD0 + 4 * i, eye[i]);
      put_f32(0x82E71AE0 + 4 * i, target[i]);
      put_f32(0x82E71B00 + 4 * i, 1.0f);
    }
    put_f32(0x82E71AF0, 0.8f);
    put_f32(0x8228BBA8, 1.0f);
    put_f32(0x821CE7D4, 100.0f);
    put_f32(0x821CD814, 0.75f);
    put_f32(0x823EC9F4, -12.0f);
    put_f32(0x823EB9AC, 0.0001f);
    // Every element gets its own value, so a swapped or partly copied matrix shows up in the
    // comparison.
    for (uint32_t i = 0; i < 16; ++i) {
      put_f32(kGameView + 4 * i, 1.0f + static_cast<float>(i));
      put_f32(kGameProjection + 4 * i, 100.0f + static_cast<float>(i));
    }
  }
  // Call this before setting slot states or rendering. It leaves no slot ready, which the first
  // test relies on.
  void set_up_record(uint32_t memory) {
    put_u32(ms::kPreviewTextureMemory, memory);
    ctx.r3 = kRecord;
    sub_824EB1E0(ctx, base);
  }
  ms::MenuPreviewRecord& record() { return ms::preview_record(base, kRecord); }
  // Clears the call log first, so the resolves found afterwards belong to this render.
  void render() {
    platform::d3d::CallLog().clear();
    ctx.r3 = kRecord;
    sub_824EBD00(ctx, base);
  }
  // The fourth argument of a resolve is its target texture. The order of the calls is kept, so
  // tests can check the slot order too.
  std::vector<uint32_t> resolved_textures() {
    std::vector<uint32_t> out;
    for (const auto& r : platform::d3d::CallLog().records("Resolve"))
      out.push_back(static_cast<uint32_t>(r.args[3]));
    return out;
  }
  // Texture headers lie 52 bytes apart inside the record; their addresses identify the slots in
  // the log.
  static uint32_t header(uint32_t j) { return kRecord + ms::kTextureHeaderOffset + 52 * j; }
};

TEST_F(PreviewRendererTest, WithoutAReadySlotTheAngleTurnsAndTheGameCameraComesBack) {
  // Each render takes 256 off the counter and wraps at 16 bits: 0 becomes 65280 and 0x1234 becomes
  // 0x1134. The row with flag 1 has to come first, since the other one overwrites the eye depth
  // and SetUp does not run again between rows.
  const struct {
    uint32_t flags, counter, after;
    float eye_depth;
  } rows[] = {
      {1, 0, 65280, -10.0f}, {0, 0x1234, 0x1134, -12.0f},  // narrow: the eye depth is replaced
  };
  for (const auto& row : rows) {
    set_up_record(0xA0000000);
    put_u32(kDisplayFlags, row.flags);
    put_u32(kCounter, row.counter);
    put_u32(kSlotCount, 12);
    render();
    EXPECT_EQ(u32(kCounter), row.after);
    EXPECT_EQ(f32(0x82E71AD8), row.eye_depth);
    EXPECT_TRUE(resolved_textures().empty());
    for (uint32_t i = 0; i < 16; ++i) {
      EXPECT_EQ(u32(kSlots + 4 * i), u32(kGameView + 4 * i)) << i;
      EXPECT_EQ(u32(kSlots + 64 + 4 * i), u32(kGameProjection + 4 * i)) << i;
      EXPECT_EQ(f32(kSlots + 128 + 4 * i), i % 5 == 0 ? 1.0f : 0.0f) << i;
    }
  }
}

TEST_F(PreviewRendererTest, ReadySlotsBelowTheSlotCountAreRenderedIntoTheirOwnTextures) {
  const struct {
    uint32_t memory, count;
    std::vector<uint32_t> rendered;
  } rows[] = {
      {0xA0000000, 12, {header(0), header(2), header(11)}},
      {0xA0000000, 3, {header(0), header(2)}},
      {0, 12, {}},  // set up without texture memory: no surfaces to render into
  };
  for (const auto& row : rows) {
    set_up_record(row.memory);
    // Neither kept slots nor the loading slot 5 may be rendered; ready is the one state that leads
    // to a resolve.
    for (int j = 0; j < 12; ++j) record().slot_state[j] = ms::kSlotKept;
    record().slot_state[0] = ms::kSlotReady;
    record().slot_state[2] = ms::kSlotReady;
    record().slot_state[11] = ms::kSlotReady;
    record().slot_state[5] = ms::kSlotLoading;
    put_u32(kSlotCount, row.count);
    render();
    EXPECT_EQ(resolved_textures(), row.rendered) << row.count << " " << row.memory;
  }
}

// Lists 1, 3 and 5 (records 2, 4 and 6) are keyed by the panel camera's
// depth of their positions; list 1 is run nearest first, list 3 farthest
// first, list 0 by its own integer keys; then the queue is empty.
TEST_F(PreviewRendererTest, ASlotsPassKeysItsListsByViewDepthSortsAndRunsThem) {
  constexpr uint32_t kItems = 0x83E0B000, kStorage = 0x83E0C000, kCallback = 0x82A79660;
  std::vector<uint32_t> ran;
  fake(kCallback, [&ran](PPCContext& c, uint8_t*) { ran.push_back(guest::r32(c.r4)); });
  auto& queue = game::render_helpers::render_queue(base, game::render_helpers::kRenderQueue);
  // Fills one record of the queue. `list` is the record index, one higher than the list number
  // used in the comment above the test. Items without a given key start at 0, so a depth found
  // there later was written by the pass.
  auto put_list = [&](uint32_t list, std::vector<std::pair<uint32_t, std::array<float, 3>>> items,
                      std::vector<int32_t> keys) {
    const uint32_t storage = kStorage + 0x100 * list;
    for (uint32_t i = 0; i < items.size(); ++i) {
      const uint32_t item = kItems + 0x40 * items[i].first;
      put_u32(item, i < keys.size() ? static_cast<uint32_t>(keys[i]) : 0);
      put_u32(item + 4, kCallback);
      // The item's number is handed to the callback in r4, which is how `ran` learns the order.
      put_u32(item + 8, items[i].first);
      put_u16(item + 12, 1);
      for (uint32_t k = 0; k < 3; ++k) put_f32(item + 16 + 4 * k, items[i].second[k]);
      put_u32(storage + 4 * i, item);
    }
    queue.records[list] = {storage, 16, storage + 4 * static_cast<uint32_t>(items.size()), 0};
    queue.marks[list] = storage;
  };
  set_up_record(0xA0000000);
  // A single ready slot means a single pass, so each item is expected to run once.
  record().slot_state[1] = ms::kSlotReady;
  put_u32(kSlotCount, 12);
  // Keys 5 and -3 run as 7, 6. The negative key coming first shows that the comparison is signed.
  put_list(1, {{6, {}}, {7, {}}}, {5, -3});
  put_list(2, {{1, {0, 0, 3}}, {2, {0, 0, -4}}, {3, {1, 1, 0}}}, {});
  put_list(4, {{4, {0, 0, -2}}, {5, {0, 0, 2}}}, {});

  // The expected depths: the panel camera's view matrix applied to the
  // positions (its third component).
  ctx.r3 = 0x83E0A000;
  // The expected view is built before rendering from the same eye and target. This holds because
  // the display flag is 1; at 0 the renderer would move the eye first.
  ctx.v[1] = guest::load_v128(base, 0x82E71AD0);
  ctx.v[2] = guest::load_v128(base, 0x82E71AE0);
  ctx.f1 = 0.0f;
  sub_824199B0(ctx, base);
  const eng::Mat4 view = eng::load_mat4(base, 0x83E0A000);
  auto depth = [&](float x, float y, float z) {
    return eng::transform_point(eng::row(view, 0), eng::row(view, 1), eng::row(view, 2),
                                eng::row(view, 3), x, y, z)[2];
  };
  // The expected orders below take a smaller depth as nearer, so the test stops here if the view's
  // third component runs the other way.
  ASSERT_LT(depth(0, 0, -4), depth(0, 0, 3)) << "the camera looks along +z";

  render();
  EXPECT_EQ(resolved_textures(), std::vector<uint32_t>{header(1)});
  EXPECT_EQ(f32(kItems + 0x40 * 1), depth(0, 0, 3));
  EXPECT_EQ(f32(kItems + 0x40 * 3), depth(1, 1, 0));
  EXPECT_EQ(f32(kItems + 0x40 * 4), depth(0, 0, -2));
  EXPECT_EQ(static_cast<int32_t>(u32(kItems + 0x40 * 6)), 5) << "list 0 keeps its keys";
  // Item 2 at z = -4 is nearest to the eye at z = -10. The order of items 1 and 3 depends on the
  // tilted view, so it is taken from the computed depths.
  std::vector<uint32_t> list1 = {2};
  if (depth(1, 1, 0) < depth(0, 0, 3)) {
    list1.insert(list1.end(), {3, 1});
  } else {
    list1.insert(list1.end(), {1, 3});
  }
  std::vector<uint32_t> order = {7, 6};
  order.insert(order.end(), list1.begin(), list1.end());
  // Farthest first: item 5 at z = 2 comes before item 4 at z = -2.
  order.insert(order.end(), {5, 4});
  EXPECT_EQ(ran, order);
  // A list is empty when `next` is back at `begin`; leftover items would run again in a later
  // pass.
  for (uint32_t list = 1; list < 7; ++list)
    EXPECT_EQ(queue.records[list].next, queue.records[list].begin) << list;
}

}  // namespace
}  // namespace velra::test
