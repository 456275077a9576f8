// Slice-data loops of I, P and B pictures: the picture header installs one
// per picture type in the decoder instance (+732) and the slice header calls
// it with (decoder, stream port) to decode the macroblocks of one slice. The
// three are one loop over the macroblock headers (address increment, type,
// quantiser, motion vectors, coded block pattern) with a per-type policy; the
// work of each macroblock goes to the routines the picture installed in the
// instance. The loop keeps the input window (+5384) topped up from the port
// and leaves the port on the next start code.
//
// A slot that holds 0 is skipped, never called: the picture data loop refuses
// a picture whose loop would need one, so this only guards a slot emptied
// from outside.
#include <algorithm>
#include <utility>

#include "sound/movie_player/movie_player_records.h"
#include "sound/pixel_kernels/bit_reader.h"
#include "sound/pixel_kernels/header_codes.h"
#include "sound/video_decoder/header_layer.h"
#include "velra_pch.h"

namespace {

using guest::load_u32;
using guest::r32;
using guest::store_u32;
using velra::game::movie_player::MotionCode;
using velra::game::pixel_kernels::HeaderCode;
using velra::game::pixel_kernels::lookup_header_code;
using velra::game::pixel_kernels::StateBitReader;
using velra::game::video_decoder::consume_window;
using velra::game::video_decoder::kWholeStream;
using velra::game::video_decoder::port_lock;
namespace codes = velra::game::pixel_kernels::header_codes;
using VDI = velra::game::movie_player::VideoDecoderInstance;

// Macroblock type flags (+868).
constexpr uint32_t kIntra = 0x01, kPattern = 0x02, kBackward = 0x04, kForward = 0x08;
constexpr uint32_t kQuant = 0x10, kTypeIncluded = 0x20;

// Address-increment values besides the increments 1..33.
constexpr uint32_t kStuffing = 34, kEscape = 35, kLargestIncrement = 33, kEscapeStep = 33;
constexpr uint32_t kStartCodeBits = 23;  // all zero: a start code (or stuffing before one)
constexpr uint32_t kQuantiserBits = 5;
constexpr int64_t kRefillMargin = 2048;  // bytes left that start a refill

enum class Picture { intra, predicted, bidirectional };

struct SlicePolicy {
  Picture picture;
  HeaderCode increment;
  HeaderCode type;  // P and B: the macroblock_type code
};
constexpr SlicePolicy kIntraSlice{Picture::intra, codes::kIncrementI, {}};
constexpr SlicePolicy kPredictedSlice{Picture::predicted, codes::kIncrementP, codes::kTypeP};
constexpr SlicePolicy kBidirectionalSlice{Picture::bidirectional, codes::kIncrementB,
                                          codes::kTypeB};

// Lengths of the table entries are at most 11 bits; a damaged entry never
// makes a skip longer than the reader can take.
uint32_t code_length(uint32_t length) { return std::min<uint32_t>(length, 32); }

class SliceLoop {
 public:
  SliceLoop(PPCContext& ctx, uint8_t* base, const SlicePolicy& policy)
      : ctx_(ctx),
        base_(base),
        policy_(policy),
        state_(r32(ctx.r3)),
        stream_(r32(ctx.r4)),
        bits_(base, state_) {}

  void run() {
    port_lock(ctx_, base_, stream_, kWholeStream, state_ + VDI::kDataWindow);
    restart(word(VDI::kMbBitOffset));
    for (bool first = true; macroblock(first); first = false) refill();
    // The bytes read so far are used up, a partly read one included.
    consume(bits_.end_address());
    ctx_.r3 = stream_;
    sub_829D7158(ctx_, base_);
  }

 private:
  uint32_t word(uint32_t field) const { return load_u32(base_, state_ + field); }
  int32_t s32(uint32_t field) const { return static_cast<int32_t>(word(field)); }
  void put(uint32_t field, uint32_t value) { store_u32(base_, state_ + field, value); }

  // The reader restarted in the input window: at its first byte, `bit` bits
  // into it. The window's bounds are taken as they now stand.
  void restart(uint32_t bit) {
    bits_ = StateBitReader(base_, state_);
    bits_.start(word(VDI::kDataWindow), bit);
  }
  // The record's reader, after a routine that read bits through it.
  void reload() { bits_ = StateBitReader(base_, state_); }

