// Entry routines through which the movie player reaches one video decoder
// instance: decode the slices of one picture, resynchronise on the next
// picture-level start code, ask a running decode to stop, and the interface
// check the library set-up runs. Each checks its decoder first and reports
// its own code on the default record when the check fails.
#include "sound/movie_player/movie_player_records.h"
#include "sound/video_decoder/decoder_calls.h"
#include "sound/video_decoder/error_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::video_decoder;
using guest::load_u32;
using guest::r32;
using guest::store_u32;
using VDI = velra::game::movie_player::VideoDecoderInstance;

constexpr uint32_t kMpeg2 = 2;
// Start-code classes that end a resynchronisation: picture, group of
// pictures, sequence header, sequence end.
constexpr uint32_t kPictureLevelClasses = 0xCC;
constexpr uint32_t kStartCodeBytes = 4;

// Picture request fields the decode entry writes back or reads.
constexpr uint32_t kRequestInfoArea = 52;  // receives the 128-byte sequence information
constexpr uint32_t kRequestResyncIncrease = 56;
constexpr uint32_t kRequestSecondIncrease = 60;

// The library's version text and the two layout sizes a caller must agree on.
constexpr uint32_t kLibraryVersionText = 0x8204C728;
constexpr uint32_t kInterfaceRecordSize = 5524;
constexpr uint32_t kInterfaceInfoSize = 128;

void on_decoder(PPCContext& ctx, uint8_t* base, PPCFunc* routine, uint32_t decoder) {
  ctx.r3 = decoder;
  routine(ctx, base);
}

// True when the line pitches of the planes laid out for the decoder's
// picture take its whole width (rounded up to macroblocks): with narrower
// pitches the rows of a picture would overlap and its last ones would run
// past the planes the caller gave.
bool planes_hold_width(const uint8_t* base, uint32_t decoder) {
  const uint64_t width = (uint64_t{load_u32(base, decoder + VDI::kHorizontalSize)} + 15) / 16 * 16;
  return guest::load_u16(base, decoder + VDI::kLumaPitch) >= width &&
         guest::load_u16(base, decoder + VDI::kChromaPitch) >= width / 2;
}

}  // namespace

// Decodes the slices of one picture: r3 = decoder, r4 = stream port, r5 =
// picture request (64 bytes, copied to +624). Sets up the picture's planes,
// predictions and tables, runs the picture data loop and hands back the
// sequence information (to the area the request's +52 names) and the
// increases of the counters +616 and +620 (request +56, +60, as differences,
// so a wrapped counter still gives the right count). r3 = the loop's result,
// -1 for an MPEG-2 stream (nothing else is done) or for offered planes whose
// pitches are narrower than the picture (nothing is decoded into them),
// 0xFF030209 for a bad decoder.
PPC_FUNC_IMPL(__imp__sub_829D95E0) {
  const uint32_t decoder = r32(ctx.r3), port = r32(ctx.r4), request = r32(ctx.r5);
  if (!decoder_valid(ctx, base, decoder)) {
    ctx.r3 = report_decoder_error(ctx, base, 0, kErrDecodeDecoder);
    return;
  }
  if (load_u32(base, decoder + VDI::kStreamKind) == kMpeg2) {
    ctx.r3 = decoder;
    ctx.r4 = port;
    ctx.r5 = request;
    sub_829DBC78(ctx, base);
    return;
  }
  guest::copy_guest(base, decoder + VDI::kPictureRequest, request, VDI::kPictureRequestSize);
  const uint32_t resync_before = load_u32(base, decoder + VDI::kFirstCount);
  const uint32_t second_before = load_u32(base, decoder + VDI::kSecondCount);
  on_decoder(ctx, base, sub_829DDFB8, decoder);
  if (!planes_hold_width(base, decoder)) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  on_decoder(ctx, base, sub_829DE8F8, decoder);
  on_decoder(ctx, base, sub_829DE940, decoder);
  on_decoder(ctx, base, sub_829DE3A0, decoder);
  on_decoder(ctx, base, sub_829DE760, decoder);
  ctx.r3 = decoder;
  ctx.r4 = port;
  sub_829DDD78(ctx, base);
  const uint64_t result = ctx.r3;
  on_decoder(ctx, base, sub_829DEB28, decoder);
  // A request without an information area (0 is no guest address) gets none.
  const uint32_t info_area = load_u32(base, request + kRequestInfoArea);
  if (info_area != 0) {
    guest::copy_guest(base, info_area, decoder + VDI::kPictureInfo, VDI::kPictureInfoSize);
  }
  store_u32(base, request + kRequestResyncIncrease,
            load_u32(base, decoder + VDI::kFirstCount) - resync_before);
  store_u32(base, request + kRequestSecondIncrease,
            load_u32(base, decoder + VDI::kSecondCount) - second_before);
  ctx.r3 = result;
}

