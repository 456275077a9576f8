// The audio system and the title playlist.
#include "orun/audio/audio_system.h"

#include <algorithm>

#include <fmt/format.h>

#include "orun/logging.h"

namespace orun::audio {

float TitlePlaylist::volume() const {
  std::lock_guard lock(mutex_);
  return volume_;
}

void TitlePlaylist::SetVolume(float volume) {
  std::lock_guard lock(mutex_);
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
  playing_ = false;
}

std::string TitlePlaylist::Describe() const {
  std::lock_guard lock(mutex_);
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

}  // namespace orun::audio
