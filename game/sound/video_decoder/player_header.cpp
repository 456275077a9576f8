// The player header record (+120 of the player object): the movie header
// block the player met, copied with its size, and the values the player
// needs from it, read once through the header field dispatchers while a
// header-info entry holds the block. The record is saved to the player's
// save area so that a player re-created for the same movie keeps it. Also
// the small probes of the header entry routines and the start and stop of
// the library's header-info pool.
#include <algorithm>
#include <array>

#include "sound/movie_player/movie_header_info_records.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/video_component_calls.h"
#include "sound/video_decoder/player_header_records.h"
#include "sound/video_decoder/save_area_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::video_decoder;
using guest::r32;
using velra::game::movie_player::MoviePlayer;
using velra::game::movie_player::StreamInfoBlock;
using velra::game::movie_player::video::call;
using velra::game::movie_player::video::call_s32;
using R = PlayerHeaderRecord;

constexpr uint32_t kNone = 0xFFFFFFFFu;

// Header field dispatchers: guest code addresses, called through the
// function pointer the helpers take.
constexpr uint32_t kTextVersion = 0x829C4A68;
constexpr uint32_t kSignedWord = 0x829C4BD0;
constexpr uint32_t kStreamPresent = 0x829C4A18;
constexpr uint32_t kPictureSize = 0x829C4D60;
constexpr uint32_t kFrameRate = 0x829C4D88;
constexpr uint32_t kVideoFlag = 0x829C4A40;
constexpr uint32_t kBlockWordSource = 0x829C4AE0;  // a failure of it stands as 2
constexpr std::array<uint32_t, 4> kBlockWords = {0x829C4A90, 0x829C4AB8, kBlockWordSource,
                                                 0x829C4B08};
constexpr std::array<uint32_t, 7> kBlockBytes = {0x829C4B30, 0x829C4B58, 0x829C4B80, 0x829C4BA8,
                                                 0x829C4BF8, 0x829C4C20, 0x829C4C48};
constexpr std::array<uint32_t, 4> kAudioWords = {0x829C4C70, 0x829C4C98, 0x829C4CC0, 0x829C4CE8};
constexpr std::array<uint32_t, 2> kVideoWords = {0x829C4D10, 0x829C4D38};
constexpr std::array<uint32_t, 7> kVideoDetails = {0x829C4DB0, 0x829C4DD8, 0x829C4E00, 0x829C4E28,
                                                   0x829C4E50, 0x829C4E78, 0x829C4EA0};

uint32_t word(const uint8_t* base, uint32_t address) { return guest::load_u32(base, address); }

// A block dispatcher's value (sub_829D37E8), -1 when it failed.
uint32_t block_value(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t dispatcher) {
  return r32(call(ctx, base, sub_829D37E8, {entry, dispatcher}));
}
// A stream dispatcher's value for the id (sub_829D3828), -1 when it failed.
uint32_t stream_value(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t dispatcher,
                      uint32_t id) {
  return r32(call(ctx, base, sub_829D3828, {entry, dispatcher, id}));
}

// Calls a dispatcher with (entry, [id,] outputs...) already in r3 upwards;
// true when it answered a value.
bool dispatch(PPCContext& ctx, uint8_t* base, uint32_t dispatcher) {
  guest::call_indirect(ctx, base, dispatcher);
  return r32(ctx.r3) != 0;
}

// First id of [first, last] that the header describes (sub_829D3780).
uint32_t first_stream(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t first,
                      uint32_t last) {
  return r32(call(ctx, base, sub_829D3780, {entry, first, last}));
}

// The save slot of the player (save area + 12), 0 when there is none.
uint32_t save_slot(PPCContext& ctx, uint8_t* base, uint32_t player) {
  return r32(call(ctx, base, sub_829D3718, {player}));
}

}  // namespace

// Extraction: r3 = header record. Takes a header-info entry over the record's
// copy of the block (+148, size +144, never more than the copy holds); when
// one is free, fills the record from it and gives the entry back. No free
// entry leaves the record as it was.
PPC_FUNC_IMPL(__imp__sub_829D3E40) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t size = std::min(word(base, record + R::kCopySize), R::kCopyCapacity);
  const uint32_t entry = r32(call(ctx, base, sub_829C47B8, {record + R::kCopy, size}));
  if (entry == 0) return;
  call(ctx, base, sub_829D3CE8, {entry, record});
  call(ctx, base, sub_829C4850, {entry});
}

