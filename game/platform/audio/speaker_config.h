// The speaker configuration export of the console's audio runtime.
//
//   XAudioGetSpeakerConfig  r3 = address of the word that receives the
//                           configuration; r3 = 0
//
// Bit 0x10000 of the word marks an output that takes surround sound. This
// console's output is stereo: the word it answers has that bit clear, unless
// a test chooses another configuration.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::platform::audio {

constexpr uint32_t kSpeakerConfigStereo = 0x00000001;
void SetSpeakerConfig(uint32_t config);
void ResetSpeakerConfig();

}  // namespace velra::platform::audio

void XAudioGetSpeakerConfig(PPCContext& ctx, uint8_t* base);
