// The macroblock dispatchers the video decoder's function slots hold: intra
// output, forward, backward and bidirectional prediction, the prediction of
// one macroblock from one reference, and the skipped macroblocks of I/P and
// of B pictures (r3 = the decoder instance). They do no pixel work: they turn
// the macroblock position and its vectors into plane addresses, fill the
// argument records of the kernels and call the kernels through their tables.
//
// A damaged stream cannot make them touch memory outside the pictures: the
// reference block of a prediction (with the extra row or column its
// half-sample kernel reads) is moved back inside the reference planes, a
// macroblock position outside the picture is neither predicted nor written,
// and a skipped run shorter than 2 does nothing.
#include <algorithm>

#include "sound/movie_player/movie_player_records.h"
#include "sound/pixel_kernels/block_output_records.h"
#include "sound/pixel_kernels/prediction_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::pixel_kernels;
using guest::load_u32;
using guest::r32;
using guest::store_u32;
using velra::game::movie_player::MotionCode;
using velra::game::movie_player::PlaneDescriptor;
using I = velra::game::movie_player::VideoDecoderInstance;

constexpr uint32_t kFrameSize = 0x70;
constexpr uint32_t kOffsetsLocal = 0x50;  // the frame's MacroblockOffsets record
constexpr uint32_t kLumaSize = 16;        // samples per side of the luma area
constexpr uint32_t kChromaSize = 8;       // and of a chroma block

int32_t s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(load_u32(base, address));
}

// A PlaneDescriptor as the dispatchers use it (pitches sign-extended).
struct Picture {
  uint32_t cb, cr, luma;
  uint32_t chroma_pitch, luma_pitch;
};

uint32_t pitch_word(const uint8_t* base, uint32_t address) {
  return static_cast<uint32_t>(int32_t{static_cast<int16_t>(guest::load_u16(base, address))});
}

Picture load_picture(const uint8_t* base, uint32_t descriptor) {
  return {load_u32(base, descriptor + PlaneDescriptor::kCb),
          load_u32(base, descriptor + PlaneDescriptor::kCr),
          load_u32(base, descriptor + PlaneDescriptor::kLuma),
          pitch_word(base, descriptor + PlaneDescriptor::kChromaPitch),
          pitch_word(base, descriptor + PlaneDescriptor::kLumaPitch)};
}

struct Position {
  int32_t row, col;
};

Position position(const uint8_t* base, uint32_t state) {
  return {s32(base, state + I::kSliceRow), s32(base, state + I::kSliceStart)};
}

bool inside_picture(const uint8_t* base, uint32_t state, Position at) {
  return at.row >= 0 && at.row < s32(base, state + I::kMbHeight) && at.col >= 0 &&
         at.col < s32(base, state + I::kMbWidth);
}

// Byte offsets of the macroblock at `at` in planes of the picture's pitches
// (modulo 2^32, as rows are addressed).
struct Offsets {
  uint32_t chroma, luma;
};

Offsets macroblock_offsets(const Picture& picture, Position at) {
  const uint32_t row = static_cast<uint32_t>(at.row), col = static_cast<uint32_t>(at.col);
  return {picture.chroma_pitch * (row * kChromaSize) + col * kChromaSize,
          picture.luma_pitch * (row * kLumaSize) + col * kLumaSize};
}

// The MacroblockOffsets record in the open frame, for the kernels and
// sub_82A74CD8 to read.
uint32_t store_offsets(uint8_t* base, const guest::Frame& frame, Offsets offsets) {
  const uint32_t record = frame.local(kOffsetsLocal);
  store_u32(base, record + MacroblockOffsets::kChroma, offsets.chroma);
  store_u32(base, record + MacroblockOffsets::kLuma, offsets.luma);
  return record;
}

// Calls the kernel a selection table holds for the macroblock at this luma
// offset, its line flags in r6; r3 to r5 are the caller's.
void call_selected(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t luma_offset) {
  const uint32_t entry = table + KernelChoice::kSize * ((luma_offset >> 4) & (kKernelChoices - 1));
  ctx.r6 = load_u32(base, entry + KernelChoice::kLineFlags);
  guest::call_indirect(ctx, base, load_u32(base, entry + KernelChoice::kKernel));
}

