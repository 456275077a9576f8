// Creation of a movie handle: the free-slot rule over the module's eight
// handles, the carving of the caller's work area into the player's blocks
// in exactly the sizes the work-size query adds up, the player object built
// from its kind's template, the arena and side-data blocks, and the reset of
// the handle's picture tables.
#include "sound/movie_player/frame_records.h"
#include "sound/movie_player/movie_module_records.h"
#include "sound/movie_player/movie_player_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using T = PlayerTemplates;
using Plan = MovieMemoryPlan;

constexpr int32_t kNotBuiltError = -305;
constexpr uint32_t kNameBufferSize = 256;
constexpr uint32_t kHeaderBlockSize = 2048;
constexpr uint32_t kUserDataBufferSize = 64;
constexpr uint32_t kSideDataSize = 0x20000;
constexpr uint32_t kReadAlignment = 64;
constexpr uint32_t kBlockASpare = 128;
constexpr uint32_t kElementaryHeader = 2048;  // kind 2's file-reader header
constexpr uint32_t kMaxPictures = 14;

uint32_t word(const uint8_t* base, uint32_t address) { return guest::load_u32(base, address); }
void set(uint8_t* base, uint32_t handle, uint32_t offset, uint32_t value) {
  guest::store_u32(base, handle + offset, value);
}

uint32_t call(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint64_t r3, uint64_t r4 = 0,
              uint64_t r5 = 0, uint64_t r6 = 0) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  ctx.r5 = r5;
  ctx.r6 = r6;
  fn(ctx, base);
  return r32(ctx.r3);
}

// The template of movie kind 1, 2 or 3; 0 for any other kind, which has
// none and is refused by the creation.
uint32_t template_of(uint32_t kind) {
  switch (kind) {
    case 1: return T::kAddress + T::kKind1;
    case 2: return T::kAddress + T::kKind2;
    case 3: return T::kAddress + T::kKind3;
    default: return 0;
  }
}

uint32_t carve(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t size) {
  return call(ctx, base, sub_829BFD68, handle, size);
}

// Reports a failed set-up and gives back every block carved for the handle.
void fail_setup(PPCContext& ctx, uint8_t* base, uint32_t handle, const char* text) {
  report_text(ctx, base, text);
  call(ctx, base, sub_829BFE58, handle);
  ctx.r3 = 0;
}

// The six stream-buffer sizes of the parameters into the memory plan.
void plan_stream_sizes(PPCContext& ctx, uint8_t* base, uint32_t params) {
  const uint32_t p = Plan::kAddress;
  ctx.r7 = p + Plan::kAudioStream;
  ctx.r8 = p + Plan::kSoundA;
  ctx.r9 = p + Plan::kSoundB;
  call(ctx, base, sub_829BF338, params, p + Plan::kReadBuffer, p + Plan::kUnused,
       p + Plan::kVideoStream);
}

uint32_t plan(const uint8_t* base, uint32_t offset) { return word(base, Plan::kAddress + offset); }

}  // namespace

