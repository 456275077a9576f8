// Where a picture is decoded to: the three planes of 4:2:0 output (luminance,
// then two chroma planes of half width and height) and their line pitches,
// taken from the caller's request when it offers usable planes, else packed
// into the one buffer the request names; and the per-picture descriptor words
// the block kernels read (mode word, pitches, prediction buffer entries).
#include "sound/movie_player/instance_check.h"
#include "sound/video_decoder/video_decoder_library_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::video_decoder;
using guest::r32;
using velra::game::movie_player::call_routine;
using I = VideoDecoderInstance;

constexpr uint32_t kPlaneAlignment = 128;
constexpr uint32_t kMaxPitch = 16384;
constexpr uint32_t kPredictionEntries = 6;
constexpr uint32_t kPredictionStride = 8;

constexpr uint32_t round_up(uint32_t value, uint32_t unit) {
  return (value + unit - 1) / unit * unit;
}

bool plane_ok(uint32_t address) { return address != 0 && address % kPlaneAlignment == 0; }
bool pitch_ok(uint16_t pitch) {
  return pitch >= 1 && pitch <= kMaxPitch && pitch % kPlaneAlignment == 0;
}

// 4 when the mode setting (+420) is not 0, else -1.
uint32_t mode_value(const uint8_t* base, uint32_t instance) {
  return guest::load_u32(base, instance + I::kModeSetting) != 0 ? 4 : 0xFFFFFFFF;
}
uint32_t s16_word(const uint8_t* base, uint32_t address) {
  return static_cast<uint32_t>(
      static_cast<int32_t>(static_cast<int16_t>(guest::load_u16(base, address))));
}

}  // namespace

// Plane layout of the instance r3 (+688..+702): the offered planes (+656,
// +660, +664) and pitches (+668, +670) when the three addresses are non-zero,
// multiples of 128 and pairwise different and both pitches are 1..16384 and
// multiples of 128; otherwise packed in the buffer +672 with the pitches of
// the sequence's width (rounded up to 16, then to 128; chroma half of it).
// Answers the last word stored.
PPC_FUNC_IMPL(__imp__sub_829DDFB8) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t chroma_a = guest::load_u32(base, instance + I::kOfferedChromaA);
  const uint32_t chroma_b = guest::load_u32(base, instance + I::kOfferedChromaB);
  const uint32_t luma = guest::load_u32(base, instance + I::kOfferedLuma);
  const uint16_t chroma_pitch = guest::load_u16(base, instance + I::kOfferedChromaPitch);
  const uint16_t luma_pitch = guest::load_u16(base, instance + I::kOfferedLumaPitch);
  if (plane_ok(luma) && plane_ok(chroma_a) && plane_ok(chroma_b) && luma != chroma_a &&
      luma != chroma_b && chroma_a != chroma_b && pitch_ok(luma_pitch) && pitch_ok(chroma_pitch)) {
    guest::store_u32(base, instance + I::kPlaneChromaA, chroma_a);
    guest::store_u32(base, instance + I::kPlaneChromaB, chroma_b);
    guest::store_u32(base, instance + I::kPlaneLuma, luma);
    guest::store_u16(base, instance + I::kChromaPitch, chroma_pitch);
    guest::store_u16(base, instance + I::kLumaPitch, luma_pitch);
    ctx.r3 = luma_pitch;
    return;
  }
  const uint32_t width16 = round_up(guest::load_u32(base, instance + I::kHorizontalSize), 16);
  const uint32_t packed_luma_pitch = round_up(width16, kPlaneAlignment);
  const uint32_t packed_chroma_pitch = round_up(width16 / 2, kPlaneAlignment);
  const uint32_t rows = (guest::load_u32(base, instance + I::kVerticalSize) + 15) / 16;
  const uint32_t buffer = guest::load_u32(base, instance + I::kPackedBuffer);
  const uint32_t first_chroma = buffer + packed_luma_pitch * 16 * rows;
  guest::store_u32(base, instance + I::kPlaneLuma, buffer);
  guest::store_u32(base, instance + I::kPlaneChromaA, first_chroma);
  guest::store_u32(base, instance + I::kPlaneChromaB,
                   first_chroma + packed_chroma_pitch * 8 * rows);
  guest::store_u16(base, instance + I::kLumaPitch, static_cast<uint16_t>(packed_luma_pitch));
  guest::store_u16(base, instance + I::kChromaPitch, static_cast<uint16_t>(packed_chroma_pitch));
  ctx.r3 = static_cast<uint16_t>(packed_chroma_pitch);
}

// Block output descriptor of the instance r3: +288 the mode value, +296 and
// +304 the request's chroma pitch (+652), +312..+336 its luminance pitch
// (+654), both sign-extended.
PPC_FUNC_IMPL(__imp__sub_829DE8F8) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t table = instance + I::kBlockOutput;
  guest::store_u32(base, table, mode_value(base, instance));
  const uint32_t chroma = s16_word(base, instance + I::kRequestChromaPitch);
  const uint32_t luma = s16_word(base, instance + I::kRequestLumaPitch);
  for (uint32_t offset : {8u, 16u}) guest::store_u32(base, table + offset, chroma);
  for (uint32_t offset : {24u, 32u, 40u, 48u}) guest::store_u32(base, table + offset, luma);
}

// Mode words +340 and +288 of the instance r3 := the mode value; answers it.
PPC_FUNC_IMPL(__imp__sub_829DE940) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t mode = mode_value(base, instance);
  guest::store_u32(base, instance + I::kPredictionTable, mode);
  guest::store_u32(base, instance + I::kBlockOutput, mode);
  ctx.r3 = mode;
}

// Prediction descriptor of the instance r3: +340 the mode value, then six
// entries {prediction buffer A (+3840), 8}.
PPC_FUNC_IMPL(__imp__sub_829DE8A0) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t table = instance + I::kPredictionTable;
  guest::store_u32(base, table, mode_value(base, instance));
  for (uint32_t i = 0; i < kPredictionEntries; ++i) {
    guest::store_u32(base, table + 4 + kPredictionStride * i, instance + I::kPredictionA);
    guest::store_u32(base, table + 8 + kPredictionStride * i, kPredictionStride);
  }
}

// Descriptor area of a new instance r3: the prediction arguments at +204 and
// +256 cleared, then the prediction descriptor.
PPC_FUNC_IMPL(__imp__sub_829DE960) {
  const uint32_t instance = r32(ctx.r3);
  call_routine(ctx, base, sub_829EB9D0, instance + I::kPredictionArgs);
  call_routine(ctx, base, sub_829EB9B8, instance + I::kPredictionArgs);
  call_routine(ctx, base, sub_829DE8A0, instance);
}
