// The 3-D previews of the vacation screens' items: a model turning slowly
// about its vertical axis, rendered off-screen into a slot's texture. One
// engine renders both sets: the three slots of the item preview block (run
// from the item panel's draw-list callback; only ready slots are touched)
// and the five previews of the item carousel (every target cleared and
// resolved on each call, a model drawn where its object model slot holds
// one). Each drawn slot is a full pass of its own: model submission, depth
// keys, sorts, dispatch, resolve and an emptied queue.
#include "core/engine/matrix_lanes.h"
#include "core/engine/shader_state.h"
#include "ui/photo_mode/item_preview_block.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;
using namespace velra::game::photo_mode;
using engine::Mat4;
using guest::r32;

// What the two renderers differ in.
struct PreviewRenderer {
  int slots;
  bool ready_slots_only;  // the item preview block's slot states decide
  uint32_t eye, target;   // vectors
  uint32_t projection_a, projection_b;
  uint32_t counter;                  // turntable counter word
  uint32_t narrow_depth, eye_depth;  // narrow-screen eye depth: source float, destination
};

constexpr PreviewRenderer kBlockRenderer{3,          true,       0x82E71B80, 0x82E71B90, 0x83DC8A30,
                                         0x82E71BA0, 0x83DC8A40, 0x823EC9F4, 0x82E71B88};
constexpr PreviewRenderer kCarouselRenderer{
    5, false, 0x82E71BB0, 0x82E71BC0, 0x83DC8A50, 0x82E71BD0, 0x83DC8A60, 0x821CE10C, 0x82E71BB8};
constexpr uint32_t kCarouselTargets = 0x18C;  // off the PreviewScreenBlock

constexpr uint32_t kWideScreen = 0x834A3250;
constexpr uint32_t kWideAspect = 0x82063DE0, kNarrowAspect = 0x821CD814;
constexpr uint32_t kAngleStep = 0x823EB9AC, kRoll = 0x823E9434;
constexpr uint32_t kFieldOfView = 0x82E71AF0, kNear = 0x8228BBA8, kFar = 0x821CE7D4;
constexpr uint32_t kModelSlotCount = 0x833B8D98;  // buffer plan +0x5F0
constexpr uint32_t kPreviewCamera = 0x82B9B9F0;
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kRenderQueue = 0x83DC8780;
constexpr uint32_t kModelSlots = 0x83947740;  // 20-byte ModelSlot: state +0, currentId +4
constexpr uint32_t kMainView = 0x839BC1D0, kMainProjection = 0x839BC210;
constexpr uint32_t kPreviewContext = 3;
constexpr uint32_t kTurnStep = 256;
constexpr int kQueueLists = 7;

// Render queue list i: base +16 i, append pointer +16 i + 8, count +16 i + 12,
// and the copy of its base at +112 + 4 i.
uint32_t list_base(int i) { return kRenderQueue + 16 * static_cast<uint32_t>(i); }
uint32_t list_append(int i) { return list_base(i) + 8; }
uint32_t list_copy(int i) { return kRenderQueue + 112 + 4 * static_cast<uint32_t>(i); }

void publish(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t matrix) {
  guest::Frame frame(ctx, base, 0x70);
  engine::lanes::pass_matrix(ctx, base, engine::lanes::load_mat4(base, matrix), 2);
  ctx.r3 = engine::kTransformSlots;
  ctx.r4 = slot;
  sub_82740E08(ctx, base);
}

bool model_published(const uint8_t* base, int k) {
  const uint32_t slot = kModelSlots + 20 * static_cast<uint32_t>(k);
  return guest::load_u8(base, slot) == 0xFF && guest::load_u16(base, slot + 4) != 0xFFFF;
}

// The view-space depth of every item of lists 2, 4 and 6 becomes its key.
void key_by_depth(uint8_t* base, uint32_t view) {
  const Mat4 v = engine::load_mat4(base, view);
  for (const int i : {2, 4, 6}) {
    const uint32_t end = guest::load_u32(base, list_append(i));
    for (uint32_t at = guest::load_u32(base, list_copy(i)); at < end; at += 4) {
      const uint32_t item = guest::load_u32(base, at);
      const uint32_t position = (item + 16) & ~15u;
      const float x = guest::load_f32(base, position), y = guest::load_f32(base, position + 4);
      const float z = guest::load_f32(base, position + 8);
      float depth = guest::fma(x, v.m[0][2], v.m[3][2]);
      depth = guest::fma(y, v.m[1][2], depth);
      depth = guest::flush_denormal(guest::fma(z, v.m[2][2], depth));
      guest::store_f32(base, item, depth);
    }
  }
}

void sort_lists(PPCContext& ctx, uint8_t* base) {
  struct Sort {
    int list;
    PPCFunc* routine;
  };
  const Sort sorts[] = {{2, sub_824ED8B8}, {4, sub_824EDA38}, {6, sub_824EDA38},
                        {1, sub_824EDBB8}, {3, sub_824EDBB8}, {5, sub_824EDBB8}};
  for (const Sort& s : sorts) {
    const uint32_t first = guest::load_u32(base, list_copy(s.list));
    const uint32_t end = guest::load_u32(base, list_append(s.list));
    ctx.r3 = first;
    ctx.r4 = end;
    ctx.r5 = guest::sign_extend(static_cast<int32_t>(end - first) / 4);
    ctx.r6 = 0;
    s.routine(ctx, base);
  }
}