// The output step: the six block destinations of the current macroblock in
// cur_pic go into the BlockOutputTable (its pitches are the picture's), then
// the table's kernel writes the blocks from the buffers in r3.
void output_macroblock(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t table,
                       uint32_t buffers, uint32_t word) {
  const Picture picture = load_picture(base, state + I::kPlaneChromaA);
  const Offsets at = macroblock_offsets(picture, position(base, state));
  const uint32_t luma = picture.luma + at.luma;
  const uint32_t lower = luma + kChromaSize * picture.luma_pitch;
  const uint32_t rows[kBlocksPerMacroblock] = {
      picture.cb + at.chroma, picture.cr + at.chroma, luma, luma + 8, lower, lower + 8};
  const uint32_t output = state + I::kBlockOutput;
  for (uint32_t b = 0; b < kBlocksPerMacroblock; ++b) {
    store_u32(base,
              output + BlockOutputTable::kBlocks + b * BlockOutputTable::kEntrySize +
                  BlockOutputTable::kAddress,
              rows[b]);
  }
  ctx.r3 = buffers;
  ctx.r4 = output;
  ctx.r5 = word;
  call_selected(ctx, base, table, at.luma);
}

// One axis of a reference block: the whole-sample displacement from the
// macroblock's own position and the half-sample flag.
struct Axis {
  int32_t whole;
  uint32_t half;
};

// Moves the block back inside a plane of `extent` samples when the vector
// points outside it: the block starts at origin + whole and covers size
// samples, one more when its kernel reads the half-sample neighbour. A plane
// of one block's size leaves no room for the neighbour: the half is dropped.
void clamp_axis(Axis& axis, bool reads_neighbour, int64_t origin, int64_t size, int64_t extent) {
  if (reads_neighbour && size + 1 > extent) {
    axis.half = 0;
    reads_neighbour = false;
  }
  const int64_t last = std::max<int64_t>(0, extent - size - (reads_neighbour ? 1 : 0));
  const int64_t start = std::clamp<int64_t>(origin + axis.whole, 0, last);
  axis.whole = static_cast<int32_t>(start - origin);
}

// Splits a vector (half-sample units) into whole and half parts and keeps
// the block it selects inside its plane. With halfpel_mode 1 a diagonal half
// takes the vertical kernel, which reads no extra column.
struct Placement {
  Axis x, y;
};

Placement place(int32_t h, int32_t v, uint32_t mode, uint32_t size, Position origin,
                int32_t mb_width, int32_t mb_height) {
  Placement p{{h >> 1, static_cast<uint32_t>(h) & 1}, {v >> 1, static_cast<uint32_t>(v) & 1}};
  const bool reads_column = p.x.half != 0 && !(mode != 0 && p.y.half != 0);
  clamp_axis(p.x, reads_column, int64_t{origin.col} * size, size, int64_t{mb_width} * size);
  clamp_axis(p.y, p.y.half != 0, int64_t{origin.row} * size, size, int64_t{mb_height} * size);
  return p;
}

uint32_t kernel_index(uint32_t mode, const Placement& p) {
  return mode * 4 + p.y.half * 2 + p.x.half;
}

uint32_t reference_offset(const Placement& p, uint32_t pitch, uint32_t offset) {
  return static_cast<uint32_t>(p.y.whole) * pitch + static_cast<uint32_t>(p.x.whole) + offset;
}

// Fills PredictionArgs for one block and calls its half-pel kernel.
void predict_block(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t kernel, uint32_t dest,
                   uint32_t pitch, uint32_t src, uint32_t src2_step) {
  const uint32_t args = state + I::kPredictionArgs;
  store_u32(base, args + PredictionArgs::kDest, dest);
  store_u32(base, args + PredictionArgs::kPitch, pitch);
  store_u32(base, args + PredictionArgs::kSrc, src);
  store_u32(base, args + PredictionArgs::kSrc2, src + pitch + src2_step);
  ctx.r3 = args;
  guest::call_indirect(ctx, base, kernel);
}

// Predicts the current macroblock from one reference into a prediction
// buffer, through sub_82A74CD8.
void predict_from(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t buffer_word,
                  uint32_t offsets, uint32_t reference, uint32_t motion) {
  ctx.r3 = state;
  ctx.r4 = load_u32(base, state + I::kReconstruction + buffer_word);
  ctx.r5 = offsets;
  ctx.r6 = state + reference;
  ctx.r7 = state + motion;
  sub_82A74CD8(ctx, base);
}

