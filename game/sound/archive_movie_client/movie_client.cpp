// The game's client of the streaming library's movie player: the one-time
// start-up, the start of movie n (archive copy paused, audio track and
// presentation settings of that movie, its display gamma), the open and start
// on the player, and the end that closes the player, gives back its memory
// and restores the display. The client record is MoviePlayerClient
// (0x83D9F930); the pictures are shown by the movie service
// (movie_pictures.cpp).
#include <fmt/format.h>

#include "platform/audio/speaker_config.h"
#include "ppc/unbuilt_routine.h"
#include "sound/archive_movie_client/movie_client.h"
#include "velra_pch.h"

using namespace velra::game::movie_client;
using guest::r32;

namespace {

uint32_t word(uint8_t* base, uint32_t client, uint32_t offset) {
  return guest::load_u32(base, client + offset);
}
void set_word(uint8_t* base, uint32_t client, uint32_t offset, uint32_t value) {
  guest::store_u32(base, client + offset, value);
}

// Option byte +3 or +5 of the save data; 0 while there is none.
uint8_t save_option(uint8_t* base, uint32_t offset) {
  const uint32_t save = guest::load_u32(base, kSaveDataPointer);
  return save == 0 ? 0 : guest::load_u8(base, save + offset);
}

// The engine render settings while a movie is open (word 0, bytes 1, 1, 0)
// or after it (word 1, bytes 2, 1, 0); the changed byte is set either way.
void movie_render_settings(uint8_t* base, bool open) {
  const uint32_t mode = open ? 0 : 1;
  if (guest::load_u32(base, kRenderModeWord) != mode) guest::store_u32(base, kRenderModeWord, mode);
  guest::store_u8(base, kRenderChangedByte, 1);
  guest::store_u8(base, kRenderModeBytes, open ? 1 : 2);
  guest::store_u8(base, kRenderModeBytes + 1, 1);
  guest::store_u8(base, kRenderModeBytes + 2, 0);
}

// Rebuilds the gamma ramp from the display inputs and sets it on the device.
void apply_gamma(PPCContext& ctx, uint8_t* base) {
  sub_8258BF50(ctx, base);
  ctx.r3 = guest::load_u32(base, kDeviceWord);
  ctx.r4 = 0;
  ctx.r5 = kGammaRamp;
  sub_82703A48(ctx, base);
}

// Gives back the movie memory named by the client word at `offset`, once:
// the word is cleared, and so is the settings block's word that handed the
// same block out, so that neither a second stop nor the next movie uses or
// releases memory that is gone.
void release_movie_memory(PPCContext& ctx, uint8_t* base, uint32_t client, uint32_t offset,
                          uint32_t block_word) {
  const uint32_t address = word(base, client, offset);
  if (address == 0) return;
  ctx.r3 = address;
  ctx.r4 = 0;
  ctx.r5 = 0x8000;
  sub_82784840(ctx, base);
  set_word(base, client, offset, 0);
  if (guest::load_u32(base, block_word) == address) guest::store_u32(base, block_word, 0);
}

}  // namespace

namespace velra::game::movie_client {

// The audio track of the open movie: 2 with the alternate-track word 1 and
// save byte +5 set, else 0; surround plays the track after it.
void select_audio_track(PPCContext& ctx, uint8_t* base, uint32_t client) {
  const uint32_t track =
      (word(base, client, kAlternateTrack) == 1 && save_option(base, 5) != 0) ? 2 : 0;
  ctx.r3 = word(base, client, kHandle);
  if (word(base, client, kSurround) != 0) {
    ctx.r4 = track + 1;
    sub_829BD888(ctx, base);
  } else {
    ctx.r4 = track;
    sub_829BDD78(ctx, base);
  }
}

}  // namespace velra::game::movie_client

// One-time start-up of the client r3 (0x83D9F930) from the game
// initialisation: the streaming library and its file module, the player
// module with the block at +4, the presentation defaults (aspect 1, fit 2,
// filter 1), the audio memory of the surround word as the image holds it
// (then surround on), the picture shaders, and no plane textures.
PPC_FUNC_IMPL(__imp__sub_826B2270) {
  const uint32_t client = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x80);
  movie_render_settings(base, true);

  const uint32_t library_block = frame.local(0x50);
  guest::store_u32(base, library_block, kLibraryRecord);
  ctx.r3 = library_block;
  sub_829A53D0(ctx, base);
  ctx.r3 = 0;
  sub_829A54A8(ctx, base);
  const uint32_t file_block = frame.local(0x58);
  const int32_t file_params[6] = {2, 1, -15, 5, 5, 2};
  for (uint32_t i = 0; i < 6; ++i) {
    guest::store_u32(base, file_block + 4 * i, static_cast<uint32_t>(file_params[i]));
  }
  ctx.r3 = 0;
  ctx.r4 = file_block;
  sub_829A6178(ctx, base);

  set_word(base, client, kNextAudio, 0);
  guest::fill_guest(base, client + kModuleBlock, 0, 32);
  set_word(base, client, 8, 1);
  set_word(base, client, 12, 1);
  set_word(base, client, 16, 0);
  set_word(base, client, kModuleBlock, guest::load_u32(base, kModuleFloat));
  ctx.r3 = kEmptyCallback;
  sub_829A58E8(ctx, base);
  ctx.r3 = client + kModuleBlock;
  sub_829C10F8(ctx, base);

  set_word(base, client, kNextVideo, 0);
  auto& state = render_state(base);
  state.aspect_mode = 1;
  state.fit_mode = 2;
  state.filter = 1;
  set_word(base, client, kVolumeOffset, 0);
  set_word(base, client, kHandle, 0);

  ctx.r3 = client;
  sub_826B2750(ctx, base);
  set_word(base, client, kSurround, 1);

  sub_826B0FA8(ctx, base);
  auto& frames = frame_set(base, kFrameSet);
  for (uint32_t b = 0; b < 2; ++b) {
    frames.first_plane[b] = 0;
    frames.second_plane[b] = 0;
    frames.third_plane[b] = 0;
  }
}

