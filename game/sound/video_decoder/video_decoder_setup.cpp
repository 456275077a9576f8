// The video decoder library's set-up: it lays the decoder instances and the
// two shared work areas out in the block the movie side hands over, checks
// that the library and its callers agree on the version and the layout,
// fills the decode dispatch tables, has every code, scan, matrix and kernel
// table built, builds the clip table and marks every instance free. It runs
// once, before any instance is created, and takes no lock.
#include "sound/movie_player/instance_check.h"
#include "sound/video_decoder/video_decoder_library_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::video_decoder;
using guest::r32;
using velra::game::movie_player::call_routine;
using Lib = VideoDecoderLibrary;

// The library's default settings, copied into the library record at set-up
// and into every instance at construction: setting 6 = 3 (frame pictures),
// the others 0 (running out of data answers -2, the first intra output row,
// mode word 0).
constexpr int32_t kDefaultSettings[kSettingCount] = {0, 0, 0, 0, 0, 0, 3, 0,
                                                     0, 0, 0, 0, 0, 0, 0, 0};

// The dispatch entries the set-up fills (word index in the 60 words, routine);
// all others stay 0. B at word 0, D at 20, C at 30, A at 40, E at 50.
struct DispatchEntry {
  uint32_t index, routine;
};
constexpr DispatchEntry kDispatchEntries[] = {
    {1, 0x82A74C10},  {2, 0x82A74C10},  {3, 0x82A74C10},  {4, 0x82A74C10},   // B[1..4]
    {11, 0x82A74C10}, {12, 0x82A74C10}, {13, 0x82A74C10}, {14, 0x82A74C10},  // B[11..14]
    {22, 0x82A75020}, {23, 0x82A75020},                                      // D[2], D[3]
    {33, 0x82A75148},                                                        // C[3]
    {41, 0x82A74E30}, {42, 0x82A74E30}, {43, 0x82A74F58},                    // A[1..3]
    {53, 0x82A75270},                                                        // E[3]
};

uint32_t library_u32(const uint8_t* base, uint32_t offset) {
  return guest::load_u32(base, decoder_library_word(offset));
}

void empty_hook(PPCContext& ctx, uint8_t* base) { sub_829DEB28(ctx, base); }

}  // namespace

// Library set-up for r3 instances in the block r4 (at least (r3 + 1) x 8,192
// + 127 bytes): 0, or 0xFF03FF05 when the compatibility check fails, nothing
// else being set up then.
PPC_FUNC_IMPL(__imp__sub_829D6490) {
  const uint32_t count = r32(ctx.r3), block = r32(ctx.r4);
  guest::store_u32(base, kLibraryTextWord, kLibraryText);
  sub_829D5DB0(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = kErrLibraryRefused;
    return;
  }
  call_routine(ctx, base, sub_829D6240, count, block);
  sub_829D9820(ctx, base);
  sub_829D6680(ctx, base);
  const uint32_t area_b = library_u32(base, Lib::kAreaB);
  empty_hook(ctx, base);
  empty_hook(ctx, base);
  call_routine(ctx, base, sub_829DDA00, area_b + DecoderWorkArea::kFastTables, area_b);
  call_routine(ctx, base, sub_829DE868, area_b);
  sub_829DE118(ctx, base);
  call_routine(ctx, base, sub_829DE370, area_b);
  call_routine(ctx, base, sub_829D6158, area_b + DecoderWorkArea::kClipCopy);
  sub_829D5E98(ctx, base);
  ctx.r3 = 0;
}

// Compatibility check: 0 when the library's version text and the two layout
// sizes (5,524 and 128) pass the interface check; else 0xFF03FF07 is reported
// on the default record and answered.
PPC_FUNC_IMPL(__imp__sub_829D5DB0) {
  if (call_routine(ctx, base, sub_829DBC80, kVersionText, kDecodeStateSize, kPictureInfoSize) ==
      0) {
    ctx.r3 = 0;
    return;
  }
  call_routine(ctx, base, sub_829D9830, 0, kErrLibraryMismatch);
  ctx.r3 = kErrLibraryMismatch;
}

// Memory layout for r3 instances in the block r4: the start is the block
// aligned up to 128; (r3 + 1) x 2,048 words from it are zeroed; the default
// settings go to the library record, then area A (after the instances), area
// B (after area A), the count and the first instance.
PPC_FUNC_IMPL(__imp__sub_829D6240) {
  const uint32_t count = r32(ctx.r3), block = r32(ctx.r4);
  const uint32_t start = (block + (kBlockAlignment - 1)) & ~(kBlockAlignment - 1);
  call_routine(ctx, base, sub_829D33D0, start, 0, (count + 1) * (kBytesPerInstanceSlot / 4));
  for (uint32_t k = 0; k < kSettingCount; ++k) {
    guest::store_u32(base, decoder_library_word(Lib::kDefaults + 4 * k),
                     static_cast<uint32_t>(kDefaultSettings[k]));
  }
  const uint32_t area_a = start + count * VideoDecoderInstance::kSize;
  guest::store_u32(base, decoder_library_word(Lib::kAreaA), area_a);
  guest::store_u32(base, decoder_library_word(Lib::kAreaB), area_a + kAreaASize);
  guest::store_u32(base, decoder_library_word(Lib::kInstanceCount), count);
  guest::store_u32(base, decoder_library_word(Lib::kInstances), start);
}

// Decode dispatch tables: the 60 words zeroed, then the entries the picture
// header may select filled with the macroblock routines.
PPC_FUNC_IMPL(__imp__sub_829D6680) {
  guest::fill_guest(base, kDispatchTables, 0, 4 * kDispatchWords);
  for (const DispatchEntry& e : kDispatchEntries) {
    guest::store_u32(base, kDispatchTables + 4 * e.index, e.routine);
  }
}

// Builds the clip table at 0x82E918C8: 384 bytes of 0, the bytes 0..255, 384
// bytes of 255.
PPC_FUNC_IMPL(__imp__sub_829D5E28) {
  guest::fill_guest(base, kClipTable, 0, kClipLow);
  for (uint32_t v = 0; v < 256; ++v) guest::store_u8(base, kClipTable + kClipLow + v, v);
  guest::fill_guest(base, kClipTable + kClipLow + 256, 255, kClipTableSize - kClipLow - 256);
}

// Builds the clip table and, when r3 is not 0, copies it to r3 and makes the
// copy's centre the active one; otherwise the table's own centre is.
PPC_FUNC_IMPL(__imp__sub_829D6158) {
  const uint32_t copy = r32(ctx.r3);
  sub_829D5E28(ctx, base);
  uint32_t centre = kClipTable + kClipLow;
  if (copy != 0) {
    guest::copy_guest(base, copy, kClipTable, kClipTableSize);
    centre = copy + kClipLow;
  }
  guest::store_u32(base, kClipCentre, centre);
}

// Marks every instance of the library free (state 1).
PPC_FUNC_IMPL(__imp__sub_829D5E98) {
  const auto count = static_cast<int32_t>(library_u32(base, Lib::kInstanceCount));
  const uint32_t first = library_u32(base, Lib::kInstances);
  for (int32_t k = 0; k < count; ++k) {
    guest::store_u32(base,
                     first + VideoDecoderInstance::kSize * static_cast<uint32_t>(k) +
                         VideoDecoderInstance::kState,
                     kInstanceFree);
  }
}

// Library tick: the empty hook three times; no effect.
PPC_FUNC_IMPL(__imp__sub_829D62B0) {
  empty_hook(ctx, base);
  empty_hook(ctx, base);
  empty_hook(ctx, base);
}