// Fill: r3 = header-info entry, r4 = header record. Analyses the block; when
// it is a movie header, stores the text version, the signed word (negated
// when the version is below 1.10), the block words, the described stream ids
// and the audio and video words, then marks the record valid. A block that is
// not a movie header leaves the record unchanged.
PPC_FUNC_IMPL(__imp__sub_829D3CE8) {
  const uint32_t entry = r32(ctx.r3), record = r32(ctx.r4);
  guest::Frame frame(ctx, base, 112);
  const uint32_t result = frame.local(80), major = frame.local(84), minor = frame.local(88);
  guest::store_u32(base, result, 0);
  if (r32(call(ctx, base, sub_829C4888, {entry, result})) == 0 || word(base, result) == 0) return;

  ctx.r3 = entry;
  ctx.r4 = major;
  ctx.r5 = minor;
  if (!dispatch(ctx, base, kTextVersion)) {
    guest::store_u32(base, major, 0);
    guest::store_u32(base, minor, 0);
  }
  guest::store_u32(base, record + R::kMajor, word(base, major));
  guest::store_u32(base, record + R::kMinor, word(base, minor));
  const int32_t version = static_cast<int32_t>(word(base, major) * 100 + word(base, minor));

  ctx.r3 = entry;
  ctx.r4 = result;
  const uint32_t value = dispatch(ctx, base, kSignedWord) ? word(base, result) : 0;
  guest::store_u32(base, record + R::kSignedWord, version >= 110 ? value : 0u - value);

  call(ctx, base, sub_829D3948, {entry, record});
  call(ctx, base, sub_829D39E0, {entry, record + R::kBlockBytes});
  guest::store_u32(base, record + R::kPrivateStream1, first_stream(ctx, base, entry, 0xBD, 0xBD));
  guest::store_u32(base, record + R::kPrivateStream2, first_stream(ctx, base, entry, 0xBF, 0xBF));
  guest::store_u32(base, record + R::kAudioStream, first_stream(ctx, base, entry, 0xC0, 0xDF));
  guest::store_u32(base, record + R::kVideoStream, first_stream(ctx, base, entry, 0xE0, 0xEF));
  call(ctx, base, sub_829D3AB8,
       {entry, word(base, record + R::kAudioStream), record + R::kAudioWords});
  call(ctx, base, sub_829D3B48,
       {entry, word(base, record + R::kVideoStream), record + R::kVideoWords});
  guest::store_u32(base, record + R::kValid, 1);
}

// Block words: r3 = entry, r4 = header record; fills +16..+28. The third
// word's dispatcher failing stores 2, not -1.
PPC_FUNC_IMPL(__imp__sub_829D3948) {
  const uint32_t entry = r32(ctx.r3), record = r32(ctx.r4);
  for (uint32_t i = 0; i < kBlockWords.size(); ++i) {
    uint32_t value = block_value(ctx, base, entry, kBlockWords[i]);
    if (kBlockWords[i] == kBlockWordSource && value == kNone) value = 2;
    guest::store_u32(base, record + R::kBlockWords + 4 * i, value);
  }
}

// Block bytes: r3 = entry, r4 = header record +32; fills its seven words.
PPC_FUNC_IMPL(__imp__sub_829D39E0) {
  const uint32_t entry = r32(ctx.r3), out = r32(ctx.r4);
  for (uint32_t i = 0; i < kBlockBytes.size(); ++i) {
    guest::store_u32(base, out + 4 * i, block_value(ctx, base, entry, kBlockBytes[i]));
  }
}

// Audio words: r3 = entry, r4 = stream id, r5 = header record +76; fills the
// four words of the stream, or leaves them when the id is 0.
PPC_FUNC_IMPL(__imp__sub_829D3AB8) {
  const uint32_t entry = r32(ctx.r3), id = r32(ctx.r4), out = r32(ctx.r5);
  if (id == 0) return;
  for (uint32_t i = 0; i < kAudioWords.size(); ++i) {
    guest::store_u32(base, out + 4 * i, stream_value(ctx, base, entry, kAudioWords[i], id));
  }
}