// Starts movie r3 = n and answers 1. The archive copy is paused for it; n's
// settings are copied; movies 1 and 4 up take surround from the console's
// speaker configuration (bit 0x10000), the others from save byte +3 (0 =
// surround); the settings block's memory goes to the next movie's words; the
// display gamma in force is saved and the movie's applied.
PPC_FUNC_IMPL(__imp__sub_826B0CD8) {
  const int32_t movie = static_cast<int32_t>(r32(ctx.r3));
  guest::Frame frame(ctx, base, 0x70);
  pause_archive_copy(base);
  guest::store_u32(base, kEngineMovieWord, 0);
  sub_82995780(ctx, base);
  ctx.r3 = guest::sign_extend(movie);
  ctx.r4 = guest::sign_extend(-1);
  sub_826B0EB0(ctx, base);
  set_word(base, kClient, kVolumeOverride, movie >= 4 ? 1 : 0);

  uint32_t surround = 0;
  if (movie > 3 || movie == 1) {
    const uint32_t config = frame.local(0x50);
    guest::store_u32(base, config, 0);
    ctx.r3 = config;
    XAudioGetSpeakerConfig(ctx, base);
    surround = (guest::load_u32(base, config) & 0x10000) != 0 ? 1 : 0;
  } else {
    surround = save_option(base, 3) == 0 ? 1 : 0;
  }
  set_word(base, kClient, kNextVideo, guest::load_u32(base, kSettingsBlockVideo));
  set_word(base, kClient, kNextAudio, guest::load_u32(base, kSettingsBlockAudio));
  set_word(base, kClient, kSurround, surround);

  ctx.r3 = kClient;
  ctx.r4 = kMovieNames + kMovieNameSize * static_cast<uint32_t>(movie);
  sub_826B23C0(ctx, base);
  guest::store_u32(base, kMovieEndedFlag, 0);

  for (uint32_t i = 0; i < 3; ++i) {
    guest::store_u32(base, kGammaSaved[i], guest::load_u32(base, kGammaInputs[i]));
  }
  ctx.r3 = guest::sign_extend(movie);
  sub_826B0B38(ctx, base);
  ctx.r3 = 1;
}

// Ends the movie: the player stopped and closed, the archive copy released,
// the media counterpart of the start, the display gamma of before the start
// restored and the ended flag set.
PPC_FUNC_IMPL(__imp__sub_826B0C08) {
  ctx.r3 = kClient;
  sub_826B2528(ctx, base);
  release_archive_copy(base);
  sub_82995858(ctx, base);
  for (uint32_t i = 0; i < 3; ++i) {
    guest::store_u32(base, kGammaInputs[i], guest::load_u32(base, kGammaSaved[i]));
  }
  apply_gamma(ctx, base);
  guest::store_u32(base, kMovieEndedFlag, 1);
}

// Copies the settings of movie r3 (r4 is not read) into the render state and
// the client: filter, scale, the engine word, the volume offset by save byte
// +3, aspect and fit mode by the display word, the alternate-track word.
PPC_FUNC_IMPL(__imp__sub_826B0EB0) {
  const uint32_t at = movie_settings(base, static_cast<int32_t>(r32(ctx.r3)));
  const auto& entry = guest::at<MovieSettings>(base, at);
  auto& state = render_state(base);
  state.filter = entry.filter.get();
  guest::store_u32(base, kRenderState + offsetof(MovieRenderState, scale),
                   guest::load_u32(base, at + offsetof(MovieSettings, scale)));
  guest::store_u32(base, kEngineMovieWord, entry.engine_word);
  set_word(base, kClient, kVolumeOffset,
           static_cast<uint32_t>(save_option(base, 3) != 0 ? entry.volume_option.get()
                                                           : entry.volume_plain.get()));
  const bool display = guest::load_u32(base, kDisplayWord) != 0;
  state.aspect_mode = display ? entry.aspect_display.get() : entry.aspect_plain.get();
  state.fit_mode = display ? entry.fit_display.get() : entry.fit_plain.get();
  set_word(base, kClient, kAlternateTrack, entry.alternate_track);
}