// Resynchronises the decoder r3 on the stream port r4: skips start codes
// until one of class picture, group of pictures, sequence header or sequence
// end stands at the port. r3 = 0 when found, 0xFF030305 when the data ran out
// first (both reported on the decoder's record: 0 only clears its last
// code), 0xFF03020A for a bad decoder.
PPC_FUNC_IMPL(__imp__sub_829D96D0) {
  const uint32_t decoder = r32(ctx.r3), port = r32(ctx.r4);
  if (!decoder_valid(ctx, base, decoder)) {
    ctx.r3 = report_decoder_error(ctx, base, 0, kErrResyncDecoder);
    return;
  }
  uint32_t result = kErrResyncNoStart;
  for (;;) {
    ctx.r3 = port;
    sub_829D7158(ctx, base);
    const uint32_t start_class = r32(ctx.r3);
    if (start_class == 0) break;
    if ((start_class & kPictureLevelClasses) != 0) {
      result = 0;
      break;
    }
    // Every pass drops four bytes or ends, so the walk always ends.
    ctx.r3 = port;
    ctx.r4 = 1;
    ctx.r5 = kStartCodeBytes;
    sub_829D72C0(ctx, base);
    if (r32(ctx.r3) != kStartCodeBytes) break;
  }
  ctx.r3 = report_decoder_error(ctx, base, decoder, result);
}

// Asks a decode of the decoder r3 to stop at its next step (+5520 := 1; a
// plain store, read between slices by the decoding thread). r3 = 0, or
// 0xFF030211 for a bad decoder.
PPC_FUNC_IMPL(__imp__sub_829D9780) {
  const uint32_t decoder = r32(ctx.r3);
  if (!decoder_valid(ctx, base, decoder)) {
    ctx.r3 = report_decoder_error(ctx, base, 0, kErrStopDecoder);
    return;
  }
  store_u32(base, decoder + VDI::kStopRequest, 1);
  if (load_u32(base, decoder + VDI::kStreamKind) == kMpeg2) {
    on_decoder(ctx, base, sub_829DEB28, decoder);
  }
  ctx.r3 = 0;
}

// Decode of an MPEG-2 stream, which this decoder refuses: r3 = -1, nothing
// done.
PPC_FUNC_IMPL(__imp__sub_829DBC78) { ctx.r3 = guest::sign_extend(-1); }

// Interface check: r3 = 0 when the text at r3 equals the library's version
// text (up to and including its terminating zero), r4 is 5524 and r5 is 128
// (the size of the sequence information); else -1.
PPC_FUNC_IMPL(__imp__sub_829DBC80) {
  const uint32_t text = r32(ctx.r3);
  bool same = r32(ctx.r4) == kInterfaceRecordSize && r32(ctx.r5) == kInterfaceInfoSize;
  for (uint32_t i = 0; same; ++i) {
    const uint8_t c = guest::load_u8(base, kLibraryVersionText + i);
    same = guest::load_u8(base, text + i) == c;
    if (c == 0) break;
  }
  ctx.r3 = guest::sign_extend(same ? 0 : -1);
}
