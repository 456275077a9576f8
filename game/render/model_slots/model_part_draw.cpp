// The model part draw: the one door through which the model code draws a mesh
// of a model with a world matrix. A draw is either queued into the render
// queue as a short list of command nodes from the frame's scratch ring (the
// world matrix copied into the frame matrix pool, since the caller's copy is
// gone by the time the queue runs), or issued at once batch by batch behind an
// object set-up: the direct draw into the preview target, or the effect draw
// that fades a model out below the effect's level.
#include <algorithm>

#include "core/engine/shader_state.h"
#include "render/model_slots/model_part_draw.h"
#include "render/packed_models/draw_batch.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
namespace engine = velra::game::engine;
using guest::r32;

namespace {

constexpr uint32_t kRenderStateRecord = 0x83DC7510;
constexpr uint32_t kShaderStateCache = 0x83DC5D40;
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kTrackingByte = kRenderContext + 76;
constexpr uint32_t kDrawConstants = 0x83DC8618;

// Asset request records of the streaming manager: count, 20-byte records
// (state byte +0, asset id +4) and the model data each record holds.
constexpr uint32_t kRequestCount = 0x833B8D90;
constexpr uint32_t kRequests = 0x839473E0;
constexpr uint32_t kRequestModels = 0x8342632C;
constexpr uint8_t kRequestLoaded = 0xFF;
constexpr uint16_t kNoAsset = 0xFFFF;

// Level and fade depth of the effect draw (x and y of the effect vector).
constexpr uint32_t kEffectLevel = 0x83459AE0;
constexpr uint32_t kEffectDepth = 0x83459AE4;

// Words the slot update and the part driver publish for the later pass.
constexpr uint32_t kFirstBodyWord = 0x83358648;
constexpr uint32_t kPartMeshWord = 0x8335864C;
constexpr uint32_t kPassContextWord = 0x83358650;
constexpr uint32_t kModeWord = 0x83358654;
constexpr uint32_t kSecondBodyWord = 0x833A0C6C;

constexpr uint32_t kK0 = 0x823E9434;
constexpr uint32_t kK1 = 0x82063DE0;

// Model header directories (offsets from the header).
constexpr uint32_t kMeshDirectory = 36;
constexpr uint32_t kRenderNodeDirectory = 52;
constexpr uint32_t kReferencePoint = 96;  // RenderNodeRecord

constexpr uint32_t kOpacitySelectorBit = 0x1000;

// Entry m of the directory at header + (u32 header + field), 0 when m is not
// below its count.
uint32_t directory_entry(const uint8_t* base, uint32_t header, uint32_t field, uint32_t m) {
  const uint32_t directory = header + guest::load_u32(base, header + field);
  if (m >= guest::load_u32(base, directory + 32)) return 0;
  return guest::load_u32(base, guest::load_u32(base, directory + 44) + 4 * m);
}

float image_float(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// One call of either draw routine.
struct PartDraw {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t model;     // D: a word holding a word holding the header
  uint32_t selector;  // the low 13 bits of r4
  uint32_t word;      // draw word
  uint32_t matrix;    // the world matrix, contiguous in the caller's frame
  bool with_opacity;  // the routine with opacity
  float opacity;      // a, with_opacity only
  uint32_t list = 0;  // {first, last} in the routine's frame
  uint32_t boolean = 0;

  uint32_t mesh_index() const { return selector & 0x7FF; }
  uint32_t draw_class() const { return (selector >> 11) & 3; }
  uint32_t header() const { return guest::load_u32(base, guest::load_u32(base, model)); }
  uint32_t mesh() const { return directory_entry(base, header(), kMeshDirectory, mesh_index()); }
  uint32_t render_node() const {
    return directory_entry(base, header(), kRenderNodeDirectory, mesh_index());
  }

  uint32_t allocate(uint32_t size) {
    ctx.r3 = size;
    sub_8275A6E0(ctx, base);
    return r32(ctx.r3);
  }
  uint32_t render_state_number() {
    ctx.r3 = kRenderStateRecord;
    sub_82745E08(ctx, base);
    return r32(ctx.r3);
  }
  // The world matrix into the frame matrix pool, passed by value.
  uint32_t pool_matrix() {
    for (int k = 0; k < 8; ++k) ctx.gpr(3 + k) = guest::load_u64(base, matrix + 8 * k);
    sub_82470A20(ctx, base);
    return r32(ctx.r3);
  }
  uint32_t first() const { return guest::load_u32(base, list); }
  // A further node goes right after the first one.
  void insert(uint32_t node) {
    if (first() == 0) {
      guest::store_u32(base, list, node);
      guest::store_u32(base, list + 4, node);
      return;
    }
    const uint32_t head = first();
    guest::store_u32(base, node + 4, guest::load_u32(base, head + 4));
    guest::store_u32(base, head + 4, node);
    if (guest::load_u32(base, list + 4) == head) guest::store_u32(base, list + 4, node);
  }
  // The list starts with the draw command of the mesh, or is empty when the
  // scratch ring gave no storage.
  void start_list(uint32_t state_number) {
    const uint32_t node = allocate(sizeof(DrawCommand));
    guest::store_u32(base, list, node);
    guest::store_u32(base, list + 4, node);
    if (node == 0) return;
    const uint32_t slot = pool_matrix();
    auto& command = guest::at<DrawCommand>(base, node);
    command.next = 0;
    command.mesh = mesh();
    command.matrix = slot;
    command.render_state = state_number;
    command.table = kDrawCommandTable;
  }
  void add_fade(float fade) {
    const uint32_t node = allocate(sizeof(FadeCommand));
    if (node == 0) return;
    auto& command = guest::at<FadeCommand>(base, node);
    command.fade = fade;
    command.next = 0;
    command.table = kFadeCommandTable;
    insert(node);
  }
  void add_state() {
    const uint32_t node = allocate(sizeof(StateCommand));
    if (node == 0) return;
    auto& command = guest::at<StateCommand>(base, node);
    command.next = 0;
    command.words[2] = 0;
    command.words[0] = 17;
    command.table = kStateCommandTable;
    command.words[1] = 1;
    command.words[3] = 1;
    insert(node);
  }
  // Hands the list to the render queue builder of the routine.
  void build(uint32_t node) {
    ctx.r3 = list;
    if (with_opacity) {
      ctx.r4 = 2;
      ctx.r5 = 1;
      ctx.r6 = 1;
      ctx.r7 = 0;
      sub_8275BC68(ctx, base);
    } else {
      ctx.r4 = node;
      ctx.r5 = 1;
      ctx.r6 = 0;
      sub_8275AF58(ctx, base);
    }
  }

  // The asset id of the model among the loaded request records, kNoAsset
  // when none holds it.
  uint16_t asset_id() const {
    const uint32_t n = guest::load_u32(base, kRequestCount);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t record = kRequests + 20 * (i & 0xFF);
      const uint16_t id = guest::load_u16(base, record + 4);
      if (guest::load_u8(base, record) == kRequestLoaded && id != kNoAsset &&
          guest::load_u32(base, kRequestModels + 4 * i) == model)
        return id;
    }
    return kNoAsset;
  }

  void queued() {
    if (draw_class() != 0) return;
    if (with_opacity) {
      start_list(render_state_number());
      if (image_float(base, kK1) > opacity) add_fade(opacity);
      build(0);
      return;
    }
    ctx.r3 = asset_id();
    sub_8253D070(ctx, base);
    const bool layered = r32(ctx.r3) != 0;
    const uint32_t state_number = render_state_number();
    start_list(state_number);
    if (layered) {
      add_state();
      ctx.r3 = guest::load_u32(base, kPassContextWord);
      ctx.r4 = guest::load_u32(base, kFirstBodyWord);
      ctx.r5 = guest::load_u32(base, kSecondBodyWord);
      ctx.r6 = guest::load_u32(base, kPartMeshWord);
      ctx.r7 = render_node();
      ctx.r8 = mesh();
      ctx.r9 = matrix;
      ctx.r10 = state_number;
      guest::set_stack_arg(base, r32(ctx.r1), 8, guest::load_u32(base, kModeWord));
      sub_8253D120(ctx, base);
    }
    build(render_node());
  }

  void queued_with_fade(float fade, uint32_t node) {
    start_list(render_state_number());
    add_fade(fade);
    build(node);
  }

  // The mesh's batches at once, each behind the object set-up `set_up`. No
  // mesh (an index outside the directory) draws nothing.
  void batches(PPCFunc* set_up, uint32_t mesh_record) {
    if (mesh_record == 0) return;
    ctx.r3 = kShaderStateCache;
    ctx.r4 = guest::load_u32(base, mesh_record + 56);
    sub_8273ED60(ctx, base);
    const uint32_t count = guest::load_u32(base, mesh_record + 20);
    const uint32_t table = guest::load_u32(base, mesh_record + 32);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t batch = guest::load_u32(base, table + 4 * i);
      ctx.r3 = batch;
      ctx.f1 = image_float(base, kK1);
      sub_8275BEC8(ctx, base);

      velra::game::packed_models::bind_batch_shaders_inline(ctx, base, batch, boolean);
      ctx.r3 = batch;
      sub_8275BFA0(ctx, base);
      if (guest::load_u8(base, kTrackingByte) == 0) guest::store_u8(base, kTrackingByte, 1);
      ctx.r3 = batch;
      ctx.r4 = 255;
      sub_8275C2E8(ctx, base);

      ctx.r3 = batch;
      ctx.r4 = matrix;
      set_up(ctx, base);
      if ((ctx.r3 & 0xFF) != 0) {
        ctx.r3 = batch;
        sub_8275C3F0(ctx, base);
      }
      ctx.r3 = kRenderContext;
      sub_8273C830(ctx, base);
      ctx.r3 = kDrawConstants;
      sub_8274C2A0(ctx, base);
    }
  }

