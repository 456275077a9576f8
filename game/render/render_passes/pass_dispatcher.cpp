// The render-pass dispatcher: once per frame, after the render queue's
// callbacks have set the frame's pass-request bits, it runs the scene stage
// and the frame's passes in a fixed order, hands each pass its parameters from
// the words its requester filled, and resolves the frame into the current
// scene texture when a pass ran.
#include "core/render_root/render_root.h"
#include "velra_pch.h"

namespace {

using namespace velra::game;

constexpr uint32_t kPassRequestFlags = 0x83984EA8;
constexpr uint32_t kRenderMode = 0x8398497C;
constexpr uint32_t kWaterArmed = 0x83983F33;  // u8
constexpr uint32_t kEventId = 0x833B7454;
constexpr uint32_t kTimingRunning = 0x82E2DD20;
constexpr uint32_t kSmallTargetRequest = 0x8343191C;
constexpr uint32_t kMatchSmallTarget = 0x83950563;  // u8
constexpr uint32_t kRecordedVectors = 0x83431884;
constexpr uint32_t kCaptureTexture = 0x83984EB0;
constexpr uint32_t kPassObject = 0x82E28164;

// The flagged passes of one frame, in the order they run (0x20 before 0x10).
enum : uint32_t {
  kHalfTarget = 0x1,
  kDistortion = 0x2,
  kVolumeSlices = 0x4,
  kBlurCombine = 0x8,
  kBlurCombineTwo = 0x10,
  kLensFlare = 0x20,
  kFrameFilter = 0x40,
  kColourLevels = 0x80,
  kTextureBlend = 0x100,
  kWaveFeedback = 0x200,
  kPass400 = 0x400,
  kComposition = 0x800,
  kNoClosingResolve = 0x8000,
};

void call(PPCContext& ctx, uint8_t* base, PPCFunc* routine, uint32_t r3 = 0, uint32_t r4 = 0,
          uint32_t r5 = 0) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  ctx.r5 = r5;
  routine(ctx, base);
}

uint32_t word(const uint8_t* base, uint32_t address) { return guest::load_u32(base, address); }

}  // namespace

// No arguments read, no result. Reads the pass-request word once; a bit set
// later in the frame is lost (the present step clears the word). A resolve
// into a scene texture of 0 is skipped.
PPC_FUNC_IMPL(__imp__sub_8254B2C8) {
  // The resolve's stencil and trailing words travel in argument slots 9 and
  // 10 (0x58..0x67), so the locals lie above them.
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t colour = frame.local(0x70);  // the capture resolve's clear colour
  const uint32_t zero_local = frame.local(0x80);
  const uint32_t flags = word(base, kPassRequestFlags);
  bool pass_ran = false;

  const bool water = guest::load_u8(base, kWaterArmed) != 0 && word(base, kEventId) == 1 &&
                     word(base, kTimingRunning) != 0;
  if (water) {
    call(ctx, base, sub_8265A560, 0);
    guest::store_u32(base, 0x83984F20, word(base, 0x834F7ECC));
    // A resolve needs a destination: texture 0 is skipped.
    if (present_texture(base) != 0) resolve_into(ctx, base, present_texture(base), colour);
    call(ctx, base, sub_8254B8D8);
    guest::store_u32(base, 0x82B8CD54, word(base, 0x82E71C90));
    guest::store_u32(base, 0x82B8CCDC, word(base, 0x821CE4A4));
    call(ctx, base, sub_825C2288, kTimingBlock);
    call(ctx, base, sub_8254B9F8);
  } else {
    if (flags != 0) {
      if (word(base, kRenderMode) != 0) {
        call(ctx, base, sub_82534EE0);
      } else {
        call(ctx, base, sub_8254DA30, present_texture(base));
      }
    }
    if (flags & kHalfTarget) call(ctx, base, sub_8254B8D8);
    call(ctx, base, sub_825C2288, kTimingBlock);
    if (flags & kHalfTarget) call(ctx, base, sub_8254B9F8);
  }

  call(ctx, base, sub_82551978);
  if (guest::r32(ctx.r3) != 0) {
    call(ctx, base, sub_82552190);
    call(ctx, base, sub_825531B0);
  }
  if (word(base, kSmallTargetRequest) != 0 || guest::load_u8(base, kMatchSmallTarget) != 0) {
    call(ctx, base, sub_82530698);
    if (word(base, kRecordedVectors) == 4) {
      call(ctx, base, sub_82530820);
      call(ctx, base, sub_82530CA0);
      call(ctx, base, sub_82531078);
      call(ctx, base, sub_82531798);
    }
  }
  call(ctx, base, sub_8253BB80);
  call(ctx, base, sub_8253D7E0);

  auto run = [&](uint32_t bit, auto&& pass) {
    if ((flags & bit) == 0) return;
    pass();
    pass_ran = true;
  };
  run(kDistortion, [&] { call(ctx, base, sub_82539B18); });
  run(kVolumeSlices, [&] { call(ctx, base, sub_82546F68); });
  run(kBlurCombine, [&] {
    const uint32_t capture = word(base, kCaptureTexture);
    if (capture != 0) resolve_into(ctx, base, capture, colour);
    uint32_t source = word(base, 0x834564AC);
    if (source == 0) source = present_texture(base);
    call(ctx, base, sub_82540818, source, word(base, 0x8345642C), 0);
    const uint32_t object = word(base, kPassObject);
    if (object != 0) {
      guest::store_u32(base, zero_local, 0);
      ctx.r4 = zero_local;
      guest::call_virtual(ctx, base, object, 0);
    }
  });
  run(kLensFlare, [&] { call(ctx, base, sub_82543D48); });
  run(kBlurCombineTwo,
      [&] { call(ctx, base, sub_82540B28, word(base, 0x834563A4), word(base, 0x834566CC)); });
  run(kFrameFilter, [&] {
    ctx.f1 = guest::load_f32(base, 0x83456724);
    call(ctx, base, sub_825446F8, 0x83456710, 0, word(base, 0x83456760));
  });
  run(kColourLevels, [&] {
    ctx.f1 = guest::load_f32(base, 0x83456724);
    call(ctx, base, sub_82544ED8, 0x83456764, 0, word(base, 0x83456760));
  });
  run(kTextureBlend, [&] {
    ctx.f1 = guest::load_f32(base, 0x8346AE80);
    call(ctx, base, sub_82554500, word(base, 0x8346AE78));
  });
  run(kWaveFeedback,
      [&] { call(ctx, base, sub_82555320, word(base, 0x8346AE88), word(base, 0x8346AE84)); });
  run(kPass400, [&] {
    guest::copy_guest(base, 0x83984E50, 0x83459A80, 64);
    call(ctx, base, sub_82548A20, word(base, 0x83459A44), word(base, 0x83459A2C));
  });

  if (flags & kComposition) {
    guest::copy_guest(base, 0x83984A60, 0x834562C0, 48);
    call(ctx, base, sub_8253E608, word(base, 0x834562B8), word(base, 0x834562BC));
  } else if (!pass_ran) {
    return;
  }
  if (flags != 0 && (flags & kNoClosingResolve) == 0 && present_texture(base) != 0) {
    resolve_into(ctx, base, present_texture(base), colour);
  }
}
