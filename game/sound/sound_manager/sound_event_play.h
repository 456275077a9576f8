// The one play path that every sound play entry of the sound manager runs.
#pragma once

#include <cstdint>
#include <functional>

#include "ppc/ppc_context.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::game::sound_manager {

// What a play entry asks for. The event is resolved with `variant` (-1 = a
// random choice) only when `resolve` is set; otherwise it is its own cue.
struct PlayRequest {
  uint32_t manager;
  uint32_t event;
  bool suppressible = false;  // refused while the suppression list names {event, key}
  uint32_t key = kEveryKey;
  bool resolve = true;
  int32_t variant = -1;
  float volume = 0.0f;  // voice +48
};

// Runs the play path and returns the handle, kNoSound (-1) or kNoVoice
// (0x80004005). `fill` writes the entry's own voice fields after the cue (+20)
// and the volume (+48) are set and before the definition (+12, +8) is stored
// and the voice is appended.
uint32_t play_sound_event(PPCContext& ctx, uint8_t* base, const PlayRequest& request,
                          const std::function<void(SoundVoice&)>& fill);

// Sets r3 to a play path result: a handle, or -1 and 0x80004005 sign-extended.
void set_play_result(PPCContext& ctx, uint32_t result);

}  // namespace velra::game::sound_manager
