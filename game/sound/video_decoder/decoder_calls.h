// Calls the video decoder's entry routines make on one decoder instance: its
// check and its error report. The stream port's window operations are the
// header layer's.
#pragma once

#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"
#include "sound/video_decoder/header_layer.h"
#include "velra_pch.h"

namespace velra::game::video_decoder {

// Whether r3 is a decoder instance in use (the instance check answers 0).
inline bool decoder_valid(PPCContext& ctx, uint8_t* base, uint32_t decoder) {
  ctx.r3 = decoder;
  sub_829D6128(ctx, base);
  return guest::r32(ctx.r3) == 0;
}

// Reports code on the decoder's error callback record (decoder 0: the
// default record); answers the code.
inline uint32_t report_decoder_error(PPCContext& ctx, uint8_t* base, uint32_t decoder,
                                     uint32_t code) {
  ctx.r3 = decoder;
  ctx.r4 = code;
  sub_829D9830(ctx, base);
  return guest::r32(ctx.r3);
}

}  // namespace velra::game::video_decoder
