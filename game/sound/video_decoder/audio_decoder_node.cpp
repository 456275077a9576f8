// The audio decoder node (node 3) of the player graph: its class start and
// stop, its set-up at player creation and its end, the presentation clock it
// configures from the player's parameters, the sound stream handle it opens
// (or takes over from the previous player when resources are carried over)
// and its start, restart and pause requests. The node plays the movie's
// audio elementary stream through a sound stream of the streaming core fed by
// a file-reader object; its data handlers and service step live beside it.
#include "sound/video_decoder/audio_node_calls.h"

namespace {

using namespace velra::game::video_decoder;
using guest::load_u32;
using guest::r32;
using guest::store_u32;
using W = AudioWorkRecord;

// The node's routines that the set-up installs.
constexpr uint32_t kNormalHandler = 0x829CF518;
constexpr uint32_t kCompareHandler = 0x829D0510;
constexpr uint32_t kTimeQuery = 0x829D0020;
constexpr uint32_t kControlRoutines[kAudioControlRoutines] = {0x829CF258, 0x829CF268, 0x829CF278,
                                                              0x829CF288, 0x829CF298};
constexpr uint32_t kTimeQuerySource = 2;

uint32_t clock_of(uint32_t player) { return player + PlayerAudioFields::kClock; }

bool carry_over(PPCContext& ctx, uint8_t* base) {
  return call_s32(ctx, base, sub_829C2C98, {}) == 1;
}

}  // namespace

// Class start: the streaming core and the stream format module come up, the
// configuration block is emptied. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829CF3A8) {
  sub_829A5510(ctx, base);
  sub_82A06210(ctx, base);
  guest::fill_guest(base, kConfigBlock, 0, 4 * AudioConfig::kWords);
  ctx.r3 = 0;
}

// Class stop: the stream format module and the streaming core go down. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829CF3E8) {
  sub_82A06228(ctx, base);
  sub_829A5650(ctx, base);
  ctx.r3 = 0;
}

// Method 2 of the class: the node's service step.
PPC_FUNC_IMPL(__imp__sub_829D07F8) { sub_829D01B8(ctx, base); }

// Passes the pause flag r5 to the output object of the handle r3 and forces
// the presentation clock r4 unsynchronised while the output is paused.
PPC_FUNC_IMPL(__imp__sub_829CFBA8) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t clock = r32(ctx.r4);
  const uint32_t flag = r32(ctx.r5);
  call(ctx, base, sub_829AF2E0, {handle, flag});
  store_u32(base, clock + 4, flag);
}

// Requested pause of the player r3 = r4: kept in the working record; lifting
// it leaves the output paused while the player itself is paused (+80 = 1).
PPC_FUNC_IMPL(__imp__sub_829D0150) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t flag = r32(ctx.r4);
  const uint32_t work = audio_work(base, player);
  if (work == 0) return;
  store_u32(base, work + W::kPausedByRequest, flag);
  if (flag == 0 && load_s32(base, player + MoviePlayer::kPause) == 1) return;
  call(ctx, base, sub_829CFBA8, {load_u32(base, work + W::kHandle), clock_of(player), flag});
}

// Output pause of the player r3 = r4; a resume does nothing while the pause
// was requested.
PPC_FUNC_IMPL(__imp__sub_829D0188) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t flag = r32(ctx.r4);
  const uint32_t work = audio_work(base, player);
  if (work == 0) return;
  if (flag == 0 && load_s32(base, work + W::kPausedByRequest) == 1) return;
  call(ctx, base, sub_829CFBA8, {load_u32(base, work + W::kHandle), clock_of(player), flag});
}

// Opens the node's sound stream from the configuration copy r3 (working
// record +8): the parked handle of the previous player when resources are
// carried over, else a new one from configuration words 3, 6 and 5. A handle
// obtained gets its flag byte +109 cleared. r3 = the handle or 0.
PPC_FUNC_IMPL(__imp__sub_829CFFA0) {
  const uint32_t config = r32(ctx.r3);
  uint32_t handle;
  if (carry_over(ctx, base)) {
    handle = r32(call(ctx, base, sub_829CFA98, {}));
  } else {
    handle = r32(call(ctx, base, sub_829AFAB0,
                      {load_u32(base, config + AudioConfig::kStreamA),
                       load_u32(base, config + AudioConfig::kStreamB),
                       load_u32(base, config + AudioConfig::kStreamC)}));
  }
  if (handle != 0) call(ctx, base, sub_829AF128, {handle, 0});
  ctx.r3 = handle;
}

