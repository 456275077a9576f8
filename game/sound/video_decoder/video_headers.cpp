// The header parsers of a video decoder instance: sequence header (sizes,
// rates and the two quantiser matrices), group of pictures (time code and
// flags) and picture header (number, type, display-order key, motion codes
// and the per-picture routines), with the start-code peek, the MPEG-1/MPEG-2
// decision and the matrix defaults they use. Each parser locks a window at
// its start code, reads the header's bits inside that window and releases
// exactly the header's bytes; a header that runs past the window is left in
// the port whole (nothing stored) and answers -3, so that a later call reads
// it once its bytes are there.
#include <algorithm>

#include "sound/movie_player/video_component_calls.h"
#include "sound/video_decoder/header_layer.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::video_decoder;
using guest::load_u32;
using guest::r32;
using guest::store_u32;
using velra::game::movie_player::MotionCode;
using velra::game::movie_player::video::call;
using velra::game::movie_player::video::call_s32;
using VDI = VideoDecoderInstance;
using Info = VideoPictureInfo;
using SC = StartCodeClass;

constexpr uint32_t info(uint32_t instance, uint32_t field) {
  return instance + VDI::kPictureInfo + field;
}

// Locks the parser's window at instance +5384 and answers a reader over it.
GuestBits lock_header(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t port) {
  const uint32_t window = instance + VDI::kDataWindow;
  port_lock(ctx, base, port, kWholeStream, window);
  return header_bits(base, load_u32(base, window),
                     static_cast<int32_t>(load_u32(base, window + 4)));
}

void give_back_header(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t port) {
  port_give_back(ctx, base, port, instance + VDI::kDataWindow);
  ctx.r3 = guest::sign_extend(kHeaderPastWindow);
}

// Clears the picture counts and the display-order key: a sequence or group
// header starts the count of pictures again.
void restart_picture_order(uint8_t* base, uint32_t instance) {
  store_u32(base, instance + VDI::kReferenceCount, 0);
  store_u32(base, instance + VDI::kOtherCount, 0);
  store_u32(base, info(instance, Info::kDisplayKey), 0);
}

void add_one(uint8_t* base, uint32_t address) {
  store_u32(base, address, load_u32(base, address) + 1);
}

// ---- Sequence header ----------------------------------------------------------

struct Matrix {
  bool loaded = false;
  uint8_t values[kMatrixEntries] = {};  // in stream order
};

void read_matrix(GuestBits& bits, Matrix& m) {
  m.loaded = bits.read(1) != 0;
  if (!m.loaded) return;
  for (uint8_t& v : m.values) v = static_cast<uint8_t>(bits.read(8));
}

// Stores a loaded matrix: value i times the scale at raster position scan[i].
void store_matrix(uint8_t* base, uint32_t instance, uint32_t at, const Matrix& m) {
  const uint32_t scan = load_u32(base, instance + VDI::kScanTable);
  const float scale = guest::load_f32(base, kMatrixScale);
  for (uint32_t i = 0; i < kMatrixEntries; ++i) {
    const uint32_t position = guest::load_u8(base, scan + i) & (kMatrixEntries - 1);
    guest::store_f32(base, at + 4 * position, static_cast<float>(m.values[i]) * scale);
  }
}

