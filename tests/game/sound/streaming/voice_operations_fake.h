// The locked voice operations and the voice service, answered on the voice
// records while their own layer is not translated: each does to the record
// what that layer defines (the level and the play position through the
// translated inner routines, creation through the translated record
// creation). Platform calls of stop, start and flush are left out.
#pragma once

#include <cstdint>

#include "ppc/guest.h"
#include "sound/streaming/stream_voices.h"
#include "velra_pch.h"

namespace velra::test {

// Answers a call to the voice operation at address; false for any other
// address.
inline bool answer_voice_operation(uint32_t address, PPCContext& c, uint8_t* b) {
  using V = game::streaming::StreamVoice;
  const uint32_t voice = guest::r32(c.r3);
  const uint32_t out = guest::r32(c.r4);
  const auto put = [&](uint32_t offset, uint32_t value) {
    guest::store_u32(b, voice + offset, value);
  };
  const auto word = [&](uint32_t offset) { return guest::load_u32(b, voice + offset); };
  const auto clear64 = [&](uint32_t offset) {
    put(offset, 0);
    put(offset + 4, 0);
  };
  switch (address) {
    case 0x829ADF40: sub_829AD200(c, b); return true;  // r3 = the word to receive it
    case 0x829ADF98: guest::fill_guest(b, voice, 0, V::kSize); break;
    case 0x829AD550:
      clear64(V::kSubmitted), clear64(V::kCompleted), clear64(V::kRecycled);
      put(V::kEndOfData, 0), put(V::kState, 1);
      break;
    case 0x829AD5F0: clear64(V::kSubmitted), put(V::kState, 0); break;
    case 0x829AD688: put(V::kPaused, 1); break;
    case 0x829AD700: put(V::kPaused, 0); break;
    case 0x829AD9B0: put(V::kEndOfData, 1); break;
    case 0x829ADA28:
      if (out) guest::store_u32(b, out, word(V::kState));
      break;
    case 0x829ADAA8:
      if (out) guest::store_u32(b, out, word(V::kRate));
      break;
    case 0x829ADB78:
      if (out) guest::store_u32(b, out, word(V::kPitch));
      break;
    case 0x829ADB30: sub_829ACF20(c, b); return true;
    case 0x829ADC00: put(V::kRequestedRate, out); break;
    case 0x829ADC88:
      if (out == 1 || out == 2) put(V::kChannels, out);
      break;
    case 0x829ADD18:
      guest::store_f32(b, voice + V::kRequestedPitch, static_cast<float>(c.f1));
      break;
    case 0x829ADDC0: sub_829ACFD0(c, b); return true;
    case 0x829ADE20: {
      const uint32_t count = guest::r32(c.r5);
      if (count != 1 && count != 2) break;
      for (uint32_t i = 0; i < 2; ++i) {
        put(V::kSources + 4 * i, i < count ? guest::load_u32(b, out + 4 * i) : 0);
      }
      put(V::kChannels, count);
      put(V::kReadLimit, guest::r32(c.r6));
      break;
    }
    // The service: a priming voice whose sources are done and hold nothing
    // goes on to playing.
    case 0x829AE280:
      if (word(V::kState) == 1 && word(V::kEndOfData) != 0 && word(V::kPaused) == 0) {
        put(V::kState, 2);
      }
      break;
    default: return false;
  }
  c.r3 = 0;
  return true;
}

}  // namespace velra::test