// Clock and stream configuration of the player r3 with the working record
// r4: both configuration buffers must be there (else 0xFF000C06 in the
// default record); the working record takes its copy of the block and its
// start values, the presentation clock is created and set from parameters
// 72, 63 to 66 and 62, and the time source starts in the mode of parameter
// 61. r3 = 0 or the code.
PPC_FUNC_IMPL(__imp__sub_829CF8E0) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t work = r32(ctx.r4);
  if (load_u32(base, kConfigBlock + AudioConfig::kReaderArea) == 0 ||
      load_u32(base, kConfigBlock + AudioConfig::kStreamB) == 0) {
    ctx.r3 = record_error(ctx, base, 0, kErrNoConfig);
    return;
  }
  guest::copy_guest(base, work + W::kConfig, kConfigBlock, 4 * AudioConfig::kWords);
  store_u32(base, work + W::kHandle, 0);
  store_u32(base, work + W::kReader, 0);
  store_s32(base, work + W::kLastCount, -1);
  store_u32(base, work + W::kLastRate, 1);
  for (uint32_t field = W::kPausedByRequest; field <= W::kSamplePosition; field += 4) {
    store_u32(base, work + field, 0);
  }
  store_u32(base, work + W::kDataHandler, kNormalHandler);
  store_u32(base, work + W::kSaveBlockOff, 0);
  store_s32(base, work + W::kLastStreamWord, -1);
  store_u32(base, work + W::kBytesHanded, 0);
  store_u32(base, work + W::kWord76, 0);

  guest::Frame frame(ctx, base, 0xA0);
  constexpr uint32_t kPairs = 4;
  for (uint32_t i = 0; i < kPairs; ++i) {
    const uint32_t pair = frame.local(0x50 + 16 * i);
    const int32_t micros = option(ctx, base, player, kParamPicturePeriod + i);
    guest::store_u64(base, pair, guest::sign_extend(micros));
    guest::store_u64(base, pair + 8, 1000000);
  }
  const uint32_t clock = clock_of(player);
  call(ctx, base, sub_829DB598, {clock});
  call(ctx, base, sub_829DB280, {clock, arg(option(ctx, base, player, kParamClockEnable))});
  PPCFunc* const pair_setters[kPairs] = {sub_829DB288, sub_829DB2A0, sub_829DB2B8, sub_829DB2D0};
  for (uint32_t i = 0; i < kPairs; ++i) {
    call(ctx, base, pair_setters[i], {clock, frame.local(0x50 + 16 * i)});
  }
  call(ctx, base, sub_829DB2E8, {clock, arg(option(ctx, base, player, kParamClockWindow))});
  call(ctx, base, sub_829D3330, {arg(option(ctx, base, player, kParamTimeMode))});
  ctx.r3 = 0;
}

// Installs the presentation time query as time-source callback 2 of the
// player r3 and selects it (parameter 15 := 2).
PPC_FUNC_IMPL(__imp__sub_829D0618) {
  const uint32_t player = r32(ctx.r3);
  call(ctx, base, sub_829C57A8, {player, kTimeQuery, kTimeQuerySource});
  call(ctx, base, sub_829C4FF8, {player, kParamTimeSource, kTimeQuerySource});
}

// Set-up at player creation (method 3), player r3. Without audio (parameter
// 6 = 0) nothing happens. Otherwise node 3 takes the working record, the
// clock is configured, the sound stream opened (0xFF000C04) and the file
// reader that feeds it created from configuration words 2, 0 and 1
// (0xFF000C05, both in the default record; the handle just obtained is
// closed again then, so that it is not lost with the failed player); node 7
// takes the control record, the reader is attached to the handle, the movie
// starts with its sound paused and the time query becomes the player's
// time source. r3 = 0 or the code.
PPC_FUNC_IMPL(__imp__sub_829D0800) {
  const uint32_t player = r32(ctx.r3);
  if (!audio_enabled(ctx, base, player)) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t work = player + PlayerAudioFields::kAudioWork;
  store_u32(base, node_address(player, kAudioNode) + kNodeContext, work);
  const uint32_t configured = r32(call(ctx, base, sub_829CF8E0, {player, work}));
  if (configured != 0) {
    ctx.r3 = configured;
    return;
  }
  const uint32_t handle = r32(call(ctx, base, sub_829CFFA0, {work + W::kConfig}));
  if (handle == 0) {
    ctx.r3 = record_error(ctx, base, 0, kErrNoStream);
    return;
  }
  const uint32_t config = work + W::kConfig;
  const uint32_t reader = r32(call(ctx, base, sub_829A8860,
                                   {load_u32(base, config + AudioConfig::kReaderArea),
                                    load_u32(base, config + AudioConfig::kReaderRing),
                                    load_u32(base, config + AudioConfig::kReaderMargin)}));
  if (reader == 0) {
    call(ctx, base, sub_829CFB38, {handle});
    ctx.r3 = record_error(ctx, base, 0, kErrNoReader);
    return;
  }
  store_u32(base, work + W::kHandle, handle);
  store_u32(base, work + W::kReader, reader);
  const uint32_t control = player + PlayerAudioFields::kAudioControl;
  store_u32(base, node_address(player, kAudioOutputNode) + kNodeContext, control);
  store_u32(base, control + AudioControlRecord::kOutput, load_u32(base, handle + kHandleOutput));
  for (uint32_t i = 0; i < kAudioControlRoutines; ++i) {
    store_u32(base, control + AudioControlRecord::kRoutines + 4 * i, kControlRoutines[i]);
  }
  call(ctx, base, sub_829AFB48, {handle, reader});
  call(ctx, base, sub_829D0150, {player, 1});
  call(ctx, base, sub_829D0618, {player});
  ctx.r3 = 0;
}

