// The render root: the drawing half of every frame.
//
// Two fixed step lists, chosen by the render-path word 0x8398497C: the normal
// path (scene, watercraft race, online lobby, exposure capture, movie gamma)
// and the alternate path, which renders the scene once into the texture
// 0x83984988 and then again into the presentation buffer. Both wait for the
// worker chains before the passes that read their output, and both draw the
// UI windows last. Globals written here: the render-start tick difference
// 0x834A3920, the words 0x833A16E0..0x833A16EC, the scratch state word
// 0x83DC7518 and the lobby's pending-character flag 0x83C29AC0.
#include "core/render_root/render_root.h"

using namespace velra::game;

namespace {

constexpr Global<be<uint32_t>> kRenderPath{0x8398497C};
// Address of a word that holds the texture, not the texture itself: alternate_path loads the word
// before it hands the value to resolve_into.
constexpr uint32_t kSceneTexture = 0x83984988;
constexpr uint32_t kLobbyRecord = 0x83C29A58;
constexpr uint32_t kLobbyCharacters = 0x834721F0;
constexpr uint32_t kRaceEntries = 0x834D8ABC;

void clear_deformation_words(uint8_t* base) {
  for (uint32_t i = 0; i < 4; ++i) guest::store_u32(base, 0x833A16E0 + 4 * i, 0);
}

// The call fills the 8 bytes at buffer with the current tick, so buffer needs no value beforehand.
void measure_render_start(PPCContext& ctx, uint8_t* base, uint32_t buffer) {
  ctx.r3 = buffer;
  sub_82782470(ctx, base);
  guest::store_u64(base, 0x834A3920, guest::load_u64(base, buffer) - kPassStartTick(base).get());
}

void wait_for_workers(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 5;
  ctx.r4 = kWorkerSync + 40;
  ctx.r5 = 1;
  ctx.r6 = 0xFFFFFFFFu;
  sub_82782ED0(ctx, base);
}

void rewind_for_passes(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kRenderQueue;
  sub_82757028(ctx, base);
  guest::store_u32(base, kScratchStateWord, 0);
  sub_8275AE18(ctx, base);
}

void buffer_pool_step(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kBufferPool;
  sub_8262D038(ctx, base);
}

// Sets r3 alone; the other argument registers keep whatever earlier calls left there. A callee
// that takes more has to be set up by hand, as sub_82577898 is in normal_path.
void call_with(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t r3) {
  ctx.r3 = r3;
  fn(ctx, base);
}

void scene_stage(PPCContext& ctx, uint8_t* base) {
  call_with(ctx, base, sub_825C1FC8, kTimingBlock);
}

void normal_path(PPCContext& ctx, uint8_t* base, uint32_t tick) {
  sub_8258C408(ctx, base);
  scene_stage(ctx, base);
  if (guest::load_u32(base, 0x833B7454) == 1 && guest::load_u8(base, 0x83983F32) != 0) {
    call_with(ctx, base, sub_825463F0, kSceneViewRecord);
    for (uint32_t e = 0; e < 4; ++e) call_with(ctx, base, sub_8263C078, kRaceEntries + 8 * e);
  }
  call_with(ctx, base, sub_8248D998, 0);
  clear_deformation_words(base);
  // While the word at +32 is zero the pending flag at +104 is left alone, so a request made then
  // stays until a frame finds +32 set.
  if (guest::load_u32(base, kLobbyRecord + 32) != 0) {
    if (guest::load_u32(base, kLobbyRecord + 104) != 0) {
      // Read as signed so that 0xFFFFFFFF becomes -1 and selects no character. Records are 1696
      // bytes apart: index 2 gives 0x834721F0 + 3392 = 0x83472F30.
      const auto index = static_cast<int32_t>(guest::load_u32(base, kLobbyRecord + 108));
      if (index >= 0) {
        call_with(ctx, base, sub_82576548, kLobbyCharacters + 1696 * static_cast<uint32_t>(index));
      }
      // Cleared for a negative index too, so each request is used up by one frame.
      guest::store_u32(base, kLobbyRecord + 104, 0);
    }
    call_with(ctx, base, sub_82568588, 0x83C25380);
  }
  ctx.r3 = kLobbyRecord;
  ctx.r4 = 0;
  sub_82577898(ctx, base);
  sub_8258D828(ctx, base);
  sub_8258C5F0(ctx, base);
  sub_826B0E30(ctx, base);
  // Tests the result sub_826B0E30 left in r3, so no other call may come between the two.
  if (r32(ctx.r3) == 0) {
    ctx.f1 = guest::load_f32(base, 0x83961300);
    ctx.f2 = guest::load_f32(base, 0x83961304);
    ctx.f3 = guest::load_f32(base, 0x8396130C);
    sub_8258BEA0(ctx, base);
  }
  call_with(ctx, base, sub_826B2600, kMovieRecord);
  // Taken here after the whole scene part, but in alternate_path straight after scene_stage, so
  // the stored difference covers different work on the two paths.
  measure_render_start(ctx, base, tick);
  wait_for_workers(ctx, base);
  buffer_pool_step(ctx, base);
  sub_8258C868(ctx, base);
  sub_8258D938(ctx, base);
  rewind_for_passes(ctx, base);
  call_with(ctx, base, sub_8254B2C8, 0);
  sub_82537E70(ctx, base);
  sub_8248D538(ctx, base);
  call_with(ctx, base, sub_8254B718, 0);
  sub_826B2890(ctx, base);
  call_with(ctx, base, sub_8253EE10, 0);
  sub_8258DA08(ctx, base);
}

// A full-screen black clear through a temporary clear record; the context's
// own record is put back afterwards.
void black_clear(PPCContext& ctx, uint8_t* base, uint32_t rect, uint32_t colour) {
  // All six words are saved, though depth and stencil are only read below. The restore matters
  // because kClearRects is pointed at rect, which lies in the caller's stack frame and is gone
  // once that frame ends.
  uint32_t saved[6];
  for (uint32_t i = 0; i < 6; ++i) saved[i] = guest::load_u32(base, kClearRecord + 4 * i);
  guest::store_u32(base, rect + 0, 0);
  guest::store_u32(base, rect + 4, 0);
  guest::store_u32(base, rect + 8, kDisplayWidth(base));
  guest::store_u32(base, rect + 12, kDisplayHeight(base));
  guest::store_u32(base, kClearRecord, 1);
  guest::store_u32(base, kClearRects, rect);
  guest::store_u32(base, kClearFlags, 31);
  guest::store_u32(base, kClearColour, 0xFF000000u);
  packed_colour_to_floats(base, 0xFF000000u, colour);
  ctx.r3 = device(base);
  ctx.r4 = 31;
  ctx.r5 = rect;
  ctx.r6 = colour;
  ctx.f1 = guest::load_f32(base, kClearDepth);
  // The depth in f1 uses up the r7 position of the argument list, which is why the stencil goes
  // into r8.
  ctx.r8 = guest::load_u32(base, kClearStencil);
  sub_826F86D0(ctx, base);
  for (uint32_t i = 0; i < 6; ++i) guest::store_u32(base, kClearRecord + 4 * i, saved[i]);
}

void alternate_path(PPCContext& ctx, uint8_t* base, uint32_t tick, uint32_t colour, uint32_t rect) {
  sub_8258C408(ctx, base);
  scene_stage(ctx, base);
  measure_render_start(ctx, base, tick);
  sub_8258C5F0(ctx, base);
  call_with(ctx, base, sub_82532D30, 0);
  call_with(ctx, base, sub_8248D998, 0);
  sub_8258C5F0(ctx, base);
  sub_8253C5A8(ctx, base);
  sub_82532BD8(ctx, base);
  // The first rendering has to be copied out before black_clear wipes the screen for the second
  // one.
  resolve_into(ctx, base, guest::load_u32(base, kSceneTexture), colour);
  sub_82532BD8(ctx, base);
  sub_82536158(ctx, base);
  black_clear(ctx, base, rect, colour);
  rewind_for_passes(ctx, base);
  call_with(ctx, base, sub_8254DA30, present_texture(base));
  const uint32_t target = current_target(base);
  // Binds the colour and depth surfaces held in the current target at +256 and +280 before the
  // second rendering starts.
  bind_target_set(ctx, base, guest::load_u32(base, target + 256),
                  guest::load_u32(base, target + 280));
  call_with(ctx, base, sub_8273CA68, kRenderContext);
  call_with(ctx, base, sub_8273CA00, kRenderContext);
  // The second rendering passes 256 where the first passed 0.
  call_with(ctx, base, sub_8248D998, 256);
  sub_8258C5F0(ctx, base);
  sub_8253C5A8(ctx, base);
  sub_82532BD8(ctx, base);
  resolve_into(ctx, base, present_texture(base), colour);
  // Runs only after both renderings, so the second still sees the words the first one used.
  clear_deformation_words(base);
  wait_for_workers(ctx, base);
  buffer_pool_step(ctx, base);
  sub_8258C868(ctx, base);
  rewind_for_passes(ctx, base);
  call_with(ctx, base, sub_8254B2C8, 0);
  sub_82537E70(ctx, base);
  sub_8248D538(ctx, base);
  call_with(ctx, base, sub_8254B718, 0);
  call_with(ctx, base, sub_8253EE10, 0);
}

}  // namespace

// Any nonzero path word selects the alternate path. The frame's scratch areas must not overlap:
// tick at 0x70 (8 bytes), colour floats at 0x80 (16 bytes, ending exactly where rect begins) and
// rect at 0x90 (four words).
PPC_FUNC_IMPL(__imp__sub_8258E778) {
  guest::Frame frame(ctx, base, 0xC0);
  if (kRenderPath(base).get() == 0) {
    normal_path(ctx, base, frame.local(0x70));
  } else {
    alternate_path(ctx, base, frame.local(0x70), frame.local(0x80), frame.local(0x90));
  }
  ctx.r3 = 0;
  ctx.r4 = 0x833B93AC;
  sub_824C4BD0(ctx, base);
}
