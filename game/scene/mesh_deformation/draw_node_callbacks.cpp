// Draw-node callbacks of deformed parts: a deformed part is drawn through a
// chain of draw nodes, each of which does one step of the draw (count, test,
// render state, draw) and forwards the same call to the next node. The eight
// methods are one engine over a table of what each does first.
#include "velra_pch.h"

#include "guest.h"

using guest::r32;

namespace {

// Draw node: +0 class table, +4 next node, +8 element table, +12 expected use
// count, +16 draw flag, +20 use count.
constexpr uint32_t kNodeNext = 4;
constexpr uint32_t kNodeElements = 8;
constexpr uint32_t kNodeExpected = 12;
constexpr uint32_t kNodeDrawFlag = 16;
constexpr uint32_t kNodeUses = 20;
// Element table: +20 count, +32 element addresses; element +16 flag.
constexpr uint32_t kElementCount = 20;
constexpr uint32_t kElementArray = 32;
constexpr uint32_t kElementFlag = 16;
// Draw item: +0 element index, +16 first index, +20 index count, +80 blend
// mode, +112 render state 0x38 after the draw.
constexpr uint32_t kItemElement = 0;
constexpr uint32_t kItemFirstIndex = 16;
constexpr uint32_t kItemIndexCount = 20;
constexpr uint32_t kItemBlend = 80;
constexpr uint32_t kItemRestoreState = 112;

constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kGpuDevice = 72;  // RenderContext word
constexpr uint32_t kTriangleList = 6;

enum class Step {
  count_use,           // N+20 += 1
  test_due,            // an element of flag 1 stops the chain until its use count is due
  blend_by_element,    // element flag set: state 0x60 = 1, 0x64 = 64
  object_setup,        // the 3-D draw set-up of the item with N + 16
  blend_by_item,       // state 0x38 = 6; item blend mode 1: state 0x60 = 1, 0x64 = 4
  depth_unless_drawn,  // N+16 = 0: state 0x30 = 1
  draw_and_restore,    // state 0x38 = 2, draw, state 0x38 = I+112
  draw_when_due,       // element flag 1, due and N+16 = 1: state 0x30 = 1, draw
};

struct NodeMethod {
  uint32_t slot;  // class-table word the method sits in; forwarded there
  Step step;
};

constexpr NodeMethod kCountUse{8 / 4, Step::count_use};
constexpr NodeMethod kTestDue{12 / 4, Step::test_due};
constexpr NodeMethod kBlendByElement{16 / 4, Step::blend_by_element};
constexpr NodeMethod kObjectSetup{16 / 4, Step::object_setup};
constexpr NodeMethod kBlendByItem{16 / 4, Step::blend_by_item};
constexpr NodeMethod kDepthUnlessDrawn{16 / 4, Step::depth_unless_drawn};
constexpr NodeMethod kDrawAndRestore{20 / 4, Step::draw_and_restore};
constexpr NodeMethod kDrawWhenDue{20 / 4, Step::draw_when_due};
constexpr uint32_t kDrawSlot = 20 / 4;

struct NodeCall {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t node;
  uint32_t item;

  uint32_t node_word(uint32_t field) const { return guest::load_u32(base, node + field); }

  // The flag of the item's element; an index outside the table names none,
  // whose flag counts as 0.
  uint32_t element_flag() const {
    const uint32_t table = node_word(kNodeElements);
    const uint32_t index = guest::load_u32(base, item + kItemElement);
    if (index >= guest::load_u32(base, table + kElementCount)) return 0;
    const uint32_t element =
        guest::load_u32(base, guest::load_u32(base, table + kElementArray) + 4 * index);
    return element == 0 ? 0 : guest::load_u32(base, element + kElementFlag);
  }
  bool due() const { return node_word(kNodeUses) == node_word(kNodeExpected); }

  void render_state(uint32_t state, uint32_t value) {
    ctx.r3 = kRenderContext;
    ctx.r4 = state;
    ctx.r5 = value;
    sub_8273C920(ctx, base);
  }
  void draw() {
    ctx.r3 = guest::load_u32(base, kRenderContext + kGpuDevice);
    ctx.r4 = kTriangleList;
    ctx.r5 = 0;
    ctx.r6 = guest::load_u32(base, item + kItemFirstIndex);
    ctx.r7 = guest::load_u32(base, item + kItemIndexCount);
    sub_826FA358(ctx, base);
  }