enum class Direction { kForward, kBackward, kBidirectional };

// A predicted macroblock: its prediction (two for both directions, into
// buffers A and B from one offsets record) plus the residual of its coded
// blocks, written into cur_pic.
void predicted_macroblock(PPCContext& ctx, uint8_t* base, Direction direction) {
  const uint32_t state = r32(ctx.r3);
  const Position at = position(base, state);
  if (!inside_picture(base, state, at)) return;
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t pitches = direction == Direction::kBackward ? I::kBwdRef : I::kPictureRequest;
  const uint32_t offsets =
      store_offsets(base, frame, macroblock_offsets(load_picture(base, state + pitches), at));
  uint32_t table = kPredictedOutputKernelTable;
  if (direction == Direction::kBackward) {
    predict_from(ctx, base, state, ReconstructionBuffers::kPredictionA, offsets, I::kBwdRef,
                 I::kBackwardMotion);
  } else {
    predict_from(ctx, base, state, ReconstructionBuffers::kPredictionA, offsets, I::kPictureRequest,
                 I::kForwardMotion);
  }
  if (direction == Direction::kBidirectional) {
    predict_from(ctx, base, state, ReconstructionBuffers::kPredictionB, offsets, I::kBwdRef,
                 I::kBackwardMotion);
    table = kAveragedOutputKernelTable;
  }
  output_macroblock(ctx, base, state, table, state + I::kReconstruction,
                    load_u32(base, state + I::kCodedBlockPattern));
}

// The walk of a skipped run ending before the current macroblock A: the
// position steps back n - 1 macroblocks (over as many rows as that takes),
// each skipped macroblock inside the picture is handled at its position, and
// the walk ends on A again.
// A run shorter than 2, or a picture without macroblock columns, has nothing
// to walk.
bool has_skipped_run(const uint8_t* base, uint32_t state, int32_t n) {
  return n >= 2 && s32(base, state + I::kMbWidth) > 0;
}

template <typename Handle>
void walk_skipped(uint8_t* base, uint32_t state, int32_t n, Handle&& handle) {
  const int32_t width = s32(base, state + I::kMbWidth);
  const uint32_t end = load_u32(base, state + I::kFillEnd);
  int64_t col = int64_t{s32(base, state + I::kSliceStart)} - n + 1;
  int64_t row = s32(base, state + I::kSliceRow);
  if (col < 0) {
    const int64_t rows_back = (-col + width - 1) / width;
    row -= rows_back;
    col += rows_back * width;
  }
  for (uint32_t address = end - static_cast<uint32_t>(n) + 1; address != end; ++address) {
    store_u32(base, state + I::kFillEnd, address);
    store_u32(base, state + I::kSliceRow, static_cast<uint32_t>(row));
    store_u32(base, state + I::kSliceStart, static_cast<uint32_t>(col));
    const Position at{static_cast<int32_t>(row), static_cast<int32_t>(col)};
    if (inside_picture(base, state, at)) handle(at);
    if (++col >= width) {
      col = 0;
      ++row;
    }
  }
  store_u32(base, state + I::kFillEnd, end);
  store_u32(base, state + I::kSliceRow, static_cast<uint32_t>(row));
  store_u32(base, state + I::kSliceStart, static_cast<uint32_t>(col));
}

}  // namespace

// Intra macroblock output: the six sample blocks clamped into cur_pic through
// the intra kernel of the macroblock's column (r5 = the word at +64).
PPC_FUNC_IMPL(__imp__sub_82A74C10) {
  const uint32_t state = r32(ctx.r3);
  if (!inside_picture(base, state, position(base, state))) return;
  output_macroblock(ctx, base, state, kIntraOutputKernelTable, state + I::kSampleBuffer,
                    load_u32(base, state + I::kClipCentre));
}

