// Error callback records of the video decoder instances and the program
// stream parser handles (12 bytes: function, user word, last code), the
// default record decoder routines report on when they have no decoder, and
// the entry that installs a decoder's error function. A report keeps the
// last code, not the first, and calls the function on the reporting thread.
#include "sound/movie_player/movie_player_records.h"
#include "sound/video_decoder/decoder_calls.h"
#include "sound/video_decoder/error_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::video_decoder;
using guest::r32;
using velra::game::movie_player::VideoDecoderInstance;
using R = ErrorCallbackRecord;

void set_record(uint8_t* base, uint32_t record, uint32_t function, uint32_t user) {
  guest::store_u32(base, record + R::kFunction, function);
  guest::store_u32(base, record + R::kUserWord, user);
}

}  // namespace

// Notifies the record r3 of the code r4: the code becomes its last code and,
// when it is not 0 and the record has a function, the function is called
// with (user word, code). No result.
PPC_FUNC_IMPL(__imp__sub_829D97F8) {
  const uint32_t record = r32(ctx.r3), code = r32(ctx.r4);
  guest::store_u32(base, record + R::kLastCode, code);
  const uint32_t function = guest::load_u32(base, record + R::kFunction);
  if (code == 0 || function == 0) return;
  ctx.r3 = guest::load_u32(base, record + R::kUserWord);
  ctx.r4 = code;
  guest::call_indirect(ctx, base, function);
}

// Reports the code r4 on the error callback record of the decoder r3 (+604),
// or on the default record when r3 is 0; answers the code.
PPC_FUNC_IMPL(__imp__sub_829D9830) {
  const uint32_t decoder = r32(ctx.r3), code = r32(ctx.r4);
  const uint32_t record =
      decoder == 0 ? kDefaultDecoderRecord : decoder + VideoDecoderInstance::kErrorCallback;
  ctx.r3 = record;
  ctx.r4 = code;
  sub_829D97F8(ctx, base);
  ctx.r3 = code;
}

// Installs the error function r4 with the user word r5 on the decoder r3, or
// on the default record when r3 is 0; answers 0. A decoder that fails the
// check reports 0xFF030203 on the default record and answers it, its own
// record untouched.
PPC_FUNC_IMPL(__imp__sub_829D9878) {
  const uint32_t decoder = r32(ctx.r3), function = r32(ctx.r4), user = r32(ctx.r5);
  uint32_t record = kDefaultDecoderRecord;
  if (decoder != 0) {
    if (!decoder_valid(ctx, base, decoder)) {
      ctx.r3 = report_decoder_error(ctx, base, 0, kErrCallbackDecoder);
      return;
    }
    record = decoder + VideoDecoderInstance::kErrorCallback;
  }
  set_record(base, record, function, user);
  ctx.r3 = 0;
}

// Clears the three words of the record r3.
PPC_FUNC_IMPL(__imp__sub_829D98F0) { guest::fill_guest(base, r32(ctx.r3), 0, R::kSize); }

// Record r3: function := r4, user word := r5; the last code stays.
PPC_FUNC_IMPL(__imp__sub_829D9908) { set_record(base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5)); }

// Clears the five words of the block that begins with the default record.
PPC_FUNC_IMPL(__imp__sub_829D9820) {
  ctx.r3 = kDefaultDecoderRecord;
  sub_829D09A0(ctx, base);
}