// Movie creation: r3 = the game's MovieCreateParams; answers the new handle,
// or 0. The parameters must pass the check and name a kind with a template;
// the first of the eight handles whose in-use word is not 1 is taken (none:
// last error -11). The record is cleared, its block arena set from the
// parameters and the parameters copied in; then the player is built in the
// work area, the handle's stream side, arena and side-data reader made and
// its defaults written, and the in-use word is written last. A failure
// before the record is cleared leaves the slot as it was; any later one
// destroys the half-built handle, so the slot is free again.
PPC_FUNC_IMPL(__imp__sub_829C0738) {
  const uint32_t params = r32(ctx.r3);
  if (params == 0) {
    report_text(ctx, base, "movie creation: no parameters");
    ctx.r3 = 0;
    return;
  }
  if (call(ctx, base, sub_829BFA08, params) == 0) {
    ctx.r3 = 0;
    return;
  }
  if (template_of(word(base, params + MovieCreateParams::kLayoutMode)) == 0) {
    report_text(ctx, base, "movie creation: the movie kind has no player template");
    ctx.r3 = 0;
    return;
  }
  uint32_t handle = 0;
  for (uint32_t index = 0; index < kHandleCount && handle == 0; ++index) {
    if (word(base, movie_handle(index) + MovieHandle::kInUse) != 1) handle = movie_handle(index);
  }
  if (handle == 0) {
    call(ctx, base, sub_829C0C80, guest::sign_extend(-11));
    report_text(ctx, base, "movie creation: all eight movie handles are in use");
    ctx.r3 = 0;
    return;
  }
  if (static_cast<int32_t>(call(ctx, base, sub_829BF968, params)) != 0) {
    report_text(ctx, base, "movie creation: no work area and no allocator");
    ctx.r3 = 0;
    return;
  }

  guest::fill_guest(base, handle, 0, MovieHandle::kSize);
  call(ctx, base, sub_829BF9C8, handle, params);
  guest::copy_guest(base, handle + MovieHandle::kParams, params, MovieCreateParams::kSize);

  const auto fail = [&](const char* text) {
    report_text(ctx, base, text);
    call(ctx, base, sub_829C0700, handle);
    ctx.r3 = 0;
  };
  const auto field = [&](uint32_t offset) { return word(base, handle + offset); };

  const uint32_t player = call(ctx, base, sub_829C0118, handle, params);
  set(base, handle, MovieHandle::kInstance, player);
  if (player == 0) return fail("movie creation: the player was not built");

  call(ctx, base, sub_829BF6A0, handle);
  plan_stream_sizes(ctx, base, params);
  call(ctx, base, sub_829BF770, handle, params, word(base, module_word(MovieModuleBlock::kFactorA)),
       word(base, module_word(MovieModuleBlock::kFactorB)));
  set(base, handle, MovieHandle::kFileReader, call(ctx, base, sub_829BF958, handle));
  if (field(MovieHandle::kFileReader) == 0) return fail("movie creation: no file reader");
  set(base, handle, MovieHandle::kBufferObject, call(ctx, base, sub_829B4080, 0, 0));
  if (field(MovieHandle::kBufferObject) == 0) return fail("movie creation: no memory port");

  const uint32_t mode = field(MovieHandle::kSourceKind);
  set(base, handle, MovieHandle::kLiveMark, 0);
  set(base, handle, MovieHandle::kState, kMovieIdle);
  set(base, handle, MovieHandle::kReadBufferSize, plan(base, Plan::kReadBuffer));
  set(base, handle, MovieHandle::kCreated, 1);
  set(base, handle, MovieHandle::kWord76, mode);
  set(base, handle, MovieHandle::kOutputMode, mode);
  call(ctx, base, sub_829C50E8, player, 3, handle + MovieHandle::kNodeState);
  set(base, handle, MovieHandle::kDrainMark, 0);
  set(base, handle, MovieHandle::kOption5, 1);
  set(base, handle, MovieHandle::kOption6, 1);
  guest::fill_guest(base, handle + MovieHandle::kContinuousInput, 0, 4);
  call(ctx, base, sub_829CE1D0, handle, 0);
  call(ctx, base, sub_829CE1E0, handle, 0);
  set(base, handle, MovieHandle::kSkipGuard, 1);
  set(base, handle, MovieHandle::kSkippedPictures, 0);

  const uint32_t reader = field(MovieHandle::kFileReader);
  set(base, handle, MovieHandle::kReader, call(ctx, base, sub_829CD880, reader));
  if (field(MovieHandle::kReader) == 0) return fail("movie creation: no stream object");
  call(ctx, base, sub_829BEDB8, handle);
  set(base, handle, MovieHandle::kFileQueue, call(ctx, base, sub_829B6E10, reader));
  set(base, handle, MovieHandle::kWord120, 0);
  call(ctx, base, sub_829B6E50, field(MovieHandle::kFileQueue), field(MovieHandle::kReader));

  if (static_cast<int32_t>(call(ctx, base, sub_829C0508, handle)) == -1) {
    return fail("movie creation: no room for the arena or side-data blocks");
  }
  set(base, handle, MovieHandle::kPlayerArena,
      call(ctx, base, sub_829C1590, field(MovieHandle::kArenaBlock),
           field(MovieHandle::kArenaBlockSize)));
  if (field(MovieHandle::kPlayerArena) == 0) return fail("movie creation: no player arena");

  call(ctx, base, sub_829C18C8, handle, mode);
  set(base, handle, MovieHandle::kMemoryReader, call(ctx, base, sub_829C1928, handle));
  // A side-data reader that cannot be made destroys the handle itself; the
  // cleared player word tells, and the handle is not published.
  if (field(MovieHandle::kInstance) == 0) {
    report_text(ctx, base, "movie creation: no side-data reader");
    ctx.r3 = 0;
    return;
  }
  if (call(ctx, base, sub_829C19B8, handle) != 0) {
    return fail("movie creation: the side-data reader was not attached");
  }
  call(ctx, base, sub_829C1A20, handle);
  call(ctx, base, sub_829BC818, handle);
  call(ctx, base, sub_829BD110, handle);

  for (uint32_t offset :
       {MovieHandle::kLoopPhase, MovieHandle::kLoopRequested, MovieHandle::kSourceRecorded,
        MovieHandle::kRestarting, MovieHandle::kLoopCount}) {
    set(base, handle, offset, 0);
  }
  set(base, handle, MovieHandle::kEndMark, 0xFFFFFFFF);
  guest::fill_guest(base, handle + MovieHandle::kClockPaced, 0, 16);
  // The stream threads take a handle up once this word is 1: written last.
  set(base, handle, MovieHandle::kInUse, 1);
  ctx.r3 = handle;
}