void parse_sequence_header(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t port) {
  GuestBits bits = lock_header(ctx, base, instance, port);
  const uint32_t horizontal = bits.read(12), vertical = bits.read(12);
  const uint32_t aspect = bits.read(4), rate = bits.read(4);
  const uint32_t bit_rate = bits.read(18);
  bits.skip(1);  // marker
  const uint32_t vbv = bits.read(10), constrained = bits.read(1);
  Matrix intra, non_intra;
  read_matrix(bits, intra);
  read_matrix(bits, non_intra);
  if (bits.overrun()) return give_back_header(ctx, base, instance, port);

  store_u32(base, instance + VDI::kHeaderLevel, 1);
  store_u32(base, instance + VDI::kTagValues, 0);
  store_u32(base, instance + VDI::kUserDataOption, 0);
  call(ctx, base, sub_829D6968, {instance});
  add_one(base, info(instance, Info::kSequenceCount));
  restart_picture_order(base, instance);

  store_u32(base, info(instance, Info::kHorizontalSize), horizontal);
  store_u32(base, info(instance, Info::kVerticalSize), vertical);
  store_u32(base, instance + VDI::kPelAspectRatio, aspect);
  store_u32(base, info(instance, Info::kPictureRate), rate);
  store_u32(base, instance + VDI::kBitRate, bit_rate);
  store_u32(base, instance + VDI::kVbvBufferSize, vbv);
  store_u32(base, instance + VDI::kConstrained, constrained);
  if (intra.loaded) {
    store_matrix(base, instance, instance + VDI::kIntraMatrix, intra);
  } else {
    call(ctx, base, sub_829D6980, {instance});
  }
  if (non_intra.loaded) {
    store_matrix(base, instance, instance + VDI::kNonIntraMatrix, non_intra);
  } else {
    call(ctx, base, sub_829D6998, {instance});
  }
  const int32_t width = static_cast<int32_t>((horizontal + 15) >> 4);
  const int32_t height = static_cast<int32_t>((vertical + 15) >> 4);
  store_u32(base, info(instance, Info::kWidthMacroblocks), uint32_t(width));
  store_u32(base, info(instance, Info::kHeightMacroblocks), uint32_t(height));
  store_u32(base, instance + VDI::kLastMacroblock, uint32_t(width * height - 1));
  store_u32(base, info(instance, Info::kBitRate), bit_rate);
  store_u32(base, info(instance, Info::kVbvBufferSize), vbv);
  guest::store_u8(base, info(instance, Info::kPelAspectRatio), static_cast<uint8_t>(aspect));
  guest::store_u8(base, info(instance, Info::kConstrained), static_cast<uint8_t>(constrained));

  consume_window(ctx, base, port, instance + VDI::kDataWindow, bits.bytes_used());
  ctx.r3 = 0;
}

// ---- Group of pictures ----------------------------------------------------------

void parse_group(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t port) {
  GuestBits bits = lock_header(ctx, base, instance, port);
  const uint32_t drop = bits.read(1), hours = bits.read(5), minutes = bits.read(6);
  bits.skip(1);  // marker
  const uint32_t seconds = bits.read(6), pictures = bits.read(6);
  const uint32_t closed = bits.read(1), broken = bits.read(1);
  if (bits.overrun()) return give_back_header(ctx, base, instance, port);

  store_u32(base, instance + VDI::kHeaderLevel, 2);
  add_one(base, info(instance, Info::kGroupCount));
  restart_picture_order(base, instance);
  store_u32(base, info(instance, Info::kDropFrame), drop);
  store_u32(base, info(instance, Info::kHours), hours);
  store_u32(base, info(instance, Info::kMinutes), minutes);
  store_u32(base, info(instance, Info::kSeconds), seconds);
  store_u32(base, info(instance, Info::kPictures), pictures);
  store_u32(base, instance + VDI::kClosedGop, closed);
  store_u32(base, instance + VDI::kBrokenLink, broken);
  consume_window(ctx, base, port, instance + VDI::kDataWindow, bits.bytes_used());
  ctx.r3 = 0;
}

// ---- Picture header -------------------------------------------------------------

constexpr uint32_t kTypeI = 1, kTypeP = 2, kTypeB = 3, kTypeD = 4;

struct Motion {
  uint32_t full_pel = 0;
  uint32_t f_code = 0;
};

Motion read_motion(GuestBits& bits) {
  Motion m;
  m.full_pel = bits.read(1);
  m.f_code = bits.read(3);
  return m;
}

void store_motion(uint8_t* base, uint32_t at, const Motion& m) {
  store_u32(base, at + MotionCode::kFullPel, m.full_pel);
  store_u32(base, at + MotionCode::kRSize, m.f_code - 1);
  store_u32(base, at + MotionCode::kShift, 28 - m.f_code);
  store_u32(base, at + MotionCode::kFactor, m.f_code != 0 ? 1u << (m.f_code - 1) : 0);
}

