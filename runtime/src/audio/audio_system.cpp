// The audio system and the title playlist.
#include "orun/audio/audio_system.h"

#include <algorithm>
#include <atomic>

#include <fmt/format.h>

#include "orun/logging.h"
#include "orun/runtime.h"

namespace orun::audio {

float TitlePlaylist::volume() const {
  std::lock_guard lock(mutex_);
  return volume_;
}

void TitlePlaylist::SetVolume(float volume) {
  std::lock_guard lock(mutex_);
  // Values outside the range are pulled to the nearer end: 1.5 is stored as 1.0 and -0.2 as 0.0.
  volume_ = std::clamp(volume, 0.0f, 1.0f);
}

bool TitlePlaylist::playing() const {
  std::lock_guard lock(mutex_);
  return playing_;
}

void TitlePlaylist::Play(std::string song) {
  std::lock_guard lock(mutex_);
  song_ = std::move(song);
  playing_ = true;
}

void TitlePlaylist::Stop() {
  std::lock_guard lock(mutex_);
  // The song name and volume stay, so Describe still names the last song after "stopped".
  playing_ = false;
}

std::string TitlePlaylist::Describe() const {
  std::lock_guard lock(mutex_);
  // One lock covers all three fields, so the text cannot pair the song of one Play with the state
  // left by another call.
  return fmt::format("title music {} '{}' at volume {:.2f}", playing_ ? "playing" : "stopped",
                     song_, volume_);
}

std::unique_ptr<AudioSystem> SDLAudioSystem::Create(ui::FunctionDispatcher* dispatcher) {
  ORUN_LOG_INFO(GetCategoryLogger("audio"),
                "Audio system ready without output: the guest audio driver is not part of this "
                "runtime, so the title plays silently");
  return std::unique_ptr<AudioSystem>(new SDLAudioSystem(dispatcher));
}

void SDLAudioSystem::Shutdown() { playlist().Stop(); }

namespace {

// Takes precedence over the runtime's own playlist while it is not null. It is a plain pointer
// that owns nothing, so the playlist must outlive its installation.
std::atomic<TitlePlaylist*> g_installed_playlist{nullptr};

TitlePlaylist* active_playlist() {
  // The acquire pairs with the release in InstallTitlePlaylist: a thread that sees the pointer
  // also sees what was written to the playlist before it was installed.
  if (TitlePlaylist* installed = g_installed_playlist.load(std::memory_order_acquire)) {
    return installed;
  }
  Runtime* runtime = Runtime::instance();
  AudioSystem* audio = runtime ? runtime->audio_system() : nullptr;
  return audio ? &audio->playlist() : nullptr;
}

}  // namespace

TitlePlaylistDiagnostics GetTitlePlaylistDiagnostics() {
  TitlePlaylistDiagnostics d;
  TitlePlaylist* playlist = active_playlist();
  if (!playlist) return d;
  d.present = true;
  // Each getter locks for itself, so a change on another thread can fall between these reads.
  d.playing = playlist->playing();
  d.volume = playlist->volume();
  d.song = playlist->current_song();
  return d;
}

bool StopTitlePlaylist() {
  TitlePlaylist* playlist = active_playlist();
  if (!playlist) return false;
  playlist->Stop();
  return true;
}

bool SetTitlePlaylistVolume(float volume) {
  TitlePlaylist* playlist = active_playlist();
  if (!playlist) return false;
  playlist->SetVolume(volume);
  return true;
}

// Passing null removes the override, and active_playlist falls back to the runtime's audio system.
void InstallTitlePlaylist(TitlePlaylist* playlist) {
  g_installed_playlist.store(playlist, std::memory_order_release);
}

}  // namespace orun::audio
