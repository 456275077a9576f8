// Client routines of the system music player (see music.h). Each sends one
// message to the player; the offline console answers them from the player
// state kept here.
#include <algorithm>
#include <cstring>

#include "platform/music/music.h"
#include "velra_pch.h"

namespace velra::platform::music {

PlayerState MusicPlayer::snapshot() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void MusicPlayer::reset() {
  std::lock_guard lock(mutex_);
  state_ = PlayerState{};
}

MusicPlayer& Player() {
  static MusicPlayer player;
  return player;
}

std::vector<uint8_t> make_playlist_record(std::u16string_view name) {
  std::vector<uint8_t> record(kPlaylistRecordSize, 0);
  for (size_t i = 0; i < name.size() && i < 39; ++i) {
    record[kPlaylistNameOffset + 2 * i] = static_cast<uint8_t>(name[i] >> 8);
    record[kPlaylistNameOffset + 2 * i + 1] = static_cast<uint8_t>(name[i]);
  }
  return record;
}

}  // namespace velra::platform::music

namespace {

using namespace velra::platform::music;
using velra::platform::kernel::r32;
namespace kernel = velra::platform::kernel;

constexpr uint32_t kIoPending = 997;
constexpr uint32_t kErrorInvalidParameter = 0x80070057;
// The message log's entry for the second skip request, whose console message
// number is not known here.
constexpr uint32_t kSecondSkipRequest = 0x82994F48;

void write_wide(uint8_t* base, uint32_t dest, const std::u16string& text, size_t capacity) {
  size_t i = 0;
  for (; i < text.size() && i + 1 < capacity; ++i) {
    guest::store_u16(base, dest + static_cast<uint32_t>(2 * i), text[i]);
  }
  guest::store_u16(base, dest + static_cast<uint32_t>(2 * i), 0);
}

// Completes a request: through the block (answer 997) or directly.
void complete(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t result,
              uint32_t length = 0) {
  if (block == 0) {
    ctx.r3 = result;
    return;
  }
  guest::store_u32(base, block + 0, result);
  guest::store_u32(base, block + 4, length);
  guest::store_u32(base, block + 24, result);
  ctx.r3 = kIoPending;
}

void note(PlayerState& s, uint32_t message) { s.messages.push_back(message); }

}  // namespace

// Player state (message 0x70009): r3 = word receiving 0 (nothing playing) or
// 1 (playing). 0, or an error for a missing word.
PPC_FUNC_IMPL(__imp__sub_82995708) {
  const uint32_t out = r32(ctx.r3);
  uint32_t state = 0;
  Player().update([&](PlayerState& s) {
    note(s, 0x70009);
    state = s.state;
  });
  if (out == 0) {
    ctx.r3 = kErrorInvalidParameter;
    return;
  }
  guest::store_u32(base, out, state);
  ctx.r3 = 0;
}

// Stop (message 0x70004): r3 = block or 0. The player falls idle.
PPC_FUNC_IMPL(__imp__sub_82994E88) {
  Player().update([&](PlayerState& s) {
    note(s, 0x70004);
    s.state = kPlayerIdle;
    s.playing_handle = 0;
    s.playing_record.clear();
  });
  complete(ctx, base, r32(ctx.r3), 0);
}

// Play a created playlist (message 0x70002): r3 = playlist handle, r4 = 0,
// r5 = block or 0. An unknown handle fails with 0x80070057.
PPC_FUNC_IMPL(__imp__sub_82994D20) {
  const uint32_t handle = r32(ctx.r3), block = r32(ctx.r5);
  const bool known = kernel::LookupAs<Playlist>(handle) != nullptr;
  Player().update([&](PlayerState& s) {
    note(s, 0x70002);
    if (!known) return;
    s.state = kPlayerPlaying;
    s.playing_handle = handle;
    s.playing_record.clear();
  });
  complete(ctx, base, block, known ? 0 : kErrorInvalidParameter);
}

// Play a described playlist (message 0x7003B): r3 = 820-byte playlist
// record, r4 = block or 0.
PPC_FUNC_IMPL(__imp__sub_82994DD0) {
  const uint32_t record = r32(ctx.r3), block = r32(ctx.r4);
  std::vector<uint8_t> bytes(kPlaylistRecordSize);
  if (record != 0) guest::copy_from_guest(base, record, bytes.data(), bytes.size());
  Player().update([&](PlayerState& s) {
    note(s, 0x7003B);
    if (record == 0) return;
    s.state = kPlayerPlaying;
    s.playing_handle = 0;
    s.playing_record = std::move(bytes);
  });
  complete(ctx, base, block, record != 0 ? 0 : kErrorInvalidParameter);
}

// Message 0x70006: r3 = 0. Recorded; 0.
PPC_FUNC_IMPL(__imp__sub_82994F30) {
  Player().update([](PlayerState& s) { note(s, 0x70006); });
  ctx.r3 = 0;
}

// The player's second track-skip request: r3 = block or 0. The offline player
// has no track to move to; the request is recorded and completes at once
// (997 through a block, else 0).
PPC_FUNC_IMPL(__imp__sub_82994F48) {
  Player().update([](PlayerState& s) { note(s, kSecondSkipRequest); });
  complete(ctx, base, r32(ctx.r3), 0);
}

