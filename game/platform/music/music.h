// The system music player as the game's music controller reaches it: the
// client routines that send it requests, playlists it creates, the system
// playlists it can list, and an enumerator over them.
//
// No music is played here. The player keeps its state (nothing playing,
// playing), what it was asked to play, the playback option and the current
// song's description, and logs every message it was sent, for tests and
// diagnostics. A request given an overlapped block completes at once and
// answers 997, as the callers take only 997 as an accepted request.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "orun/host_sync.h"
#include "platform/kernel/kernel.h"

namespace velra::platform::music {

constexpr uint32_t kPlaylistRecordSize = 820;
constexpr uint32_t kPlaylistNameOffset = 572;  // wide string, 40 characters at most
constexpr uint32_t kSongEntrySize = 36;
// The current-song reply: five wide texts of 40 characters, then two words.
constexpr uint32_t kReplyTextsOffset = 576;
constexpr uint32_t kReplyWordsOffset = 976;

constexpr uint32_t kPlayerIdle = 0;
constexpr uint32_t kPlayerPlaying = 1;

// A playlist the game created from its own songs.
class Playlist final : public kernel::PlatformObject {
 public:
  std::vector<uint8_t> songs;  // the 36-byte song entries, as given
  std::u16string name;
};

// An enumeration over the system playlists, taken when it was made.
class PlaylistEnumerator final : public kernel::PlatformObject {
 public:
  std::vector<std::vector<uint8_t>> records;  // 820 bytes each
  size_t next = 0;
};

struct CurrentSong {
  std::array<std::u16string, 5> texts;
  uint32_t word0 = 0, word1 = 0;
};

struct PlayerState {
  uint32_t state = kPlayerIdle;
  uint32_t playing_handle = 0;          // created playlist being played, 0 = none
  std::vector<uint8_t> playing_record;  // described playlist being played
  uint32_t option = 0;
  uint32_t data_callback = 0, callback_context = 0;
  uint32_t reported_words[2] = {0, 0};  // the two words of message 0x7001B
  CurrentSong current_song;
  std::vector<std::vector<uint8_t>> system_playlists;
  std::vector<uint32_t> messages;  // message numbers, in the order sent
};

// The player. Every routine takes its lock; tests reset and inspect it.
class MusicPlayer {
 public:
  PlayerState snapshot() const;
  template <typename F>
  void update(F&& f) {
    std::lock_guard lock(mutex_);
    f(state_);
  }
  void reset();

 private:
  mutable orun::HostMutex mutex_;
  PlayerState state_;
};
MusicPlayer& Player();

// An 820-byte playlist description with the given name, for the system list.
std::vector<uint8_t> make_playlist_record(std::u16string_view name);

}  // namespace velra::platform::music