// Work-area set-up of handle r3 for r4 = MovieCreateParams: answers the
// MoviePlayer, or 0. The blocks are carved in a fixed order and add up to
// the work-size query's figure less the arena and side-data blocks: block A
// (the video and audio elementary-stream slots, with 128 bytes for the
// player's rounding of its address), the read buffer (64 bytes for its
// rounding), the two display and N decode pictures, for kind 1 the two
// sound-side buffers, the 2,048-byte header block (the user-data buffers),
// the 16,384-byte player block, the 1,792-byte block and the file-name
// buffer. The kind's template is copied to a local set-up record, which gets
// the slot memory and sizes and the player block, and the kind-1 record's
// video memory and sound configurations are filled and applied. A kind
// without a template is refused before anything is carved; any failure
// reports and gives back what was carved (a player already built is
// destroyed first, so no registry entry points into given-back memory).
PPC_FUNC_IMPL(__imp__sub_829C0118) {
  const uint32_t handle = r32(ctx.r3), params = r32(ctx.r4);
  const uint32_t kind = word(base, params + MovieCreateParams::kLayoutMode);
  const uint32_t source = template_of(kind);
  if (source == 0) {
    report_text(ctx, base, "movie set-up: the movie kind has no player template");
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 256);
  const uint32_t setup = frame.local(80);                              // 68 bytes
  const uint32_t display = frame.local(152);                           // 2 words
  const uint32_t pictures = frame.local(160);                          // 14 words
  const uint32_t fixed = frame.local(224), planes = frame.local(232);  // 2 and 4 words
  guest::fill_guest(base, pictures, 0, 4 * kMaxPictures);

  plan_stream_sizes(ctx, base, params);
  call(ctx, base, sub_829BFB68, params, Plan::kAddress + Plan::kDisplayStore,
       Plan::kAddress + Plan::kDecodeStore);
  call(ctx, base, sub_829BF508, params, fixed, fixed + 4);
  const uint32_t s1 = plan(base, Plan::kReadBuffer);

  const uint32_t block_a =
      carve(ctx, base, handle,
            plan(base, Plan::kVideoStream) + plan(base, Plan::kAudioStream) + kBlockASpare);
  if (block_a == 0)
    return fail_setup(ctx, base, handle, "movie set-up: no room for the stream slots");
  uint32_t read = carve(ctx, base, handle, s1 + kReadAlignment);
  if (read == 0) return fail_setup(ctx, base, handle, "movie set-up: no room for the read buffer");
  if (call(ctx, base, sub_829BFEA8, handle, params, display) != 0) {
    return fail_setup(ctx, base, handle, "movie set-up: no display pictures");
  }
  if (call(ctx, base, sub_829BFFD0, handle, params, pictures) != 0) {
    return fail_setup(ctx, base, handle, "movie set-up: no decode pictures");
  }
  uint32_t sound_a = 0, sound_b = 0;
  if (call(ctx, base, sub_829BF668, kind) == 1) {
    sound_a = carve(ctx, base, handle, plan(base, Plan::kSoundA));
    sound_b = sound_a != 0 ? carve(ctx, base, handle, plan(base, Plan::kSoundB)) : 0;
    if (sound_b == 0) return fail_setup(ctx, base, handle, "movie set-up: no sound buffers");
  }
  const uint32_t header = carve(ctx, base, handle, kHeaderBlockSize);
  const uint32_t player_block = header != 0 ? carve(ctx, base, handle, word(base, fixed)) : 0;
  const uint32_t spare = player_block != 0 ? carve(ctx, base, handle, word(base, fixed + 4)) : 0;
  const uint32_t name = spare != 0 ? carve(ctx, base, handle, call(ctx, base, sub_829BF528, 0)) : 0;
  if (name == 0) return fail_setup(ctx, base, handle, "movie set-up: no room for the fixed blocks");

  read = (read + kReadAlignment - 1) & ~(kReadAlignment - 1);
  ctx.r7 = planes + 12;
  call(ctx, base, sub_829BF440, params, planes, planes + 4, planes + 8);
  const uint32_t video = T::kAddress + T::kVideoMemory;
  guest::store_u32(base, video + VideoMemoryConfig::kWidth, word(base, planes));
  guest::store_u32(base, video + VideoMemoryConfig::kHeight, word(base, planes + 4));
  guest::store_u32(base, video + VideoMemoryConfig::kChromaPitch, word(base, planes + 8));
  guest::store_u32(base, video + VideoMemoryConfig::kChromaHeight, word(base, planes + 12));
  guest::store_u32(base, video + VideoMemoryConfig::kPictureCount,
                   word(base, params + MovieCreateParams::kFrameCount));
  guest::store_u32(base, T::kAddress + T::kSoundBufferA, sound_a);
  guest::store_u32(base, T::kAddress + T::kSoundBufferB, sound_b);
  guest::copy_guest(base, setup, source, DecoderInstanceConfig::kSize);

  const uint32_t header_length =
      kind == 2 ? kElementaryHeader : word(base, T::kAddress + T::kHeaderLength);
  set(base, handle, MovieHandle::kReaderWords, read);
  set(base, handle, MovieHandle::kReaderWords + 4, s1 - header_length);
  set(base, handle, MovieHandle::kReaderWords + 8, header_length);

  call(ctx, base, sub_829BF480, word(base, params + MovieCreateParams::kAudioMode));
  call(ctx, base, sub_829C6CA0, video, display, pictures);
  if (call(ctx, base, sub_829BF668, kind) == 1) {
    call(ctx, base, sub_829CF350, T::kAddress + T::kSoundConfig);
  }
  // Only the two elementary-stream slots have an area in the work size;
  // the source slot gets its reader when a file starts.
  guest::store_u32(base, setup + DecoderInstanceConfig::kSizeWord, block_a);
  for (uint32_t slot = 0; slot < DecoderInstanceConfig::kSlotCount; ++slot) {
    const uint32_t size = slot == 1   ? plan(base, Plan::kVideoStream)
                          : slot == 2 ? plan(base, Plan::kAudioStream)
                                      : 0;
    guest::store_u32(base, setup + DecoderInstanceConfig::kAreaSizes + 4 * slot, size);
  }
  guest::store_u32(base, setup + DecoderInstanceConfig::kWorkArea, player_block);
  guest::store_u32(base, setup + DecoderInstanceConfig::kWorkSize, word(base, fixed));

  const uint32_t player = call(ctx, base, sub_829C3D98, setup, 0);
  if (player == 0) {
    call(ctx, base, sub_829C0C80, guest::sign_extend(kNotBuiltError));
    return fail_setup(ctx, base, handle, "movie set-up: the player object was not built");
  }
  if (call(ctx, base, sub_829D0C18, player, kErrorCallback, handle) != 0) {
    call(ctx, base, sub_829C0C80, guest::sign_extend(kLastErrorCallback));
    call(ctx, base, sub_829BF730, player);
    return fail_setup(ctx, base, handle, "movie set-up: the error callback was refused");
  }
  set(base, handle, MovieHandle::kNameCapacity, kNameBufferSize);
  set(base, handle, MovieHandle::kNameBuffer, name);
  call(ctx, base, sub_829BF688, handle, header, kHeaderBlockSize, kUserDataBufferSize);
  set(base, handle, MovieHandle::kAccessMode, 0);
  set(base, handle, MovieHandle::kStopRequest, 0);
  ctx.r3 = player;
}