// Message 0x7001B: r3 = word receiving 1 when either reported word is set.
PPC_FUNC_IMPL(__imp__sub_82995718) {
  const uint32_t out = r32(ctx.r3);
  uint32_t answer = 0;
  Player().update([&](PlayerState& s) {
    note(s, 0x7001B);
    answer = (s.reported_words[0] != 0 || s.reported_words[1] != 0) ? 1 : 0;
  });
  if (out != 0) guest::store_u32(base, out, answer);
  ctx.r3 = out != 0 ? 0 : kErrorInvalidParameter;
}

// Current song (message 0x7000E): r3 = reply buffer, r4 = block or 0.
PPC_FUNC_IMPL(__imp__sub_829956D8) {
  const uint32_t reply = r32(ctx.r3), block = r32(ctx.r4);
  CurrentSong song;
  Player().update([&](PlayerState& s) {
    note(s, 0x7000E);
    song = s.current_song;
  });
  if (reply == 0) {
    complete(ctx, base, block, kErrorInvalidParameter);
    return;
  }
  for (uint32_t i = 0; i < 5; ++i)
    write_wide(base, reply + kReplyTextsOffset + 80 * i, song.texts[i], 40);
  guest::store_u32(base, reply + kReplyWordsOffset, song.word0);
  guest::store_u32(base, reply + kReplyWordsOffset + 4, song.word1);
  complete(ctx, base, block, 0);
}

// Playback option (message 0x70008): r3 = option 0 or 1.
PPC_FUNC_IMPL(__imp__sub_829956F0) {
  const uint32_t option = r32(ctx.r3);
  Player().update([&](PlayerState& s) {
    note(s, 0x70008);
    s.option = option;
  });
  ctx.r3 = 0;
}

// Release a created playlist (message 0x70013): r3 = handle.
PPC_FUNC_IMPL(__imp__sub_829956C8) {
  const uint32_t handle = r32(ctx.r3);
  const bool known = kernel::LookupAs<Playlist>(handle) != nullptr;
  if (known) kernel::RemoveHandle(handle);
  Player().update([&](PlayerState& s) {
    note(s, 0x70013);
    if (known && s.playing_handle == handle) s.playing_handle = 0;
  });
  ctx.r3 = known ? 0 : kErrorInvalidParameter;
}

// Create a playlist (message 0x7002E): r3 = song entries, r4 = entry count,
// r5 = 0, r6 = name, r7 = 0, r8 = word receiving the handle. 0 on success.
PPC_FUNC_IMPL(__imp__sub_829956A8) {
  const uint32_t songs = r32(ctx.r3), count = r32(ctx.r4), name = r32(ctx.r6), out = r32(ctx.r8);
  Player().update([](PlayerState& s) { note(s, 0x7002E); });
  if (out == 0 || (count != 0 && songs == 0) || count > 0x10000) {
    ctx.r3 = kErrorInvalidParameter;
    return;
  }
  auto playlist = std::make_shared<Playlist>();
  playlist->songs.resize(size_t{count} * kSongEntrySize);
  if (count != 0)
    guest::copy_from_guest(base, songs, playlist->songs.data(), playlist->songs.size());
  playlist->name = name == 0 ? std::u16string() : guest::read_wstring(base, name, 40);
  const uint32_t handle = kernel::AddHandle(playlist);
  if (handle == 0) {
    ctx.r3 = 0x8007000E;
    return;
  }
  guest::store_u32(base, out, handle);
  ctx.r3 = 0;
}

// Enumerator over the system playlists: r3 = 0, r4 = 1, r5 = word receiving
// the record size, r6 = word receiving the handle. 0, or an error with the
// handle word left alone.
PPC_FUNC_IMPL(__imp__sub_82994F60) {
  const uint32_t size_word = r32(ctx.r5), handle_word = r32(ctx.r6);
  auto enumerator = std::make_shared<PlaylistEnumerator>();
  Player().update([&](PlayerState& s) { enumerator->records = s.system_playlists; });
  const uint32_t handle = handle_word != 0 ? kernel::AddHandle(enumerator) : 0;
  if (handle == 0) {
    ctx.r3 = handle_word == 0 ? kErrorInvalidParameter : 0x8007000E;
    return;
  }
  if (size_word != 0) guest::store_u32(base, size_word, kPlaylistRecordSize);
  guest::store_u32(base, handle_word, handle);
  ctx.r3 = 0;
}

// Register the audio-data callback (message 0x7003D): r3 = routine, r4 =
// context handed to it, r5 = 1, r6 = 0. Kept; the offline player produces no
// audio data, so it is never called.
PPC_FUNC_IMPL(__imp__sub_82995088) {
  const uint32_t routine = r32(ctx.r3), context = r32(ctx.r4);
  Player().update([&](PlayerState& s) {
    note(s, 0x7003D);
    s.data_callback = routine;
    s.callback_context = context;
  });
  ctx.r3 = 0;
}
