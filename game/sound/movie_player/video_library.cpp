// The movie module's hold on the decoder library: the check and
// initialisation at set-up with the module's default error callback, the
// player defaults taken from the set-up record, and the shutdown step.
#include "sound/movie_player/movie_module_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

// The decoder library version this module is built against.
constexpr uint32_t kLibraryVersion = 14000;
// The first word of the library's initialisation record.
constexpr uint32_t kLibraryRecordWord = 0x8204C3BC;
// The version text handed to the check with the version (guest data).
constexpr uint32_t kTextLibraryVersion = 0x8204C3C0;
// Player defaults set from the set-up record: the frame rate and its switch.
constexpr uint32_t kDefaultFrameRate = 27;
constexpr uint32_t kDefaultFrameRateOn = 7;

void set_default(PPCContext& ctx, uint8_t* base, uint32_t number, uint32_t value) {
  ctx.r3 = 0;
  ctx.r4 = number;
  ctx.r5 = value;
  sub_829BD8B0(ctx, base);
}

}  // namespace

// Decoder library set-up with the word r3: the version checked (-1 with a
// report when it does not match), the library initialised from {record
// word, r3} (-301 as last error when it fails) and the module's error
// callback made the default (-303 as last error when refused); 0 when all
// went through.
PPC_FUNC_IMPL(__imp__sub_829C1030) {
  const uint32_t value = r32(ctx.r3);
  guest::Frame frame(ctx, base, 96);
  const uint32_t record = frame.local(80);
  guest::store_u32(base, record, guest::load_u32(base, kLibraryRecordWord));
  guest::store_u32(base, record + 4, value);
  ctx.r3 = kTextLibraryVersion;
  ctx.r4 = kLibraryVersion;
  sub_829D0980(ctx, base);
  if (r32(ctx.r3) != 1) {
    report_text(ctx, base, "movie library: the decoder library version does not match");
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  ctx.r3 = record;
  sub_829D0D48(ctx, base);
  int32_t result = 0;
  if (r32(ctx.r3) != 0) {
    result = -301;
  } else {
    ctx.r3 = 0;
    ctx.r4 = kErrorCallback;
    ctx.r5 = 0;
    sub_829D0C18(ctx, base);
    if (r32(ctx.r3) != 0) result = kLastErrorCallback;
  }
  if (result != 0) {
    ctx.r3 = guest::sign_extend(result);
    sub_829C0C80(ctx, base);
  }
  ctx.r3 = guest::sign_extend(result);
}

// Player defaults from the float at r3 (the set-up record's timing figure):
// default 27 = the figure truncated toward zero (saturating, NaN gives
// 0x80000000) and default 7 = 1.
PPC_FUNC_IMPL(__imp__sub_829C0C30) {
  const int32_t rate = guest::to_s32(guest::load_f32(base, r32(ctx.r3)));
  set_default(ctx, base, kDefaultFrameRate, static_cast<uint32_t>(rate));
  set_default(ctx, base, kDefaultFrameRateOn, 1);
}

// The decoder library's shutdown with r3 handed on; answers 0.
PPC_FUNC_IMPL(__imp__sub_829C0CB0) {
  sub_829D0B08(ctx, base);
  ctx.r3 = 0;
}