// Prediction of the current macroblock from one reference picture: r4 = the
// prediction buffer (Cb at +0, Cr at +64, luma at +128), r5 = its
// MacroblockOffsets in the reference's pitches, r6 = the reference
// PlaneDescriptor, r7 = the MotionCode whose vector is used. The chroma
// vector is the luma one halved toward zero; the half-sample flags and
// halfpel_mode (bit 0) pick the half-pel kernels.
PPC_FUNC_IMPL(__imp__sub_82A74CD8) {
  const uint32_t state = r32(ctx.r3), buffer = r32(ctx.r4), offsets = r32(ctx.r5);
  const uint32_t reference = r32(ctx.r6), motion = r32(ctx.r7);
  const int32_t h = s32(base, motion + MotionCode::kVectorH);
  const int32_t v = s32(base, motion + MotionCode::kVectorV);
  const uint32_t mode = load_u32(base, state + I::kHalfpelMode) & 1;
  const Picture picture = load_picture(base, reference);
  const Position at = position(base, state);
  const int32_t mb_width = s32(base, state + I::kMbWidth);
  const int32_t mb_height = s32(base, state + I::kMbHeight);
  const Placement luma = place(h, v, mode, kLumaSize, at, mb_width, mb_height);
  const Placement chroma = place(h / 2, v / 2, mode, kChromaSize, at, mb_width, mb_height);

  const uint32_t chroma_kernel =
      load_u32(base, kHalfPelKernelTable + 4 * kernel_index(mode, chroma));
  const uint32_t chroma_offset = reference_offset(
      chroma, picture.chroma_pitch, load_u32(base, offsets + MacroblockOffsets::kChroma));
  const uint32_t chroma_step = mode & chroma.x.half;
  predict_block(ctx, base, state, chroma_kernel, buffer, picture.chroma_pitch,
                picture.cb + chroma_offset, chroma_step);
  predict_block(ctx, base, state, chroma_kernel, buffer + kPredictionBlockSize,
                picture.chroma_pitch, picture.cr + chroma_offset, chroma_step);

  const uint32_t luma_kernel = load_u32(base, kHalfPelLumaKernels + 4 * kernel_index(mode, luma));
  const uint32_t luma_offset = reference_offset(luma, picture.luma_pitch,
                                                load_u32(base, offsets + MacroblockOffsets::kLuma));
  predict_block(ctx, base, state, luma_kernel, buffer + 2 * kPredictionBlockSize,
                picture.luma_pitch, picture.luma + luma_offset, mode & luma.x.half);
}

// Forward-predicted macroblock: fwd_ref with fwd_mv into buffer A, plus residual.
PPC_FUNC_IMPL(__imp__sub_82A75020) { predicted_macroblock(ctx, base, Direction::kForward); }
// Backward-predicted macroblock: bwd_ref with bwd_mv into buffer A, plus residual.
PPC_FUNC_IMPL(__imp__sub_82A75148) { predicted_macroblock(ctx, base, Direction::kBackward); }
// Bidirectionally predicted macroblock: both predictions averaged, plus residual.
PPC_FUNC_IMPL(__imp__sub_82A75270) { predicted_macroblock(ctx, base, Direction::kBidirectional); }

// Skipped macroblocks of I and P pictures (r4 = the address increment n): each
// of the n - 1 macroblocks before the current one copied from fwd_ref into
// bwd_ref (the picture being decoded) at the same offsets.
PPC_FUNC_IMPL(__imp__sub_82A74E30) {
  const uint32_t state = r32(ctx.r3);
  const int32_t n = static_cast<int32_t>(r32(ctx.r4));
  if (!has_skipped_run(base, state, n)) return;
  guest::Frame frame(ctx, base, kFrameSize);
  const Picture source = load_picture(base, state + I::kPictureRequest);
  walk_skipped(base, state, n, [&](Position at) {
    const Offsets offsets = macroblock_offsets(source, at);
    ctx.r3 = store_offsets(base, frame, offsets);
    ctx.r4 = state + I::kPictureRequest;
    ctx.r5 = state + I::kBwdRef;
    call_selected(ctx, base, kSkipCopyKernelTable, offsets.luma);
  });
}

// Skipped macroblocks of B pictures (r4 = n): each repeats the prediction of
// the last non-intra macroblock (the routine slot +752 holds on entry, with
// the vectors still held) without residual; coded_block_pattern stays 0.
PPC_FUNC_IMPL(__imp__sub_82A74F58) {
  const uint32_t state = r32(ctx.r3);
  const int32_t n = static_cast<int32_t>(r32(ctx.r4));
  if (!has_skipped_run(base, state, n)) return;
  store_u32(base, state + I::kCodedBlockPattern, 0);
  const uint32_t predict = load_u32(base, state + I::kRoutineDCopy);
  walk_skipped(base, state, n, [&](Position) {
    ctx.r3 = state;
    guest::call_indirect(ctx, base, predict);
  });
}
