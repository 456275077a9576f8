// Error recording of the movie side: clearing an ErrorRecord, noting a code
// in it (the first code is kept, the callback hears every code), recording a
// code against a player or the default record, installing an error handler,
// and the entries that fill the method slots a node class does not implement.
#include "sound/movie_player/instance_check.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/video_decoder/error_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::video_decoder;
using guest::r32;
using velra::game::movie_player::kModuleErrorRecord;
using velra::game::movie_player::MoviePlayer;

void note_error(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t code) {
  ctx.r3 = record;
  ctx.r4 = code;
  sub_829D09C0(ctx, base);
}

// The method-not-supported entry of one node class: code recorded against
// the player r3 and answered, so a broadcast that reaches it stops there.
void unsupported_method(PPCContext& ctx, uint8_t* base, uint32_t code) {
  ctx.r4 = code;
  sub_829D0B90(ctx, base);
}

}  // namespace

// Clears the five words of the ErrorRecord r3.
PPC_FUNC_IMPL(__imp__sub_829D09A0) { guest::fill_guest(base, r32(ctx.r3), 0, ErrorRecord::kSize); }

// Library initialisation's forwarder: clears the ErrorRecord r3.
PPC_FUNC_IMPL(__imp__sub_829D0B88) { sub_829D09A0(ctx, base); }

// Notes the code r4 in the ErrorRecord r3: it becomes the first code when
// none is kept yet, and a non-zero code is handed to the record's callback
// (user word, code) whether it was the first or not. No result.
PPC_FUNC_IMPL(__imp__sub_829D09C0) {
  const uint32_t record = r32(ctx.r3), code = r32(ctx.r4);
  if (guest::load_u32(base, record + ErrorRecord::kFirstCode) == 0) {
    guest::store_u32(base, record + ErrorRecord::kFirstCode, code);
  }
  const uint32_t callback = guest::load_u32(base, record + ErrorRecord::kCallback);
  if (code == 0 || callback == 0) return;
  ctx.r3 = guest::load_u32(base, record + ErrorRecord::kUserWord);
  ctx.r4 = code;
  guest::call_indirect(ctx, base, callback);
}

// Records the code r4 against the player r3 and answers the code. Code 0
// changes nothing. Player 0 (no valid player at hand: the callers check it
// first) notes it in the default record; a player notes it in its own record
// and a positive state word turns negative, once: a state already 0 or
// negative stays, so the player stays valid and a later error keeps it so.
PPC_FUNC_IMPL(__imp__sub_829D0B90) {
  const uint32_t player = r32(ctx.r3);
  const uint64_t code = ctx.r4;
  if (r32(code) == 0) {
    ctx.r3 = 0;
    return;
  }
  note_error(ctx, base, player == 0 ? kModuleErrorRecord : player + MoviePlayer::kErrorRecord,
             r32(code));
  if (player != 0) {
    const auto state = static_cast<int32_t>(guest::load_u32(base, player + MoviePlayer::kState));
    if (state > 0)
      guest::store_u32(base, player + MoviePlayer::kState, static_cast<uint32_t>(-state));
  }
  ctx.r3 = code;
}

// Installs the error callback r4 with the user word r5: player r3 = 0 sets
// the default record's, a valid player its own record's (answer 0 for
// both); a player that fails the check records 0xFF000101 in the default
// record and answers it, its record untouched.
PPC_FUNC_IMPL(__imp__sub_829D0C18) {
  const uint32_t player = r32(ctx.r3), callback = r32(ctx.r4), user = r32(ctx.r5);
  uint32_t record = kModuleErrorRecord;
  if (player != 0) {
    if (const uint32_t code = velra::game::movie_player::check_instance_or_record(
            ctx, base, player, kErrHandlerPlayer)) {
      ctx.r3 = code;
      return;
    }
    record = player + MoviePlayer::kErrorRecord;
  }
  ctx.r3 = record;
  ctx.r4 = callback;
  ctx.r5 = user;
  sub_829D9908(ctx, base);
  ctx.r3 = 0;
}

// Unsupported-method entries of the node classes (player r3, any further
// arguments): each records its class's code against the player and answers
// it.
PPC_FUNC_IMPL(__imp__sub_829D0970) { unsupported_method(ctx, base, kErrSourceMethod); }
PPC_FUNC_IMPL(__imp__sub_829CE9D8) { unsupported_method(ctx, base, kErrThirdStreamMethod); }
PPC_FUNC_IMPL(__imp__sub_829CF0B8) { unsupported_method(ctx, base, kErrVideoOutputMethod); }
PPC_FUNC_IMPL(__imp__sub_829CEF68) { unsupported_method(ctx, base, kErrAudioOutputMethod); }
PPC_FUNC_IMPL(__imp__sub_829CFC48) { unsupported_method(ctx, base, kErrAudioDecoderMethod); }