// Video words: r3 = entry, r4 = stream id, r5 = header record +92; fills
// +92..+140 of the record: two words, the picture size (-1, -1 when
// unreadable), the frame rate, the flag, and the seven detail words only when
// the flag is set. An id of 0 is asked too, and its values read -1.
PPC_FUNC_IMPL(__imp__sub_829D3B48) {
  const uint32_t entry = r32(ctx.r3), id = r32(ctx.r4), out = r32(ctx.r5);
  constexpr uint32_t kWidth = R::kWidth - R::kVideoWords, kHeight = R::kHeight - R::kVideoWords;
  constexpr uint32_t kRate = R::kFrameRate - R::kVideoWords;
  constexpr uint32_t kFlag = R::kVideoFlag - R::kVideoWords;
  constexpr uint32_t kDetails = R::kVideoDetails - R::kVideoWords;
  for (uint32_t i = 0; i < kVideoWords.size(); ++i) {
    guest::store_u32(base, out + 4 * i, stream_value(ctx, base, entry, kVideoWords[i], id));
  }
  guest::Frame frame(ctx, base, 112);
  const uint32_t width = frame.local(80), height = frame.local(84), flag = frame.local(88);
  ctx.r3 = entry;
  ctx.r4 = id;
  ctx.r5 = width;
  ctx.r6 = height;
  if (!dispatch(ctx, base, kPictureSize)) {
    guest::store_u32(base, width, kNone);
    guest::store_u32(base, height, kNone);
  }
  guest::store_u32(base, out + kWidth, word(base, width));
  guest::store_u32(base, out + kHeight, word(base, height));
  guest::store_u32(base, out + kRate, stream_value(ctx, base, entry, kFrameRate, id));
  ctx.r3 = entry;
  ctx.r4 = id;
  ctx.r5 = flag;
  const bool set = dispatch(ctx, base, kVideoFlag) && word(base, flag) != 0;
  guest::store_u32(base, out + kFlag, set ? 1 : 0);
  if (!set) return;
  for (uint32_t i = 0; i < kVideoDetails.size(); ++i) {
    guest::store_u32(base, out + kDetails + 4 * i,
                     stream_value(ctx, base, entry, kVideoDetails[i], id));
  }
}

// First described stream: r3 = entry, r4 = first id, r5 = last id. The first
// id whose presence dispatcher answers a non-zero word; 0 when none does.
PPC_FUNC_IMPL(__imp__sub_829D3780) {
  const uint32_t entry = r32(ctx.r3), first = r32(ctx.r4), last = r32(ctx.r5);
  guest::Frame frame(ctx, base, 96);
  const uint32_t present = frame.local(80);
  for (uint32_t id = first; id <= last; ++id) {
    guest::store_u32(base, present, 0);
    ctx.r3 = entry;
    ctx.r4 = id;
    ctx.r5 = present;
    if (dispatch(ctx, base, kStreamPresent) && word(base, present) != 0) {
      ctx.r3 = id;
      return;
    }
  }
  ctx.r3 = 0;
}

// Block value: r3 = entry, r4 = dispatcher. Its result word, or -1 when it
// failed.
PPC_FUNC_IMPL(__imp__sub_829D37E8) {
  const uint32_t entry = r32(ctx.r3), dispatcher = r32(ctx.r4);
  guest::Frame frame(ctx, base, 96);
  const uint32_t value = frame.local(80);
  ctx.r3 = entry;
  ctx.r4 = value;
  const bool ok = dispatch(ctx, base, dispatcher);
  ctx.r3 = ok ? word(base, value) : kNone;
}

// Stream value: r3 = entry, r4 = dispatcher, r5 = stream id. Its result
// word, or -1 when it failed.
PPC_FUNC_IMPL(__imp__sub_829D3828) {
  const uint32_t entry = r32(ctx.r3), dispatcher = r32(ctx.r4), id = r32(ctx.r5);
  guest::Frame frame(ctx, base, 96);
  const uint32_t value = frame.local(80);
  ctx.r3 = entry;
  ctx.r4 = id;
  ctx.r5 = value;
  const bool ok = dispatch(ctx, base, dispatcher);
  ctx.r3 = ok ? word(base, value) : kNone;
}

// Clears the header record r3: valid word, text version, signed word and copy
// size.
PPC_FUNC_IMPL(__imp__sub_829D3638) {
  const uint32_t record = r32(ctx.r3);
  for (uint32_t at : {R::kValid, R::kMajor, R::kMinor, R::kSignedWord, R::kCopySize}) {
    guest::store_u32(base, record + at, 0);
  }
}

// Clears the header record r3 for a new movie: valid word, signed word and
// copy size.
PPC_FUNC_IMPL(__imp__sub_829D3658) {
  const uint32_t record = r32(ctx.r3);
  for (uint32_t at : {R::kValid, R::kSignedWord, R::kCopySize}) {
    guest::store_u32(base, record + at, 0);
  }
}

