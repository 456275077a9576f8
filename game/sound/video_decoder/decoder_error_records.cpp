// Error callback records of the video decoder instances and parser handles
// (12 bytes: callback, user word, last code; a report overwrites the last
// code) and the reports of the decoder: a report goes to an instance's
// record, or to the default record (0x82E91E20) when there is no valid
// instance. The clears, the record set-up and the interface check
// are not built yet: each reports its call and writes nothing; the interface
// check answers -1 (the caller's version and sizes not confirmed).
#include "ppc/unbuilt_routine.h"
#include "sound/movie_player/instance_check.h"
#include "sound/video_decoder/video_decoder_library_records.h"
#include "velra_pch.h"

namespace {

using guest::r32;
using velra::game::movie_player::call_routine;
using namespace velra::game::video_decoder;

constexpr uint32_t kRecordCallback = 0;
constexpr uint32_t kRecordUserWord = 4;
constexpr uint32_t kRecordLastCode = 8;

}  // namespace

// Clears the three words of the record r3.
PPC_FUNC_IMPL(__imp__sub_829D98F0) { velra::game::unbuilt_routine(ctx, base, 0x829D98F0); }
// Record r3: callback := r4, user word := r5.
PPC_FUNC_IMPL(__imp__sub_829D9908) { velra::game::unbuilt_routine(ctx, base, 0x829D9908); }
// Clears the default record's block (five words at 0x82E91E20).
PPC_FUNC_IMPL(__imp__sub_829D9820) { velra::game::unbuilt_routine(ctx, base, 0x829D9820); }
// Interface check of the version text r3 and the layout sizes r4, r5: 0 when
// they are the library's own, else -1.
PPC_FUNC_IMPL(__imp__sub_829DBC80) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829DBC80, 0xFFFFFFFFFFFFFFFFull);
}

// Notes the code r4 in the record r3 as its last code; a non-zero code is
// handed to the record's callback (user word, code) when it has one.
PPC_FUNC_IMPL(__imp__sub_829D97F8) {
  const uint32_t record = r32(ctx.r3), code = r32(ctx.r4);
  guest::store_u32(base, record + kRecordLastCode, code);
  const uint32_t callback = guest::load_u32(base, record + kRecordCallback);
  if (code == 0 || callback == 0) return;
  ctx.r3 = guest::load_u32(base, record + kRecordUserWord);
  ctx.r4 = code;
  guest::call_indirect(ctx, base, callback);
}

// Reports the code r4 on the error record of the decoder instance r3 (+604),
// or on the default record when r3 is 0; answers the code.
PPC_FUNC_IMPL(__imp__sub_829D9830) {
  const uint32_t instance = r32(ctx.r3), code = r32(ctx.r4);
  call_routine(ctx, base, sub_829D97F8,
               instance == 0 ? kDefaultDecoderErrors : instance + DecoderInstance::kErrorCallback,
               code);
  ctx.r3 = code;
}

// Error callback of the decoder r3 (0 = the default record) := r4 with the
// user word r5: 0, or the code of a decoder that is not in use.
PPC_FUNC_IMPL(__imp__sub_829D9878) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829D9878, 0);
}