  // Drawn at once at or above the effect's level, faded out over its depth
  // below it, and queued fully faded further down. A mesh without a render
  // node (an index outside the directory) has no reference point: nothing is
  // drawn.
  void effect() {
    const uint32_t mesh_record = mesh();
    const uint32_t node = render_node();
    if (node == 0) return;
    const engine::Mat4 w = engine::load_mat4(base, matrix);
    const uint32_t point = node + kReferencePoint;
    const engine::Vec4 p =
        engine::transform_point(engine::row(w, 0), engine::row(w, 1), engine::row(w, 2),
                                engine::row(w, 3), guest::load_f32(base, point),
                                guest::load_f32(base, point + 4), guest::load_f32(base, point + 8));
    const float y = p[1];
    const float level = image_float(base, kEffectLevel);
    const float depth = image_float(base, kEffectDepth);
    const float k1 = image_float(base, kK1);
    float fade;
    if (!(level > y)) {
      if (!with_opacity) {
        batches(sub_8254CC58, mesh_record);
        return;
      }
      fade = opacity;
    } else if (y < guest::flush_denormal(level - depth)) {
      queued_with_fade(image_float(base, kK0), node);
      return;
    } else {
      const float t = guest::flush_denormal(guest::flush_denormal(level - y) / depth);
      fade = guest::flush_denormal(k1 - t);
      if (with_opacity) fade = guest::flush_denormal(fade * opacity);
    }
    if (!(fade < k1)) {
      batches(sub_8254CC58, mesh_record);
      return;
    }
    queued_with_fade(fade, node);
  }