// Stops the sound stream of the player r3. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829CFB78) {
  call(ctx, base, sub_829AEC28, {audio_handle(base, r32(ctx.r3))});
  ctx.r3 = 0;
}

// Closes the sound stream handle r3. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829CFB38) {
  call(ctx, base, sub_829AF7A8, {r32(ctx.r3)});
  ctx.r3 = 0;
}

// End of the node (method 4), player r3: the configuration block takes back
// the node's copy, the sound stream is parked for the next player when
// resources are carried over (stopped first) or else closed, the file reader
// is released and the time source loses a user. The working record forgets
// handle and reader, so that a second end releases nothing twice. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829D00A8) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t work = audio_work(base, player);
  const uint32_t handle = work == 0 ? 0 : load_u32(base, work + W::kHandle);
  if (handle == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::copy_guest(base, kConfigBlock, work + W::kConfig, 4 * AudioConfig::kWords);
  if (carry_over(ctx, base)) {
    call(ctx, base, sub_829CFB78, {player});
    call(ctx, base, sub_829CFB60, {handle});
  } else {
    call(ctx, base, sub_829CFB38, {handle});
  }
  const uint32_t reader = load_u32(base, work + W::kReader);
  if (reader != 0) {
    velra::game::stream_layer::buffer_call(
        ctx, base, reader, velra::game::streaming::DataBufferInterface::kRelease, 0);
  }
  store_u32(base, work + W::kHandle, 0);
  store_u32(base, work + W::kReader, 0);
  sub_829D3258(ctx, base);
  ctx.r3 = 0;
}

// Start request of the player r3: the requested pause is lifted. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829D0660) {
  call(ctx, base, sub_829D0150, {r32(ctx.r3), 0});
  ctx.r3 = 0;
}

// Restart request of the player r3: once the stream's format is known in the
// save area and no re-alignment has started, the core restarts the stream on
// the saved rate and header value and the compare handler takes the data.
// r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829D0760) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t work = audio_work(base, player);
  const uint32_t block = r32(call(ctx, base, sub_829CFC58, {player}));
  if (work != 0 && block != 0 && load_u32(base, work + W::kRealigning) == 0 &&
      load_u32(base, block + SavedAudioBlock::kKnown) != 0) {
    call(
        ctx, base, sub_829AF400,
        {load_u32(base, work + W::kHandle), 0, load_u32(base, block + SavedAudioBlock::kSampleRate),
         load_u32(base, block + SavedAudioBlock::kHeaderValue)});
    store_u32(base, work + W::kRealigning, 1);
    store_u32(base, work + W::kDataHandler, kCompareHandler);
  }
  ctx.r3 = 0;
}

// Pause control request of the player r3 with r4: 0 resumes the output and
// forgets the picture step's shortfall, 1 pauses it, 2 advances the sound by
// one picture; other values do nothing. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829D0688) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t request = r32(ctx.r4);
  const uint32_t work = audio_work(base, player);
  if (work != 0) {
    switch (request) {
      case 0:
        store_u32(base, work + W::kShortfall, 0);
        call(ctx, base, sub_829D0188, {player, 0});
        break;
      case 1: call(ctx, base, sub_829D0188, {player, 1}); break;
      case 2: {
        // Picture step: the samples of one picture at the stream's rate, plus
        // what the last step could not advance.
        const uint32_t handle = load_u32(base, work + W::kHandle);
        if (call_s32(ctx, base, sub_829CF850, {handle}) == 0) break;
        const int32_t rate = call_s32(ctx, base, sub_829AED68, {handle});
        guest::Frame frame(ctx, base, 0x70);
        call(ctx, base, sub_829CFBF0, {player, arg(rate), frame.local(0x50)});
        const int32_t samples = load_s32(base, frame.local(0x50));
        const int32_t wanted = wrap_add(samples, load_s32(base, work + W::kShortfall));
        const int32_t reached = call_s32(ctx, base, sub_829AF9D0, {handle, arg(wanted)});
        store_s32(base, work + W::kShortfall, wrap_sub(wanted, reached));
        const uint32_t step = frame.local(0x58);
        guest::store_u64(base, step, guest::sign_extend(samples));
        guest::store_u64(base, step + 8, guest::sign_extend(rate));
        call(ctx, base, sub_829DB300, {clock_of(player), step});
        break;
      }
      default: break;
    }
  }
  ctx.r3 = 0;
}

// The class's two empty methods: they return at once.
PPC_FUNC_IMPL(__imp__sub_829D0180) {}
PPC_FUNC_IMPL(__imp__sub_829D01B0) {}
