// Camera-publishing instance draws: the instances collected in an instance
// matrix list are drawn at once with the list's draw object. Each draw asks
// the list for the instance count of its draw slot, gives the object an
// identity transform (every instance brings its own matrix), publishes an
// identity into matrix slot 2, and runs the model draw with a chain that
// ends in a command pointing at the list's stream description. Six routines,
// one engine: they differ in the list kind, the command's method table,
// whose chain they use and whether they move to the next draw slot when
// nothing could be drawn.
#include "core/engine/shader_state.h"
#include "scene/animation_evaluators/draw_objects.h"
#include "scene/animation_evaluators/instance_lists.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::animation_evaluators;
namespace engine = velra::game::engine;
using guest::load_u32;
using guest::r32;

constexpr uint32_t kMatrixSlots = 0x83DC7260;
constexpr uint32_t kPublishedSlot = 2;

struct CameraDraw {
  bool triple;        // the 200-byte kind, else the 140-byte one
  uint32_t methods;   // of its InstanceStreamCommand
  bool caller_chain;  // draws the chain at r5, else one of its own with a part command
  bool advances;      // moves to the next draw slot when nothing was drawn
};

constexpr CameraDraw kDoubleOwn{false, 0x823BFAFC, false, true};
constexpr CameraDraw kDoubleCaller{false, 0x823BFAFC, true, true};
constexpr CameraDraw kDoubleAttached{false, 0x823BFB20, false, false};
constexpr CameraDraw kTripleOwn{true, 0x823BFB44, false, true};
constexpr CameraDraw kTripleCaller{true, 0x823BFB44, true, true};
constexpr CameraDraw kTripleItem{true, 0x823BFB68, false, false};

uint32_t draw_slot_word(const CameraDraw& d) {
  return d.triple ? offsetof(TripleInstanceMatrixList, draw_slot)
                  : offsetof(InstanceMatrixList, draw_slot);
}

uint32_t count_for_slot(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t slot) {
  ctx.r4 = slot;
  guest::call_virtual(ctx, base, list, kListCountSlot);
  return r32(ctx.r3);
}

engine::Mat4 identity() {
  engine::Mat4 m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

// The object's transform through its method +32: the matrix by value from r4
// on, record number 0 at parameter area +100.
void give_identity_transform(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t sp) {
  engine::pass_matrix(ctx, base, identity(), 1);
  guest::store_u32(base, sp + 100, 0);
  guest::call_virtual(ctx, base, object, kDrawObjectMatrixSlot);
}

// The identity as matrix slot 2: its first 48 bytes in r5 to r10, the last
// 16 copied into the parameter area at +80.
void publish_identity(PPCContext& ctx, uint8_t* base, uint32_t sp, uint32_t scratch) {
  engine::store_mat4(base, scratch, identity());
  ctx.r3 = sp + 80;
  ctx.r4 = scratch + 48;
  ctx.r5 = 16;
  sub_829EFE60(ctx, base);
  for (uint32_t k = 0; k < 6; ++k) (&ctx.r5)[k] = guest::load_u64(base, scratch + 8 * k);
  ctx.r3 = kMatrixSlots;
  ctx.r4 = kPublishedSlot;
  sub_82740E08(ctx, base);
}

void advance_draw_slot(PPCContext& ctx, uint8_t* base, uint32_t list, const CameraDraw& d) {
  const uint32_t word = list + draw_slot_word(d);
  const uint32_t slot = load_u32(base, word);
  const uint32_t next =
      d.triple
          ? next_ring_index(ctx, slot, guest::at<TripleInstanceMatrixList>(base, list).buffer_count)
          : slot ^ 1u;
  guest::store_u32(base, word, next);
}

void camera_draw(PPCContext& ctx, uint8_t* base, const CameraDraw& d) {
  const uint32_t list = r32(ctx.r3), object = r32(ctx.r4);
  const uint32_t caller_chain = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x120);
  const uint32_t sp = frame.sp();
  const uint32_t scratch_matrix = frame.local(0x80);
  const uint32_t own_chain = frame.local(0xC0);

  const uint32_t slot = load_u32(base, list + draw_slot_word(d));
  if (count_for_slot(ctx, base, list, slot) == 0) {
    if (d.advances) advance_draw_slot(ctx, base, list, d);
    return;
  }
  const uint32_t count = count_for_slot(ctx, base, list, slot);
  if (d.triple) {
    guest::at<TripleInstanceMatrixList>(base, list).draw_counts[slot] = count;
  } else {
    guest::at<InstanceMatrixList>(base, list).draw_count = count;
  }

  give_identity_transform(ctx, base, object, sp);
  publish_identity(ctx, base, sp, scratch_matrix);

  auto& o = guest::at<SceneDrawObject>(base, object);
  o.queue_key = 0;
  o.draw_flags = kImmediateDraw;
  o.option_bits = o.option_bits | kOptionNoViewTest;
  ctx.r3 = object;
  ctx.r4 = o.option_bits & 1u;
  sub_825B4D90(ctx, base);

  uint32_t chain = caller_chain;
  if (!d.caller_chain) {
    chain = own_chain;
    guest::at<DrawChain>(base, chain) = DrawChain{0, 0};
    ctx.r3 = object;
    ctx.r4 = chain;
    sub_825B49E8(ctx, base);
  }

  ctx.r3 = sizeof(InstanceStreamCommand);
  sub_8275A6E0(ctx, base);
  const uint32_t command = r32(ctx.r3);
  auto& c = guest::at<InstanceStreamCommand>(base, command);
  c.methods = d.methods;
  c.next = 0;
  c.streams = list + kStreamDescription;
  if (d.triple) {
    guest::at<TripleInstanceMatrixList>(base, list).pending = 0;
  } else {
    guest::at<InstanceMatrixList>(base, list).pending = 0;
  }
  append_command(base, chain, command);

  ctx.r3 = object;
  ctx.r4 = chain;
  sub_825B46C8(ctx, base);
  if (r32(ctx.r3) != 0 || !d.advances) return;
  advance_draw_slot(ctx, base, list, d);
}

}  // namespace

// Draws the double-buffered list r3 with its draw object r4 and a chain of
// its own; flips the draw slot when nothing was drawn.
PPC_FUNC_IMPL(__imp__sub_825ABC88) { camera_draw(ctx, base, kDoubleOwn); }

// The same behind the commands of the caller's chain r5.
PPC_FUNC_IMPL(__imp__sub_825ABED8) { camera_draw(ctx, base, kDoubleCaller); }

// Draws the double-buffered list r3 with its draw object r4 and a chain of
// its own (the attachment draws' form); the draw slot stays.
PPC_FUNC_IMPL(__imp__sub_825AC118) { camera_draw(ctx, base, kDoubleAttached); }

// Draws the triple-buffered list r3 with its draw object r4 and a chain of
// its own; moves to the next of its draw slots (+40) when nothing was drawn.
PPC_FUNC_IMPL(__imp__sub_825AC708) { camera_draw(ctx, base, kTripleOwn); }

// The same behind the commands of the caller's chain r5.
PPC_FUNC_IMPL(__imp__sub_825AC978) { camera_draw(ctx, base, kTripleCaller); }

// Draws the triple-buffered list r3 (an animation list's item) with its draw
// object r4 and a chain of its own; the draw slot stays.
PPC_FUNC_IMPL(__imp__sub_825ACBD8) { camera_draw(ctx, base, kTripleItem); }