// Arena and side-data blocks of handle r3: the 8,223-byte arena block at
// +176 with its size at +180, and, for the side-data modes that read
// through the side-data reader, the 128 KB side-data block at +968 with its
// size at +972 (else both 0). 0, or -1 after a report when a block does not
// fit; the blocks carved so far stay recorded, and the creation's
// destruction of the handle gives them back after the player in them.
PPC_FUNC_IMPL(__imp__sub_829C0508) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t arena_size = call(ctx, base, sub_829C1588, 0, 0);
  const uint32_t arena = carve(ctx, base, handle, arena_size);
  if (arena == 0) {
    report_text(ctx, base, "movie set-up: no room for the arena block");
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  set(base, handle, MovieHandle::kArenaBlock, arena);
  set(base, handle, MovieHandle::kArenaBlockSize, arena_size);
  uint32_t side = 0, side_size = 0;
  if (call(ctx, base, sub_829C1908, handle + MovieHandle::kParams) == 1) {
    side = carve(ctx, base, handle, kSideDataSize);
    if (side == 0) {
      report_text(ctx, base, "movie set-up: no room for the side-data block");
      ctx.r3 = guest::sign_extend(-1);
      return;
    }
    side_size = kSideDataSize;
  }
  set(base, handle, MovieHandle::kSourceBuffer, side);
  set(base, handle, MovieHandle::kSourceSize, side_size);
  ctx.r3 = 0;
}

