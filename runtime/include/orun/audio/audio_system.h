// The audio system: the output of the title's voices and its music playlist.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orun/host_sync.h"

namespace orun::ui {
class FunctionDispatcher;
}

namespace orun::audio {

// The title music the runtime plays (the console's own player): the volume the
// title sets and whether a song plays.
class TitlePlaylist {
 public:
  float volume() const;
  // Clamped to 0..1.
  void SetVolume(float volume);
  bool playing() const;
  void Play(std::string song);
  void Stop();
  const std::string& current_song() const { return song_; }
  // A line for the diagnostics: state, song and volume.
  std::string Describe() const;

 private:
  mutable HostMutex mutex_;
  float volume_ = 1.0f;
  bool playing_ = false;
  std::string song_;
};

class AudioSystem {
 public:
  virtual ~AudioSystem() = default;
  // Whether sound reaches an output device.
  virtual bool has_output() const = 0;
  // Stops every voice and the music (title termination).
  virtual void Shutdown() = 0;
  TitlePlaylist& playlist() { return playlist_; }
  ui::FunctionDispatcher* dispatcher() const { return dispatcher_; }

 protected:
  explicit AudioSystem(ui::FunctionDispatcher* dispatcher) : dispatcher_(dispatcher) {}

 private:
  ui::FunctionDispatcher* dispatcher_;
  TitlePlaylist playlist_;
};

// The audio system over the host's sound output. The guest's audio driver is
// not part of this runtime: the system keeps the playlist and says on the
// "audio" log that no guest sound is played.
class SDLAudioSystem final : public AudioSystem {
 public:
  static std::unique_ptr<AudioSystem> Create(ui::FunctionDispatcher* dispatcher);
  bool has_output() const override { return false; }
  void Shutdown() override;

 private:
  explicit SDLAudioSystem(ui::FunctionDispatcher* dispatcher) : AudioSystem(dispatcher) {}
};

// The host's title-playlist calls: they act on the playlist of the running
// runtime's audio system, or on one a host installed in its place (a host that
// runs the title without an audio system). Without either nothing is playing,
// a stop does nothing and a volume goes nowhere.
struct TitlePlaylistDiagnostics {
  bool present = false;  // a playlist exists
  bool playing = false;
  float volume = 0.0f;
  std::string song;
};
TitlePlaylistDiagnostics GetTitlePlaylistDiagnostics();
// Ends the current title song; false when there is no playlist.
bool StopTitlePlaylist();
// Sets the title volume (0..1, clamped); false when there is no playlist.
bool SetTitlePlaylistVolume(float volume);
// Puts a playlist in place of the audio system's (null: the audio system's again).
void InstallTitlePlaylist(TitlePlaylist* playlist);

}  // namespace orun::audio