  // Releases the window's bytes before `end` and gives the rest back.
  void consume(uint32_t end) {
    const int32_t used = std::max<int32_t>(static_cast<int32_t>(end - word(VDI::kDataWindow)), 0);
    consume_window(ctx_, base_, stream_, state_ + VDI::kDataWindow, static_cast<uint32_t>(used));
  }
  // Tops the window up when 2,048 bytes or fewer are left after the byte of
  // the next bit; the reader goes on at the same bit.
  void refill() {
    const uint32_t next = bits_.byte_address();
    const int64_t left =
        int64_t{s32(VDI::kWindowLength)} - static_cast<int32_t>(next - word(VDI::kDataWindow));
    if (left > kRefillMargin) return;
    consume(next);
    port_lock(ctx_, base_, stream_, kWholeStream, state_ + VDI::kDataWindow);
    restart(bits_.position() & 7);
  }

  void call(uint32_t target) {
    if (target == 0) return;
    ctx_.r3 = state_;
    guest::call_indirect(ctx_, base_, target);
  }
  void call_slot(uint32_t slot) { call(word(slot)); }
  void reset_vectors(uint32_t direction) {
    ctx_.r3 = state_ + direction;
    sub_82A73E10(ctx_, base_);
  }
  void reset_dc() {
    ctx_.r3 = state_;
    sub_82A73E28(ctx_, base_);
  }
  // Both components of one direction's vector; false when either code is
  // invalid (the second is decoded all the same).
  bool decode_vectors(uint32_t direction) {
    bits_.store(base_, state_);
    const uint32_t motion = state_ + direction;
    bool valid = true;
    for (const auto& [vector, predictor] :
         {std::pair{MotionCode::kVectorH, MotionCode::kPredictorH},
          std::pair{MotionCode::kVectorV, MotionCode::kPredictorV}}) {
      ctx_.r3 = state_;
      ctx_.r4 = motion;
      ctx_.r5 = motion + vector;
      ctx_.r6 = motion + predictor;
      sub_82A73E40(ctx_, base_);
      valid = valid && r32(ctx_.r3) == 0;
    }
    reload();
    return valid;
  }

  // The address increment after stuffing and escapes (each escape adds 33 to
  // +852 at once); 0 for no valid code.
  uint32_t read_increment() {
    for (;;) {
      const uint32_t entry = lookup_header_code(base_, bits_, policy_.increment);
      const uint32_t value = entry >> 4 & 63, length = entry & 15;
      if ((value == kStuffing || value == kEscape) && length != 0) {
        bits_.skip(length);
        if (value == kEscape) put(VDI::kFillEnd, word(VDI::kFillEnd) + kEscapeStep);
        continue;
      }
      if (value == 0 || value > kLargestIncrement) return 0;
      bits_.skip(length);
      // The type field: the entry sign-extended, shifted right logically.
      put(VDI::kMacroblockFlags, static_cast<uint32_t>(int32_t{static_cast<int16_t>(entry)}) >> 10);
      return value;
    }
  }

  // Moves the row and column on by delta macroblocks.
  void advance_position(uint32_t delta) {
    int64_t column = int64_t{s32(VDI::kSliceStart)} + delta, row = s32(VDI::kSliceRow);
    const int32_t width = s32(VDI::kMbWidth);
    if (width > 0 && column >= width) {
      row += column / width;
      column %= width;
    }
    put(VDI::kSliceRow, static_cast<uint32_t>(row));
    put(VDI::kSliceStart, static_cast<uint32_t>(column));
  }

