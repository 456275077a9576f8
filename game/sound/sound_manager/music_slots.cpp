// The sound manager's music slots and playlists.
#include <cmath>

#include "core/engine/mt_random.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kTrackStartSlot = 3;   // the controller slot a single track plays in
constexpr int32_t kTrackStartBlock = 30;  // countdown frames after a track start
constexpr uint32_t kListEnd = 0xFFFFFFFF;
constexpr uint32_t kSelectionCount = 3;
constexpr uint32_t kSelectionDefaults = 0x82B45AF0;  // three default SongSelections
constexpr uint32_t kPlaylistRecords = 0x838FAA58;    // three PlaylistRecords
constexpr uint32_t kPlaylistRecordSize = 828;
constexpr uint32_t kLastStartedSlot = 0x838FAA50;
constexpr uint32_t kCurrentSlotField = 5480;  // controller: current slot
constexpr uint32_t kStateField = 6480;        // controller: state
constexpr uint32_t kPlayerPlaying = 2;        // mapped system player states
constexpr uint32_t kPlayerPaused = 3;
constexpr uint32_t kSongTable = 0x82B45868;  // 18 SongTable records
constexpr uint32_t kSongRecordSize = 36;
constexpr uint32_t kSongCount = 18;

}  // namespace

// Restore the three song selections to their defaults and build slots 0-2
// from them, each named in the current language.
PPC_FUNC_IMPL(__imp__sub_8265F9F0) {
  guest::Frame frame(ctx, base, 96);
  for (uint32_t k = 0; k < kSelectionCount; ++k) {
    guest::copy_guest(base, kTrackTables + kTrackTableSize * k,
                      kSelectionDefaults + kTrackTableSize * k, kTrackTableSize);
  }
  for (uint32_t k = 0; k < kSelectionCount; ++k) {
    ctx.r3 = k;
    ctx.r4 = kTrackTables + kTrackTableSize * k;
    ctx.r5 = music_set_value(base);
    sub_8265F480(ctx, base);
  }
}

// Reset of the music slots and playlists: the default selections in slots
// 0-2, every PlaylistRecord k back to mode 1 and index k (its song-source
// image kept) and the display words cleared.
PPC_FUNC_IMPL(__imp__sub_8265F988) {
  guest::Frame frame(ctx, base, 96);
  sub_8265F9F0(ctx, base);
  for (uint32_t k = 0; k < kSelectionCount; ++k) {
    const uint32_t record = kPlaylistRecords + kPlaylistRecordSize * k;
    guest::store_u32(base, record, 1);
    guest::store_u32(base, record + 4, k);
  }
  guest::store_u32(base, kMusicPlayerOption, 0);
  guest::store_u32(base, kTrackTitleOption, 0);
}

// Set a controller slot to the enabled tracks of a track table: r3 = slot,
// r4 = 144-byte table of 18 {track id, enabled} pairs, r5 = the value handed
// on. The enabled ids, in table order and ended by -1, go to the controller.
PPC_FUNC_IMPL(__imp__sub_8265F368) {
  const uint32_t slot = r32(ctx.r3), table = r32(ctx.r4), value = r32(ctx.r5);
  guest::Frame frame(ctx, base, 96 + 4 * (kTrackPairs + 1));
  const uint32_t list = frame.local(96);
  uint32_t count = 0;
  for (uint32_t i = 0; i < kTrackPairs; ++i) {
    if (guest::load_u32(base, table + 8 * i + 4) == 0) continue;
    guest::store_u32(base, list + 4 * count++, guest::load_u32(base, table + 8 * i));
  }
  guest::store_u32(base, list + 4 * count, kListEnd);
  ctx.r3 = music_controller(base);
  ctx.r4 = slot;
  ctx.r5 = list;
  ctx.r6 = value;
  sub_827448F0(ctx, base);
}

// Start a game track: r3 = track id. Plays the one-track list in controller
// slot 3 at once, unless a start within the last 30 countdown frames blocks it.
PPC_FUNC_IMPL(__imp__sub_8265F8E0) {
  if (static_cast<int32_t>(guest::load_u32(base, kTrackStartCountdown)) > 0) return;
  const uint32_t track = r32(ctx.r3);
  guest::Frame frame(ctx, base, 112);
  const uint32_t list = frame.local(96), slot_word = frame.local(104);
  guest::store_u32(base, list, track);
  guest::store_u32(base, list + 4, kListEnd);
  ctx.r3 = kTrackStartSlot;
  ctx.r4 = list;
  ctx.r5 = music_set_value(base);
  sub_8265E168(ctx, base);
  guest::store_u32(base, slot_word, kTrackStartSlot);
  ctx.r3 = slot_word;
  sub_8265E118(ctx, base);
  ctx.r3 = music_controller(base);
  sub_82744F38(ctx, base);
  guest::store_u32(base, kTrackStartCountdown, static_cast<uint32_t>(kTrackStartBlock));
}

// Song record copy: r3 = destination, r4 = song id. Ids 0 to 17 copy their
// 36-byte SongTable record; any other id (negative ones included) would read
// past the table and copies nothing.
PPC_FUNC_IMPL(__imp__sub_8265F240) {
  const uint32_t destination = r32(ctx.r3), song = r32(ctx.r4);
  if (song >= kSongCount) return;
  guest::copy_guest(base, destination, kSongTable + kSongRecordSize * song, kSongRecordSize);
}

