// Least forms of voice-engine routines that the music controller calls.
#include "core/unbuilt/unbuilt_routine.h"
#include "platform/audio/audio.h"
#include "platform/kernel/kernel_exports.h"
#include "velra_pch.h"

// ---- sub_82718688: voice creation from a parameter block, least form (owner replaces it) ----
// r3 = parameter block, r4 = 0, r5 = word receiving the voice. Creates none
// yet: answers a failure (negative) and leaves the word alone.
PPC_FUNC_IMPL(__imp__sub_82718688) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82718688, 0x80004005);
}

// ---- sub_82718BB0: start a voice (r3 = voice, r4 = 0), least form (owner replaces it) ----
PPC_FUNC_IMPL(__imp__sub_82718BB0) { velra::game::unbuilt_routine_result(ctx, base, 0x82718BB0, 0); }

// ---- sub_82713FF0: set a voice's level, least form (owner replaces it) ----
// r3 = voice, f1 = level. Under the voice-engine lock: the level is kept at
// voice +140 and handed to the voice's level routine (slot +92 of its table).
// A missing voice (0) is left alone.
PPC_FUNC_IMPL(__imp__sub_82713FF0) {
  const auto voice = static_cast<uint32_t>(ctx.r3);
  const double level = ctx.f1;
  if (voice == 0) {
    ctx.r3 = 0x80070057;
    return;
  }
  ctx.r3 = velra::platform::audio::kVoiceEngineLock;
  RtlEnterCriticalSection(ctx, base);
  guest::store_f32(base, voice + 140, static_cast<float>(level));
  const uint32_t table = guest::load_u32(base, voice);
  ctx.r3 = voice;
  ctx.f1 = level;
  guest::call_indirect(ctx, base, guest::load_u32(base, table + 92));
  ctx.r3 = velra::platform::audio::kVoiceEngineLock;
  RtlLeaveCriticalSection(ctx, base);
  ctx.r3 = 0;
}