// Applies the display gamma of movie r3: its three inputs, the rebuilt ramp
// on the device, and a copy of the inputs kept as the movie's.
PPC_FUNC_IMPL(__imp__sub_826B0B38) {
  const uint32_t gamma =
      movie_settings(base, static_cast<int32_t>(r32(ctx.r3))) + offsetof(MovieSettings, gamma);
  for (uint32_t i = 0; i < 3; ++i) {
    guest::store_u32(base, kGammaInputs[i], guest::load_u32(base, gamma + 4 * i));
  }
  apply_gamma(ctx, base);
  for (uint32_t i = 0; i < 3; ++i) {
    guest::store_u32(base, kGammaMovie[i], guest::load_u32(base, gamma + 4 * i));
  }
}

// Opens the player of client r3 when none is open and starts the movie whose
// file name is at r4: the open parameters (1280 x 720, 0x1E00000 bytes of
// video memory from the next-movie word), its audio track and memory, then
// the start. An open that keeps failing is given up after kOpenAttempts
// tries: no player, no movie, and the running query answers 1 at once, so
// that the caller goes on to the end, which lets the archive copy go.
PPC_FUNC_IMPL(__imp__sub_826B23C0) {
  const uint32_t client = r32(ctx.r3), name = r32(ctx.r4);
  movie_render_settings(base, true);
  const uint32_t params = client + kOpenParams;
  guest::fill_guest(base, params, 0, kOpenParamsSize);
  set_word(base, client, 68, 0);
  set_word(base, client, 36, 1);
  set_word(base, client, 56, 1);
  set_word(base, client, 40, kOpenVideoBytes);
  set_word(base, client, 44, kOpenWidth);
  set_word(base, client, 48, kOpenHeight);
  set_word(base, client, 52, 5);
  ctx.r3 = params;
  sub_829BFD00(ctx, base);
  set_word(base, client, 64, r32(ctx.r3));
  const uint32_t video = word(base, client, kNextVideo);
  set_word(base, client, 60, video);
  set_word(base, client, kVideoMemory, video);

  for (uint32_t attempt = 0; word(base, client, kHandle) == 0; ++attempt) {
    if (attempt == kOpenAttempts) {
      guest::log_cpu(fmt::format("movie player does not open after {} attempts; movie skipped",
                                 kOpenAttempts));
      return;
    }
    ctx.r3 = params;
    sub_829C0738(ctx, base);
    set_word(base, client, kHandle, r32(ctx.r3));
  }
  set_word(base, client, kQueryAnswer, 0);
  select_audio_track(ctx, base, client);
  ctx.r3 = client;
  sub_826B2750(ctx, base);
  ctx.r3 = word(base, client, kHandle);
  ctx.r4 = name;
  sub_829BF2F0(ctx, base);
}

// Audio memory and control word of client r3's player: with the surround
// word set the player gets the next movie's audio memory of the size it
// asks for; the control word is 0 in every case.
PPC_FUNC_IMPL(__imp__sub_826B2750) {
  const uint32_t client = r32(ctx.r3);
  if (word(base, client, kSurround) != 0) {
    sub_829BD210(ctx, base);
    const uint32_t size = r32(ctx.r3);
    const uint32_t memory = word(base, client, kNextAudio);
    set_word(base, client, kAudioMemory, memory);
    set_word(base, client, kAudioSize, size);
    ctx.r3 = word(base, client, kHandle);
    ctx.r4 = memory;
    ctx.r5 = size;
    sub_829BE198(ctx, base);
  }
  ctx.r3 = word(base, client, kHandle);
  ctx.r4 = 0;
  sub_829BDCD0(ctx, base);
}

// Stops and closes client r3's player when one is open: the audio memory
// taken back and released (surround), the player closed, the video memory
// released, the plane textures released and the render settings of after a
// movie. Each memory block is released once (release_movie_memory).
PPC_FUNC_IMPL(__imp__sub_826B2528) {
  const uint32_t client = r32(ctx.r3);
  const uint32_t handle = word(base, client, kHandle);
  if (handle == 0) return;
  ctx.r3 = handle;
  sub_829BF168(ctx, base);
  if (word(base, client, kSurround) != 0) {
    ctx.r3 = handle;
    sub_829BE220(ctx, base);
    release_movie_memory(ctx, base, client, kAudioMemory, kSettingsBlockAudio);
  }
  ctx.r3 = handle;
  sub_829C0700(ctx, base);
  set_word(base, client, kHandle, 0);
  release_movie_memory(ctx, base, client, kVideoMemory, kSettingsBlockVideo);
  ctx.r3 = kFrameSet;
  sub_826B1720(ctx, base);
  movie_render_settings(base, false);
}