// The display-order key: reference pictures count n << 16, every other
// picture (n - 1) << 16 | its number after the last reference.
uint32_t next_display_key(uint8_t* base, uint32_t instance, uint32_t type) {
  const uint32_t references = instance + VDI::kReferenceCount;
  const uint32_t others = instance + VDI::kOtherCount;
  if (type == kTypeI || type == kTypeP) {
    store_u32(base, others, 0);
    add_one(base, references);
    return load_u32(base, references) << 16;
  }
  const uint32_t key = (load_u32(base, references) - 1) << 16 | (load_u32(base, others) + 1);
  add_one(base, others);
  return key;
}

constexpr uint32_t kRoutineWords[] = {VDI::kSliceRoutine, VDI::kSkippedRoutine, VDI::kRoutineB,
                                      VDI::kRoutineDCopy, VDI::kRoutineC,       VDI::kRoutineD,
                                      VDI::kRoutineE};

// The per-picture routines of the type from the dispatch tables.
void select_routines(uint8_t* base, uint32_t instance, uint32_t type, uint32_t rows) {
  const uint32_t group = load_u32(base, instance + VDI::kDispatchGroup) == 3 ? 0 : 1;
  const uint32_t entry = 5 * group + type;
  const auto word = [&](uint32_t table, uint32_t index) {
    return load_u32(base, table + 4 * index);
  };
  store_u32(base, instance + VDI::kSliceRoutine, word(kPictureTypeWords, type));
  store_u32(base, instance + VDI::kSkippedRoutine, word(kDispatchA, entry));
  store_u32(base, instance + VDI::kRoutineB, word(kDispatchB, entry + 10 * rows));
  store_u32(base, instance + VDI::kRoutineC, word(kDispatchC, entry));
  const uint32_t d = word(kDispatchD, entry);
  store_u32(base, instance + VDI::kRoutineD, d);
  store_u32(base, instance + VDI::kRoutineDCopy, d);
  store_u32(base, instance + VDI::kRoutineE, word(kDispatchE, entry));
}

void parse_picture_header(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t port) {
  store_u32(base, instance + VDI::kHeaderLevel, 3);
  GuestBits bits = lock_header(ctx, base, instance, port);
  const int32_t length = static_cast<int32_t>(load_u32(base, instance + VDI::kDataWindow + 4));
  const uint32_t temporal = bits.read(10), type = bits.read(3), vbv_delay = bits.read(16);
  Motion forward, backward;
  if (type == kTypeP || type == kTypeB) forward = read_motion(bits);
  if (type == kTypeB) backward = read_motion(bits);
  // extra_bit_picture 1: eight bits of extra information follow.
  while (bits.read(1) != 0) {
    bits.skip(8);
    if (bits.overrun() || int64_t{bits.bytes_used()} >= length) {
      return give_back_header(ctx, base, instance, port);
    }
  }
  if (bits.overrun()) return give_back_header(ctx, base, instance, port);

  store_u32(base, info(instance, Info::kTemporalReference), temporal);
  store_u32(base, info(instance, Info::kCodingType), type);
  store_u32(base, instance + VDI::kVbvDelay, vbv_delay);
  // Forbidden and reserved types, and an output row pair other than 0 or 1,
  // have no entry in the dispatch tables: the picture gets no routines.
  const uint32_t rows = load_u32(base, instance + VDI::kOutputRows);
  const bool known = type >= kTypeI && type <= kTypeD && rows <= 1;
  if (known) {
    store_u32(base, info(instance, Info::kDisplayKey), next_display_key(base, instance, type));
    if (type == kTypeP || type == kTypeB)
      store_motion(base, instance + VDI::kForwardMotion, forward);
    if (type == kTypeB) store_motion(base, instance + VDI::kBackwardMotion, backward);
    select_routines(base, instance, type, rows);
  } else {
    for (const uint32_t w : kRoutineWords) store_u32(base, instance + w, 0);
  }
  consume_window(ctx, base, port, instance + VDI::kDataWindow, bits.bytes_used());
  ctx.r3 = known ? 0 : guest::sign_extend(kPictureRefused);
}

}  // namespace

