// Concealment of the macroblocks a picture's slices did not reach (a damaged
// or cut stream): at the end of the picture the missing run, from the
// macroblock after the last decoded one up to the picture data loop's end
// mark (+852, within the picture), is predicted from the reference picture with zero motion, as
// a run of skipped macroblocks, or filled from its neighbours when there is
// no reference yet (the first I picture). The run is then tinted in the
// first chroma plane so that concealed areas stand out.
#include <algorithm>

#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/video_component_calls.h"
#include "velra_pch.h"

namespace {

using guest::r32;
using velra::game::movie_player::VideoDecoderInstance;
using velra::game::movie_player::video::call;
using velra::game::movie_player::video::load_s32;
using V = VideoDecoderInstance;

constexpr int32_t kPictureI = 1, kPictureP = 2, kPictureB = 3;
constexpr uint32_t kForward = 8, kBackward = 4;
constexpr uint8_t kBlackLuma = 0x10, kBlackChroma = 0x80;
constexpr uint8_t kTintOffset = 110;

uint32_t word(const uint8_t* base, uint32_t address) { return guest::load_u32(base, address); }

// First macroblock of the missing run: the one after the last decoded
// macroblock (+5500, -1 at picture start), never below 0.
int32_t first_missing(const uint8_t* base, uint32_t instance) {
  const int64_t last = load_s32(base, instance + V::kLastDecoded);
  return static_cast<int32_t>(std::max<int64_t>(last + 1, 0));
}
// End of the run: the end mark, never past the picture's last macroblock, so
// that a stray mark cannot reach beyond the planes.
int32_t fill_end(const uint8_t* base, uint32_t instance) {
  const int64_t macroblocks = int64_t{guest::load_u32(base, instance + V::kMbWidth)} *
                              guest::load_u32(base, instance + V::kMbHeight);
  return static_cast<int32_t>(
      std::min<int64_t>(load_s32(base, instance + V::kFillEnd), macroblocks));
}

// Line pitches, rounded down to a multiple of 4 as the planes use them.
uint32_t luma_pitch(const uint8_t* base, uint32_t instance) {
  return guest::load_u16(base, instance + V::kLumaPitch) & ~3u;
}
uint32_t chroma_pitch(const uint8_t* base, uint32_t instance) {
  return guest::load_u16(base, instance + V::kChromaPitch) & ~3u;
}

// Position of macroblock a: row and column (both 0 without a width).
struct MacroblockPlace {
  uint32_t row = 0, column = 0;
};
MacroblockPlace place_of(const uint8_t* base, uint32_t instance, uint32_t a) {
  const uint32_t width = word(base, instance + V::kMbWidth);
  if (width == 0) return {};
  return {a / width, a % width};
}

// Fills a size x size block whose top-left byte is at `block`: from the line
// above it (above), from the last byte of the same line of the block to its
// left (left), or with one value.
enum class Fill : uint8_t { kAbove, kLeft, kValue };
void fill_block(uint8_t* base, uint32_t block, uint32_t pitch, uint32_t size, Fill how,
                uint8_t value) {
  for (uint32_t line = 0; line < size; ++line) {
    const uint32_t at = block + line * pitch;
    switch (how) {
      case Fill::kAbove: guest::copy_guest(base, at, block - pitch, size); break;
      case Fill::kLeft: guest::fill_guest(base, at, guest::load_u8(base, at - 1), size); break;
      case Fill::kValue: guest::fill_guest(base, at, value, size); break;
    }
  }
}

}  // namespace

// End of a picture whose slices stopped early: r3 = instance. Fills the
// missing macroblocks, then tints them.
PPC_FUNC_IMPL(__imp__sub_829DF670) {
  const uint32_t instance = r32(ctx.r3);
  call(ctx, base, sub_829DF568, {instance});
  call(ctx, base, sub_829DF1F0, {instance});
}