  void run() {
    const uint32_t flags = word & kDrawFlags;
    if (flags == 0) {
      queued();
      return;
    }
    if (with_opacity && (selector & kOpacitySelectorBit) == 0) return;
    if (flags & kDrawEffect) {
      effect();
    } else if (flags & kDrawDirect) {
      batches(sub_825492D8, mesh());
    }
  }
};

// Both draw routines: the register part of the matrix goes to its home so
// that the whole matrix lies at the caller's r1 + 32, then a frame of their
// own holds the command list and the boolean of the batch loop.
void part_draw(PPCContext& ctx, uint8_t* base, bool with_opacity, uint32_t word_offset) {
  const uint32_t caller_sp = r32(ctx.r1);
  engine::spill_matrix_argument(ctx, base, 2);
  PartDraw draw{ctx,
                base,
                r32(ctx.r3),
                r32(ctx.r4) & 0x1FFF,
                guest::load_u32(base, caller_sp + word_offset),
                caller_sp + 32,
                with_opacity,
                static_cast<float>(ctx.f1)};
  guest::Frame frame(ctx, base, 0xA0);
  draw.list = frame.local(0x70);
  draw.boolean = frame.local(0x78);
  guest::store_u32(base, draw.list, 0);
  guest::store_u32(base, draw.list + 4, 0);
  draw.run();
}

}  // namespace

// Frame matrix pool store: the matrix by value in r3 to r10 (r3 holding bytes
// 0-7). Copies it into the pool slot the counter names and counts the slot, up
// to 255: once the pool is full, every further matrix lands in the last slot.
// r3 = the slot's address.
PPC_FUNC_IMPL(__imp__sub_82470A20) {
  const uint32_t sp = r32(ctx.r1);
  for (uint32_t k = 0; k < 8; ++k)
    guest::store_u64(base, guest::stack_arg_address(sp, k), ctx.gpr(3 + k));
  const uint32_t k = guest::load_u32(base, kFrameMatrixCounter);
  const uint32_t slot = kFrameMatrixPool + 64 * k;
  guest::copy_guest(base, slot, guest::stack_arg_address(sp, 0), 64);
  guest::store_u32(base, kFrameMatrixCounter, std::min<uint32_t>(k + 1, kFrameMatrixSlots - 1));
  ctx.r3 = slot;
}

// Model part draw: r3 = model data D (a word holding a word holding the model
// header), r4 = mesh selector (bits 0-10 mesh, 11-12 class), the world matrix
// by value in r5 to r10 and the caller's r1 + 80, the draw word at the caller's
// r1 + 100. Draw word 0 queues class-0 meshes (with the state command and the
// later-pass record for the layered asset set); bit 0 draws through the
// effect; bit 1 draws at once into the preview target; bit 2 alone draws
// nothing. No result.
PPC_FUNC_IMPL(__imp__sub_82470AA8) { part_draw(ctx, base, false, 100); }

// Model part draw with opacity: as the model part draw, with f1 = opacity a
// and the draw word at the caller's r1 + 108. The queued draw carries a fade
// of a when a is below the unit factor; a draw word with flags draws only for
// classes 2 and 3, and the effect's fade is scaled by a. No result.
PPC_FUNC_IMPL(__imp__sub_824712C0) { part_draw(ctx, base, true, 108); }