// Sequence header (instance r3, port r4 on the sequence_header_code): sizes,
// aspect, rates, buffer size and the flag; the matrices loaded (scaled, at
// their scan positions) or defaulted; the size in macroblocks. Answers 0, or
// -3 with the header left in the port when it runs past the window.
PPC_FUNC_IMPL(__imp__sub_829D7330) { parse_sequence_header(ctx, base, r32(ctx.r3), r32(ctx.r4)); }

// Group of pictures (instance r3, port r4 on the group_start_code): time
// code, closed_gop and broken_link; restarts the picture counts. Answers 0,
// or -3 with the header left in the port when it holds fewer than 8 bytes.
PPC_FUNC_IMPL(__imp__sub_829D69B8) { parse_group(ctx, base, r32(ctx.r3), r32(ctx.r4)); }

// Picture header (instance r3, port r4 on the picture_start_code): number,
// type, vbv_delay, display-order key, motion codes of P and B pictures and
// the routines of its type. Answers 0; -1 for a type without routines (none
// selected, not counted); -3 with the header left in the port when its extra
// information reaches the window end.
PPC_FUNC_IMPL(__imp__sub_829D6B98) { parse_picture_header(ctx, base, r32(ctx.r3), r32(ctx.r4)); }

// Start-code peek (port r3, MemRegion r4): locks a window into r4 and gives
// it back; answers the class of its first four bytes, 0 when it holds three
// or fewer.
PPC_FUNC_IMPL(__imp__sub_829D6830) {
  const uint32_t port = r32(ctx.r3), region = r32(ctx.r4);
  port_lock(ctx, base, port, kWholeStream, region);
  port_give_back(ctx, base, port, region);
  const int32_t length = static_cast<int32_t>(load_u32(base, region + 4));
  ctx.r3 = length > 3 ? call(ctx, base, sub_829D87C0, {load_u32(base, region)}) : 0;
}

// Stream kind (instance r3, MemRegion r4), decided once: a sequence header
// followed by an extension start code makes the stream MPEG-2 (2), by any
// other start code MPEG-1 (1). Answers +888, 0 while undecided.
PPC_FUNC_IMPL(__imp__sub_829D68C0) {
  const uint32_t instance = r32(ctx.r3), region = r32(ctx.r4);
  const uint32_t kind = instance + VDI::kStreamKind;
  if (load_u32(base, kind) == 0) {
    const uint32_t address = load_u32(base, region);
    const uint32_t length = static_cast<uint32_t>(
        std::max<int32_t>(0, static_cast<int32_t>(load_u32(base, region + 4))));
    const uint32_t sequence = find_start_code_forward(base, address, length, SC::kSequenceHeader);
    if (sequence != 0) {
      const uint32_t from = sequence + 4;
      const uint32_t next =
          find_start_code_forward(base, from, address + length - from, 0xFFFFFFFF);
      const uint32_t cls = next != 0 ? r32(call(ctx, base, sub_829D87C0, {next})) : 0;
      if ((cls & SC::kExtension) != 0) {
        store_u32(base, kind, 2);
      } else if (cls != 0) {
        store_u32(base, kind, 1);
      }
    }
  }
  ctx.r3 = load_u32(base, kind);
}

// Scan table (instance r3): +44 = the library's scan order table.
PPC_FUNC_IMPL(__imp__sub_829D6968) {
  store_u32(base, r32(ctx.r3) + VDI::kScanTable, load_u32(base, kScanTableWord));
}

// Default intra matrix (instance r3): the library's 64-float table copied to
// +3328.
PPC_FUNC_IMPL(__imp__sub_829D6980) {
  const uint32_t instance = r32(ctx.r3);
  call(ctx, base, sub_829DDA58,
       {instance + VDI::kIntraMatrix, load_u32(base, kIntraDefaultWord), kMatrixEntries});
}

// Default non-intra matrix (instance r3): 64 entries of 1.0 at +3584.
PPC_FUNC_IMPL(__imp__sub_829D6998) {
  const uint32_t matrix = r32(ctx.r3) + VDI::kNonIntraMatrix;
  for (uint32_t i = 0; i < kMatrixEntries; ++i) guest::store_f32(base, matrix + 4 * i, 1.0f);
}