// The queue emptied in place: counts 0, append pointers and copies at the
// bases.
void empty_queue_in_place(uint8_t* base) {
  for (int i = 0; i < kQueueLists; ++i) {
    const uint32_t list = guest::load_u32(base, list_base(i));
    guest::store_u32(base, list_base(i) + 12, 0);
    guest::store_u32(base, list_append(i), list);
  }
  for (int i = 0; i < kQueueLists; ++i)
    guest::store_u32(base, list_copy(i), guest::load_u32(base, list_base(i)));
}

void render_previews(PPCContext& ctx, uint8_t* base, const PreviewRenderer& r, uint32_t targets) {
  guest::Frame frame(ctx, base, 0x190);
  const uint32_t turntable = frame.local(0x80), view = frame.local(0xC0);
  const uint32_t projection = frame.local(0x100), identity = frame.local(0x140);

  float aspect = guest::load_f32(base, kWideAspect);
  if ((guest::load_u32(base, kWideScreen) & 1) == 0) {
    aspect = guest::load_f32(base, kNarrowAspect);
    guest::store_u32(base, r.eye_depth, guest::load_u32(base, r.narrow_depth));
  }
  const uint32_t counter = (guest::load_u32(base, r.counter) - kTurnStep) & 0xFFFF;
  guest::store_u32(base, r.counter, counter);
  ctx.r3 = turntable;
  ctx.f1 = static_cast<float>(counter) * guest::load_f32(base, kAngleStep);
  sub_82417A58(ctx, base);
  ctx.r3 = view;
  ctx.v[1] = guest::load_v128(base, r.eye);
  ctx.v[2] = guest::load_v128(base, r.target);
  ctx.f1 = guest::load_f32(base, kRoll);
  sub_824199B0(ctx, base);
  ctx.r3 = projection;
  ctx.f1 = guest::load_f32(base, kFieldOfView);
  ctx.f2 = aspect;
  ctx.f3 = guest::load_f32(base, kNear);
  ctx.f4 = guest::load_f32(base, kFar);
  ctx.v[1] = guest::load_v128(base, r.projection_a);
  ctx.v[2] = guest::load_v128(base, r.projection_b);
  sub_82419DF0(ctx, base);
  ctx.r3 = kRenderContext;
  sub_8273CA00(ctx, base);
  ctx.r3 = kRenderContext;
  sub_8273CA68(ctx, base);
  Mat4 unit{};
  for (int i = 0; i < 4; ++i) unit.m[i][i] = 1.0f;
  engine::store_mat4(base, identity, unit);
  publish(ctx, base, 2, identity);
  publish(ctx, base, 0, view);
  publish(ctx, base, 1, projection);

  const Mat4 turn = engine::load_mat4(base, turntable);
  for (int k = 0; k < r.slots; ++k) {
    const bool counted = k < static_cast<int32_t>(guest::load_u32(base, kModelSlotCount));
    bool draw_model = false;
    if (r.ready_slots_only) {
      if (preview_block(base).slot_state[k] != kPreviewReady || !counted) continue;
      draw_model = true;
    } else {
      draw_model = counted && model_published(base, k);
    }
    const uint32_t target = targets + sizeof(OffscreenTarget) * static_cast<uint32_t>(k);
    ctx.r3 = target;
    sub_824DC650(ctx, base);
    if (draw_model) {
      ctx.r3 = kPreviewCamera;
      ctx.r4 = 0;
      sub_82545A68(ctx, base);
      guest::Frame call(ctx, base, 0x90);
      engine::lanes::pass_matrix(ctx, base, turn, 3);
      engine::set_word_after_matrix(base, call.sp(), 3, 11, 0);
      ctx.r3 = kPreviewContext;
      ctx.r4 = static_cast<uint32_t>(k);
      ctx.r5 = 255;
      sub_8248FB60(ctx, base);
    }
    key_by_depth(base, view);
    sort_lists(ctx, base);
    ctx.r3 = kRenderQueue;
    ctx.r4 = 1;
    sub_827571F8(ctx, base);
    ctx.r3 = target;
    sub_824DC578(ctx, base);
    if (r.ready_slots_only) {
      ctx.r3 = kRenderQueue;
      sub_82757028(ctx, base);
    } else {
      empty_queue_in_place(base);
    }
    sub_8275AE18(ctx, base);
  }
  publish(ctx, base, 0, kMainView);
  publish(ctx, base, 1, kMainProjection);
}

}  // namespace

// Item preview renderer of the item panel (r3 is not read; the block is
// 0x83C10BC0): renders each ready slot below the object model slot count
// into its target and texture; other slots keep their last picture.
PPC_FUNC_IMPL(__imp__sub_824F9828) {
  render_previews(ctx, base, kBlockRenderer,
                  kItemPreviewBlock + offsetof(ItemPreviewBlock, targets));
}

// Item preview renderer of the item carousel: r3 = PreviewScreenBlock (its
// five targets from +0x18C). Every target is cleared and resolved; a model
// is drawn where object model slot k below the slot count holds one.
PPC_FUNC_IMPL(__imp__sub_824FBAA0) {
  render_previews(ctx, base, kCarouselRenderer, r32(ctx.r3) + kCarouselTargets);
}