// The player arena over the block r3 of r4 bytes.
PPC_FUNC_IMPL(__imp__sub_829C1590) { sub_829D1000(ctx, base); }

// Size of a movie's file-name buffer: 256.
PPC_FUNC_IMPL(__imp__sub_829BF528) { ctx.r3 = kNameBufferSize; }

// 1 when movie kind r3 has the two sound-side buffers (every kind but 2
// and 3), else 0.
PPC_FUNC_IMPL(__imp__sub_829BF668) {
  const uint32_t kind = r32(ctx.r3);
  ctx.r3 = kind == 2 || kind == 3 ? 0 : 1;
}

// Resets the picture tables of handle r3: the header count, held header
// and ring position; the eight header-information slots (words +0, +4,
// +16, +20 cleared, +24 = 17); the stream table's built mark and its 32
// entries.
PPC_FUNC_IMPL(__imp__sub_829BC818) {
  const uint32_t handle = r32(ctx.r3);
  for (uint32_t offset :
       {MovieHandle::kHeaderCount, MovieHandle::kHeldHeader, MovieHandle::kRingWrite}) {
    set(base, handle, offset, 0);
  }
  for (uint32_t n = 0; n < kRingSlots; ++n) {
    using E = SequenceSettingsEntry;
    const uint32_t slot = ring_slot(handle, n);
    for (uint32_t offset : {E::kValid, E::kNumber, E::kFlag, E::kHeaderWord}) {
      guest::store_u32(base, slot + offset, 0);
    }
    guest::store_u32(base, slot + E::kClassCode, kDefaultClassCode);
  }
  set(base, handle, MovieHandle::kStreamTableBuilt, 0);
  guest::fill_guest(base, handle + MovieHandle::kStreamTable, 0,
                    MovieHandle::kStreamTableEntry * kAudioStreamCount);
}