  // One macroblock; false when the slice ends.
  bool macroblock(bool first) {
    if (bits_.peek(kStartCodeBits) == 0) return false;
    const uint32_t old = word(VDI::kFillEnd);
    const uint32_t increment = read_increment();
    if (increment == 0) return false;
    const uint32_t address = word(VDI::kFillEnd) + increment;
    put(VDI::kFillEnd, address);
    if (static_cast<int32_t>(address) > s32(VDI::kLastMacroblock)) return false;
    const uint32_t delta = address - old;
    advance_position(delta);
    const int64_t expected = int64_t{s32(VDI::kLastDecoded)} + 1;
    const bool intra_picture = policy_.picture == Picture::intra;

    if (!intra_picture) {
      // Skipped macroblocks between two of this slice; a run before the
      // first one is a gap.
      if (!first && delta > 1) {
        ctx_.r4 = delta;
        call_slot(VDI::kSkippedRoutine);
        if (policy_.picture == Picture::predicted) reset_vectors(VDI::kForwardMotion);
        reset_dc();
      } else if (static_cast<int32_t>(address) > expected) {
        call_slot(VDI::kEndRoutine);
      }
      if ((word(VDI::kMacroblockFlags) & kTypeIncluded) == 0) {
        const uint32_t entry = lookup_header_code(base_, bits_, policy_.type);
        put(VDI::kMacroblockFlags,
            static_cast<uint32_t>(int32_t{static_cast<int16_t>(entry)}) >> 8);
        bits_.skip(code_length(entry & 0xFF));
      }
    }
    const uint32_t flags = word(VDI::kMacroblockFlags);
    if ((flags & kQuant) != 0) put(VDI::kQuantiserScale, bits_.read(kQuantiserBits));

    if (intra_picture) {
      bits_.store(base_, state_);
      if (static_cast<int32_t>(address) != expected) call_slot(VDI::kEndRoutine);
      call_slot(VDI::kKernelPairA);
      call_slot(VDI::kRoutineB);
    } else if (!predicted_macroblock(flags)) {
      return false;
    }

    if (word(VDI::kStopRequest) != 0) return false;
    put(VDI::kLastDecoded, word(VDI::kFillEnd));
    const uint32_t countdown = word(VDI::kCallbackCountdown) - 1;
    put(VDI::kCallbackCountdown, countdown);
    if (static_cast<int32_t>(countdown) < 1) {
      put(VDI::kCallbackCountdown, word(VDI::kOutputA));
      if (const uint32_t callback = word(VDI::kOutputB); callback != 0) {
        ctx_.r3 = word(VDI::kOutputC);
        guest::call_indirect(ctx_, base_, callback);
      }
    }
    reload();
    return true;
  }

  // The vectors, pattern and work of a macroblock of a P or B picture; false
  // when a motion code ends the slice.
  bool predicted_macroblock(uint32_t flags) {
    const bool bidirectional = policy_.picture == Picture::bidirectional;
    if ((flags & kForward) != 0) {
      if (!decode_vectors(VDI::kForwardMotion)) return false;
    } else if (!bidirectional) {
      reset_vectors(VDI::kForwardMotion);
    }
    if (bidirectional && (flags & kBackward) != 0 && !decode_vectors(VDI::kBackwardMotion)) {
      return false;
    }
    uint32_t pattern = 0;
    if ((flags & kPattern) != 0) {
      const uint32_t entry = lookup_header_code(base_, bits_, codes::kCodedBlockPattern);
      pattern = (entry & 0xFFF0) << 16;
      bits_.skip(code_length(entry & 0xFF));
    }
    put(VDI::kCodedBlockPattern, pattern);
    bits_.store(base_, state_);

    if ((flags & kIntra) != 0) {
      call_slot(VDI::kKernelPairA);
      call_slot(VDI::kRoutineB);
      if (bidirectional) {
        reset_vectors(VDI::kForwardMotion);
        reset_vectors(VDI::kBackwardMotion);
      }
      return true;
    }
    // Prediction slots 0..3 at +752: (forward << 1) | backward. A B picture
    // keeps the one it uses in slot 0, which its skipped macroblocks repeat.
    if (bidirectional) {
      const uint32_t predict = word(VDI::kRoutineDCopy + 4 * ((flags >> 2) & 3));
      put(VDI::kRoutineDCopy, predict);
      if (word(VDI::kCodedBlockPattern) != 0) call_slot(VDI::kKernelPairB);
      call(predict);
    } else {
      if (word(VDI::kCodedBlockPattern) != 0) call_slot(VDI::kKernelPairB);
      call_slot(VDI::kRoutineD);  // forward; zero vectors without motion forward
    }
    reset_dc();
    return true;
  }

  PPCContext& ctx_;
  uint8_t* base_;
  const SlicePolicy& policy_;
  const uint32_t state_, stream_;
  StateBitReader bits_;
};

}  // namespace

// Each loop: r3 = decoder instance, r4 = stream port; r3 = the class of the
// start code the port is left on (0 when the data ended first).

// Macroblocks of one slice of an I picture.
PPC_FUNC_IMPL(__imp__sub_82A73A00) { SliceLoop(ctx, base, kIntraSlice).run(); }
// Macroblocks of one slice of a P picture.
PPC_FUNC_IMPL(__imp__sub_82A74630) { SliceLoop(ctx, base, kPredictedSlice).run(); }
// Macroblocks of one slice of a B picture.
PPC_FUNC_IMPL(__imp__sub_82A73FD8) { SliceLoop(ctx, base, kBidirectionalSlice).run(); }