  // The method's own work; false when the chain stops here with r3 = 0.
  bool work(Step step) {
    switch (step) {
      case Step::count_use:
        guest::store_u32(base, node + kNodeUses, node_word(kNodeUses) + 1);
        return true;
      case Step::test_due: return !(element_flag() == 1 && !due());
      case Step::blend_by_element:
        if (element_flag() != 0) {
          render_state(0x60, 1);
          render_state(0x64, 64);
        }
        return true;
      case Step::object_setup:
        ctx.r3 = item;
        ctx.r4 = node + kNodeDrawFlag;
        sub_8254CC58(ctx, base);
        return true;
      case Step::blend_by_item:
        render_state(0x38, 6);
        if (guest::load_u32(base, item + kItemBlend) == 1) {
          render_state(0x60, 1);
          render_state(0x64, 4);
        }
        return true;
      case Step::depth_unless_drawn:
        if (node_word(kNodeDrawFlag) == 0) render_state(0x30, 1);
        return true;
      case Step::draw_and_restore:
        render_state(0x38, 2);
        draw();
        render_state(0x38, guest::load_u32(base, item + kItemRestoreState));
        return true;
      case Step::draw_when_due:
        if (element_flag() == 1 && due() && node_word(kNodeDrawFlag) == 1) {
          render_state(0x30, 1);
          draw();
        }
        return true;
    }
    return true;
  }
};

// Runs one method on node r3 for item r4: its work, then the same method of
// the next node. The last node of the chain answers 1, except in the draw
// slot, whose methods give no answer: r3 is left as the work left it.
void run_node_method(PPCContext& ctx, uint8_t* base, const NodeMethod& method) {
  NodeCall call{ctx, base, r32(ctx.r3), r32(ctx.r4)};
  if (!call.work(method.step)) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t next = call.node_word(kNodeNext);
  if (next == 0) {
    if (method.slot != kDrawSlot) ctx.r3 = 1;
    return;
  }
  guest::Frame frame(ctx, base, 0x60);
  ctx.r4 = call.item;
  guest::call_virtual(ctx, base, next, method.slot);
}

}  // namespace

// Counts the node's use (+20) and forwards: r3 = node, r4 = item.
PPC_FUNC_IMPL(__imp__sub_8248F2E0) { run_node_method(ctx, base, kCountUse); }
// Stops the chain (r3 = 0) while the item's element has flag 1 and the use
// count differs from the expected one; otherwise forwards.
PPC_FUNC_IMPL(__imp__sub_8248F318) { run_node_method(ctx, base, kTestDue); }
// Render states 0x60 = 1, 0x64 = 64 when the item's element has a flag; forwards.
PPC_FUNC_IMPL(__imp__sub_8248EB68) { run_node_method(ctx, base, kBlendByElement); }
// The 3-D draw set-up of the item with the node's draw flag word; forwards.
PPC_FUNC_IMPL(__imp__sub_8248EC10) { run_node_method(ctx, base, kObjectSetup); }
// Render state 0x38 = 6, and 0x60 = 1, 0x64 = 4 for blend mode 1; forwards.
PPC_FUNC_IMPL(__imp__sub_8248F1D0) { run_node_method(ctx, base, kBlendByItem); }
// Render state 0x30 = 1 when the node's draw flag is 0; forwards.
PPC_FUNC_IMPL(__imp__sub_8248F3C0) { run_node_method(ctx, base, kDepthUnlessDrawn); }
// Draws the item with render state 0x38 = 2, then restores 0x38 from the
// item; forwards.
PPC_FUNC_IMPL(__imp__sub_8248F260) { run_node_method(ctx, base, kDrawAndRestore); }
// Draws the item (render state 0x30 = 1 first) only in the frame its flag-1
// element's use count is due and the node's draw flag is 1; forwards.
PPC_FUNC_IMPL(__imp__sub_8248F440) { run_node_method(ctx, base, kDrawWhenDue); }