// Fills the missing macroblocks of the picture of instance r3. The first I
// picture of a stream has no reference and is filled spatially; any other
// picture runs its skipped-macroblock routine (+736) over the run with zero
// motion: forward for I and P pictures (an I picture is treated as a P
// picture for it), the picture's direction or backward for B pictures. The
// motion words, the macroblock flags and the picture type are restored
// afterwards. An empty or backward run changes nothing.
PPC_FUNC_IMPL(__imp__sub_829DF568) {
  const uint32_t instance = r32(ctx.r3);
  const int32_t first = first_missing(base, instance), end = fill_end(base, instance);
  if (end <= first) return;
  const int32_t type = load_s32(base, instance + V::kPictureType);
  if (type == kPictureI && word(base, instance + V::kPicturesDone) == 0) {
    call(ctx, base, sub_829DEB30, {instance, static_cast<uint32_t>(first)});
    return;
  }
  static constexpr uint32_t kMotion[] = {V::kMotionWordA, V::kMotionWordB, V::kMotionWordC,
                                         V::kMotionWordD};
  static constexpr uint32_t kSaved[] = {V::kMotionWordA, V::kMotionWordB,     V::kMotionWordC,
                                        V::kMotionWordD, V::kMacroblockFlags, V::kPictureType};
  uint32_t saved[std::size(kSaved)];
  for (size_t i = 0; i < std::size(kSaved); ++i) saved[i] = word(base, instance + kSaved[i]);
  const uint32_t flags = word(base, instance + V::kMacroblockFlags);
  if (type == kPictureI) {
    guest::store_u32(base, instance + V::kPictureType, kPictureP);
    guest::store_u32(base, instance + V::kMacroblockFlags, kForward);
  } else if (type == kPictureP) {
    guest::store_u32(base, instance + V::kMacroblockFlags, flags | kForward);
  } else if (type == kPictureB && (flags & (kForward | kBackward)) == 0) {
    guest::store_u32(base, instance + V::kMacroblockFlags, flags | kBackward);
  }
  for (uint32_t at : kMotion) guest::store_u32(base, instance + at, 0);
  // An instance without a skipped-macroblock routine leaves the run as it is.
  if (const uint32_t routine = word(base, instance + V::kSkippedRoutine); routine != 0) {
    ctx.r3 = instance;
    ctx.r4 = static_cast<uint32_t>(end - first + 1);
    guest::call_indirect(ctx, base, routine);
  }
  for (size_t i = 0; i < std::size(kSaved); ++i)
    guest::store_u32(base, instance + kSaved[i], saved[i]);
}

// Spatial fill of the picture of instance r3 from macroblock r4 up to the end
// mark (+852), in address order: a macroblock below row 0 repeats the line
// above it, one in row 0 spreads the last pixel of each line of its left
// neighbour, and the top-left macroblock becomes black (Y 0x10, chroma 0x80).
PPC_FUNC_IMPL(__imp__sub_829DEB30) {
  const uint32_t instance = r32(ctx.r3);
  const int32_t first = std::max(static_cast<int32_t>(r32(ctx.r4)), 0);
  const int32_t end = fill_end(base, instance);
  const uint32_t lp = luma_pitch(base, instance), cp = chroma_pitch(base, instance);
  const uint32_t luma = word(base, instance + V::kPlaneLuma);
  const uint32_t chroma[] = {word(base, instance + V::kPlaneChromaA),
                             word(base, instance + V::kPlaneChromaB)};
  for (int32_t a = first; a < end; ++a) {
    const MacroblockPlace at = place_of(base, instance, static_cast<uint32_t>(a));
    const Fill how = at.row > 0 ? Fill::kAbove : at.column > 0 ? Fill::kLeft : Fill::kValue;
    fill_block(base, luma + 16 * at.row * lp + 16 * at.column, lp, 16, how, kBlackLuma);
    for (uint32_t plane : chroma) {
      fill_block(base, plane + 8 * at.row * cp + 8 * at.column, cp, 8, how, kBlackChroma);
    }
  }
}

// Tint of the missing macroblocks of the picture of instance r3: every byte v
// of their blocks in the first chroma plane becomes v / 2 + 110 (110..237).
// The other planes stay as they are.
PPC_FUNC_IMPL(__imp__sub_829DF1F0) {
  const uint32_t instance = r32(ctx.r3);
  const int32_t end = fill_end(base, instance);
  const uint32_t cp = chroma_pitch(base, instance);
  const uint32_t plane = word(base, instance + V::kPlaneChromaA);
  for (int32_t a = first_missing(base, instance); a < end; ++a) {
    const MacroblockPlace at = place_of(base, instance, static_cast<uint32_t>(a));
    const uint32_t block = plane + 8 * at.row * cp + 8 * at.column;
    for (uint32_t line = 0; line < 8; ++line) {
      for (uint32_t i = 0; i < 8; ++i) {
        const uint32_t p = block + line * cp + i;
        guest::store_u8(base, p,
                        static_cast<uint8_t>((guest::load_u8(base, p) >> 1) + kTintOffset));
      }
    }
  }
}
