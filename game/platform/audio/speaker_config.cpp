// The console's speaker configuration as the audio runtime answers it.
#include "speaker_config.h"

#include <atomic>

#include "guest.h"

namespace {
std::atomic<uint32_t> g_speaker_config{velra::platform::audio::kSpeakerConfigStereo};
}  // namespace

namespace velra::platform::audio {

void SetSpeakerConfig(uint32_t config) { g_speaker_config = config; }
void ResetSpeakerConfig() { SetSpeakerConfig(kSpeakerConfigStereo); }

}  // namespace velra::platform::audio

void XAudioGetSpeakerConfig(PPCContext& ctx, uint8_t* base) {
  const uint32_t out = guest::r32(ctx.r3);
  if (out != 0) guest::store_u32(base, out, g_speaker_config.load());
  ctx.r3 = 0;
}