// Start a music slot: r3 = slot. Nothing happens while the slot is current
// and playing, while the controller is busy (states 2 to 4) or while the
// player is paused; otherwise the slot is made current (slots below 6), the
// controller steps once and the slot is kept as the last one started.
PPC_FUNC_IMPL(__imp__sub_8265F2C8) {
  const uint32_t slot = r32(ctx.r3);
  guest::Frame frame(ctx, base, 112);
  const uint32_t slot_word = frame.local(96);
  // Without an audio device (start-up failed) there is no controller to start.
  if (guest::load_u32(base, kAudioSystemWord) == 0) return;
  const uint32_t controller = music_controller(base);
  if (controller == 0) return;
  sub_825A24A8(ctx, base);
  const uint32_t player = r32(ctx.r3);
  if (guest::load_u32(base, controller + kCurrentSlotField) == slot && player == kPlayerPlaying)
    return;
  const int32_t state = static_cast<int32_t>(guest::load_u32(base, controller + kStateField));
  if (state >= 2 && state <= 4) return;
  if (player == kPlayerPaused) return;
  guest::store_u32(base, slot_word, slot);
  ctx.r3 = slot_word;
  sub_8265E118(ctx, base);
  ctx.r3 = controller;
  sub_82744F38(ctx, base);
  guest::store_u32(base, kLastStartedSlot, slot);
}

namespace {

constexpr uint32_t kPickRecords = 2;  // PlaylistRecords 0 and 1 take part in the pick
constexpr uint32_t kSongImage = 8;    // PlaylistRecord +8: 820-byte song-source image
constexpr uint32_t kSongImageSize = 820;
constexpr uint32_t kSlotSize = 912;
constexpr uint32_t kSlotBuiltWord = 908;
constexpr uint32_t kPickScale = 0x823EC090;  // float: scale of the random word

// Index of a random candidate: the word times the candidate count times the
// scale, each product rounded to single precision, truncated to 64 bits; the
// low word. A product beyond the 64-bit range saturates as the guest's
// conversion does.
uint32_t pick_index(uint32_t word, uint32_t total, float scale) {
  const float product = static_cast<float>(word) * static_cast<float>(total) * scale;
  int64_t whole;
  if (std::isnan(product)) {
    whole = INT64_MIN;
  } else if (product >= 9.2233720368547758e18f) {
    whole = INT64_MAX;
  } else if (product <= -9.2233720368547758e18f) {
    whole = INT64_MIN;
  } else {
    whole = static_cast<int64_t>(product);
  }
  return static_cast<uint32_t>(whole);
}

}  // namespace

// Random song pick: one candidate of PlaylistRecords 0 and 1 (a mode-0 record
// is its stored image, any other record the enabled songs of its selection)
// plays alone in music slot 3; the song-change cool-down is set to 30. An
// index past the candidates changes nothing.
PPC_FUNC_IMPL(__imp__sub_8265FB58) {
  guest::Frame frame(ctx, base, 112 + kSongImageSize);
  const uint32_t list = frame.local(96), image = frame.local(112);
  auto record_of = [](uint32_t k) { return kPlaylistRecords + kPlaylistRecordSize * k; };
  auto enabled = [&](uint32_t k, uint32_t j) {
    return guest::load_u32(base, kTrackTables + kTrackTableSize * k + 8 * j + 4) != 0;
  };
  uint32_t total = 0;
  for (uint32_t k = 0; k < kPickRecords; ++k) {
    if (guest::load_u32(base, record_of(k)) == 0) {
      ++total;
      continue;
    }
    for (uint32_t j = 0; j < kTrackPairs; ++j) total += enabled(k, j) ? 1 : 0;
  }
  const uint32_t word = velra::game::engine::draw_tempered_word(ctx, base, kSoundRandom);
  const uint32_t index = pick_index(word, total, guest::load_f32(base, kPickScale));
  if (index >= total) return;

  const uint32_t controller = music_controller(base);
  const uint32_t slot = controller + kSlotSize * kTrackStartSlot;
  uint32_t running = 0;
  for (uint32_t k = 0; k < kPickRecords; ++k) {
    if (guest::load_u32(base, record_of(k)) == 0) {
      if (running++ != index) continue;
      guest::copy_guest(base, image, record_of(k) + kSongImage, kSongImageSize);
      guest::copy_guest(base, slot + 4, image, kSongImageSize);
      guest::store_u32(base, slot, 0);
      guest::store_u32(base, slot + kSlotBuiltWord, 0);
      break;
    }
    bool chosen = false;
    for (uint32_t j = 0; j < kTrackPairs && !chosen; ++j) {
      if (!enabled(k, j) || running++ != index) continue;
      chosen = true;
      guest::store_u32(base, list,
                       guest::load_u32(base, kTrackTables + kTrackTableSize * k + 8 * j));
      guest::store_u32(base, list + 4, kListEnd);
      ctx.r3 = controller;
      ctx.r4 = kTrackStartSlot;
      ctx.r5 = list;
      ctx.r6 = music_set_value(base);
      sub_827448F0(ctx, base);
      if (static_cast<int32_t>(r32(ctx.r3)) >= 0) {
        guest::store_u32(base, slot, 1);
        guest::store_u32(base, slot + kSlotBuiltWord, 0);
      }
    }
    if (chosen) break;
  }
  // Both kinds of candidate fade the current music out the same way.
  ctx.r3 = controller;
  sub_82745140(ctx, base);
  guest::store_u32(base, controller + kCurrentSlotField, kTrackStartSlot);
  ctx.r3 = controller;
  sub_82744F38(ctx, base);
  guest::store_u32(base, kTrackStartCountdown, static_cast<uint32_t>(kTrackStartBlock));
}
