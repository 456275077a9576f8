// Motion vectors of the slice loops: one vector component decoded from
// motion_code and motion_residual against its predictor, with the predictor
// resets of the slice loops and the slice header (the vectors and predictors
// of one direction, and the three intra DC predictors).
#include "guest.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/pixel_kernels/bit_reader.h"
#include "sound/pixel_kernels/header_codes.h"
#include "velra_pch.h"

namespace {

using guest::load_u32;
using guest::r32;
using guest::store_u32;
using velra::game::movie_player::MotionCode;
using velra::game::movie_player::VideoDecoderInstance;
using velra::game::pixel_kernels::lookup_header_code;
using velra::game::pixel_kernels::shift_left;
using velra::game::pixel_kernels::StateBitReader;

// motion_code entries: {length << 8 | signed code}; 0x7F marks no code.
constexpr uint32_t kNoMotionCode = 0x7F;
constexpr uint32_t kDcReset = 1024;

// An arithmetic right shift as the guest does it: 32 or more gives the sign.
int32_t shift_right_signed(int32_t value, uint32_t amount) {
  return amount < 32 ? value >> amount : (value < 0 ? -1 : 0);
}

void clear_vectors(uint8_t* base, uint32_t state) {
  for (uint32_t at : {MotionCode::kPredictorH, MotionCode::kPredictorV, MotionCode::kVectorH,
                      MotionCode::kVectorV}) {
    store_u32(base, state + at, 0);
  }
}

}  // namespace

// Decodes one motion-vector component: r3 = decoder instance (its bit reader
// at +0 is read and written back), r4 = the direction's MotionCode record,
// r5 = the vector word to write, r6 = the predictor word, read and updated.
// motion_code 0 repeats the predictor; otherwise the residual (r_size bits)
// forms the delta, the predictor plus delta is folded into the f_code range
// by the wrap shift, and both words take it. With full_pel the vector word is
// doubled, the predictor kept. r3 = 0, or -1 for a code no entry matches: then
// nothing is consumed and neither word is written.
PPC_FUNC_IMPL(__imp__sub_82A73E40) {
  const uint32_t instance = r32(ctx.r3), motion = r32(ctx.r4);
  const uint32_t vector = r32(ctx.r5), predictor = r32(ctx.r6);
  StateBitReader bits(base, instance);
  const uint32_t entry =
      lookup_header_code(base, bits, velra::game::pixel_kernels::header_codes::kMotionCode);
  if ((entry & 0xFF) == kNoMotionCode) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  bits.skip(entry >> 8 & 31);
  const int32_t code = static_cast<int8_t>(entry & 0xFF);
  if (code == 0) {
    store_u32(base, vector, load_u32(base, predictor));
  } else {
    const uint32_t r_size = load_u32(base, motion + MotionCode::kRSize);
    uint32_t delta = static_cast<uint32_t>(code);
    // An f_code of 0 leaves r_size at -1: no residual is read for it.
    if (r_size != 0 && r_size < 32) {
      const uint32_t residual = bits.read(r_size);
      const uint32_t t = shift_left(delta, r_size);
      const uint32_t u = load_u32(base, motion + MotionCode::kFactor) - 1 - residual;
      delta = static_cast<int32_t>(t) > 0 ? t - u : t + u;
    }
    const uint32_t sum = load_u32(base, predictor) + delta;
    const uint32_t wrap = load_u32(base, motion + MotionCode::kShift) & 63;
    const int32_t folded = shift_right_signed(static_cast<int32_t>(shift_left(sum, wrap)), wrap);
    store_u32(base, vector, static_cast<uint32_t>(folded));
    store_u32(base, predictor, static_cast<uint32_t>(folded));
  }
  if (load_u32(base, motion + MotionCode::kFullPel) != 0) {
    store_u32(base, vector, load_u32(base, vector) * 2);
  }
  bits.store(base, instance);
  ctx.r3 = 0;
}

// Zeroes the predictors and vectors of the MotionCode record r3 (its f_code
// words and the word at +32 stay).
PPC_FUNC_IMPL(__imp__sub_82A73E10) { clear_vectors(base, r32(ctx.r3)); }

// Resets the three intra DC predictors of the decoder r3 to 1024 (Cb, Cr,
// then luma).
PPC_FUNC_IMPL(__imp__sub_82A73E28) {
  const uint32_t dc = r32(ctx.r3) + VideoDecoderInstance::kDcPredictors;
  for (uint32_t at : {4u, 8u, 0u}) store_u32(base, dc + at, kDcReset);
}