// Copies three block bytes of the header record of the player r3 (record
// +36, +40, +44) into its stream information (+36, +40, +44).
PPC_FUNC_IMPL(__imp__sub_829D3868) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t from = player + MoviePlayer::kBlock120 + R::kBlockBytes + 4;
  const uint32_t to = player + MoviePlayer::kStreamInfo + StreamInfoBlock::kWord36;
  for (uint32_t i = 0; i < 3; ++i) guest::store_u32(base, to + 4 * i, word(base, from + 4 * i));
}

// Header version of the player r3: major x 100 + minor of its header record
// when the record is valid (its word +0 is 1), else 0.
PPC_FUNC_IMPL(__imp__sub_829D3888) {
  const uint32_t record = r32(ctx.r3) + MoviePlayer::kBlock120;
  ctx.r3 = word(base, record + R::kValid) == 1
               ? word(base, record + R::kMajor) * 100 + word(base, record + R::kMinor)
               : 0;
}

// Stream value of the player r3: the first detail word of its header record
// when the record is valid and the video flag is set, else -1.
PPC_FUNC_IMPL(__imp__sub_829D38B0) {
  const uint32_t record = r32(ctx.r3) + MoviePlayer::kBlock120;
  ctx.r3 = word(base, record + R::kValid) != 0 && word(base, record + R::kVideoFlag) != 0
               ? guest::sign_extend(static_cast<int32_t>(word(base, record + R::kVideoDetails)))
               : guest::sign_extend(-1);
}

// Save slot of the player r3: its save area + 12 while a save area is linked
// and the demultiplexer has taken no header entry yet; else 0.
PPC_FUNC_IMPL(__imp__sub_829D3718) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t area = word(base, player + MoviePlayer::kBlock13760 + PlayerSaveLink::kSaveArea);
  if (area == 0) {
    ctx.r3 = 0;
    return;
  }
  const int32_t taken = call_s32(ctx, base, sub_829CBE78, {player});
  ctx.r3 = taken <= 0 ? area + PlayerSaveArea::kHeaderValid : 0;
}

// Saves the header record of the player r3 into its save slot, when it has
// one.
PPC_FUNC_IMPL(__imp__sub_829D3908) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t slot = save_slot(ctx, base, player);
  if (slot == 0) return;
  call(ctx, base, sub_829D3710, {slot, player + MoviePlayer::kBlock120});
}

// Copies a header record: r3 = destination, r4 = source, 2,196 bytes.
PPC_FUNC_IMPL(__imp__sub_829D3710) { guest::copy_guest(base, r32(ctx.r3), r32(ctx.r4), R::kSize); }

// Probe of a block: r3 = address, r4 = size. The analysis result word of a
// header-info entry over it (1 for a movie header); 0 when the analysis
// fails or no entry is free.
PPC_FUNC_IMPL(__imp__sub_829D36A0) {
  const uint32_t block = r32(ctx.r3), size = r32(ctx.r4);
  const uint32_t entry = r32(call(ctx, base, sub_829C47B8, {block, size}));
  if (entry == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 96);
  const uint32_t result = frame.local(80);
  guest::store_u32(base, result, 0);
  const bool ok = r32(call(ctx, base, sub_829C4888, {entry, result})) != 0;
  const uint32_t answer = ok ? word(base, result) : 0;
  call(ctx, base, sub_829C4850, {entry});
  ctx.r3 = answer;
}

// Header packet test: 1 when the four bytes at r3 are the private_stream_2
// start code 00 00 01 BF, else 0.
PPC_FUNC_IMPL(__imp__sub_829D38D8) {
  ctx.r3 = r32(call(ctx, base, sub_829D3670, {r32(ctx.r3)})) == kHeaderPacketCode ? 1 : 0;
}

// The big-endian word at r3.
PPC_FUNC_IMPL(__imp__sub_829D3670) { ctx.r3 = word(base, r32(ctx.r3)); }

// Starts the library's header-info pool: 32 entries in its storage.
PPC_FUNC_IMPL(__imp__sub_829D3620) {
  call(ctx, base, sub_829C4730, {kHeaderInfoEntries, kHeaderInfoStorage});
}

// Stops the library's header-info pool.
PPC_FUNC_IMPL(__imp__sub_829D3630) { sub_829C4790(ctx, base); }
