// The 4-bit ADPCM block decoders of format kind 0 and their stereo entry. All
// of them run the one block engine (scale, prediction, end mark); they differ
// in the channel count and the output rule.
#include "sound/stream_layer/adpcm_block_kernel.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;

namespace {

// The stereo decoders' arguments: r3 source, r4 blocks of both channels, r5
// left output, r6 left history, r7 right output, r8 right history, r9 and r10
// the coefficients (s16), then on the stack the address of the sequence state
// word and the multiplier and increment (s16 each).
adpcm::Run stereo_arguments(const PPCContext& ctx, const uint8_t* base) {
  return {r32(ctx.r3),
          static_cast<int32_t>(r32(ctx.r4)),
          {r32(ctx.r5), r32(ctx.r7)},
          {r32(ctx.r6), r32(ctx.r8)},
          static_cast<int16_t>(ctx.r9),
          static_cast<int16_t>(ctx.r10),
          guest::stack_arg<uint32_t>(ctx, base, 8),
          static_cast<int16_t>(guest::stack_arg<uint32_t>(ctx, base, 9)),
          static_cast<int16_t>(guest::stack_arg<uint32_t>(ctx, base, 10))};
}

}  // namespace

// Stereo 4-bit ADPCM into two planes: r4 / 2 block pairs of 36 bytes from r3,
// left samples to r5, right samples to r7 (big-endian s16, 32 per block).
// r3 = r4 when every pair was decoded, else 2 x the pairs decoded before an
// end-marked header (the histories are then left as they were).
PPC_FUNC_IMPL(__imp__sub_829BBFC0) {
  ctx.r3 =
      static_cast<uint32_t>(adpcm::decode<adpcm::TwoPlanes>(base, stereo_arguments(ctx, base)));
}

// Stereo block decode of format kind 0: the mixing decoder when the word
// 0x82E7D860 is set, else the two-plane decoder; arguments passed on as
// they came, the decoder's answer returned.
PPC_FUNC_IMPL(__imp__sub_829BC228) {
  constexpr uint32_t kMixStereo = 0x82E7D860;
  if (guest::load_u32(base, kMixStereo) != 0) {
    sub_829BBCC8(ctx, base);
  } else {
    sub_829BBFC0(ctx, base);
  }
}

// Mono 4-bit ADPCM into one plane: r3 source, r4 blocks of 18 bytes, r5
// output, r6 history {s1, s2}, r7 and r8 the coefficients (s16), r9 the
// address of the sequence state word, r10 the multiplier, the increment on
// the stack (s16). r3 = r4 when every block was decoded, else the blocks
// decoded before an end-marked header (the history is then left).
PPC_FUNC_IMPL(__imp__sub_829BBB70) {
  const adpcm::Run run{r32(ctx.r3),
                       static_cast<int32_t>(r32(ctx.r4)),
                       {r32(ctx.r5), 0},
                       {r32(ctx.r6), 0},
                       static_cast<int16_t>(ctx.r7),
                       static_cast<int16_t>(ctx.r8),
                       r32(ctx.r9),
                       static_cast<int16_t>(ctx.r10),
                       static_cast<int16_t>(guest::stack_arg<uint32_t>(ctx, base, 8))};
  ctx.r3 = static_cast<uint32_t>(adpcm::decode<adpcm::OnePlane>(base, run));
}

// Stereo 4-bit ADPCM mixed: the arguments of the two-plane decoder; each
// code position's left and right samples leave as one mixed value written to
// both outputs. r3 as for the two-plane decoder.
PPC_FUNC_IMPL(__imp__sub_829BBCC8) {
  ctx.r3 = static_cast<uint32_t>(adpcm::decode<adpcm::Mixed>(base, stereo_arguments(ctx, base)));
}
