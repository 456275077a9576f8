// For the tests of the scene playlists and the girl choice screen: both
// playlists with their method table, scripts of chosen lengths, the level and
// volume constants told apart, the music controller, the view record, and
// text channel 0: its activity set in guest memory by the test, its starts
// recorded from the template the start hands to the item's initialiser.
#pragma once

#include <cstdint>
#include <vector>

#include "game_test.h"
#include "ui/text_messages/display_items.h"
#include "ui/front_end/script_thread.h"
#include "vacation/vacation_screens/scene_playlist.h"

namespace velra::test {

// A start of display item 0 as its initialiser sees it.
struct CaptionStart {
  uint8_t kind, style;
  int16_t fade_in;
};

class ScenePlaylistTest : public GameTest {
 protected:
  static constexpr uint32_t kMethods = 0x82F10000;
  static constexpr uint32_t kFront = game::vacation::kFrontEndPlaylist;
  static constexpr uint32_t kChoice = game::vacation::kGirlChoicePlaylist;
  static constexpr uint32_t kScripts = 0x83E00000;  // script n at kScripts + 16 n
  static constexpr uint32_t kAudio = 0x83E71000, kMusic = 0x83E72000;
  static constexpr uint32_t kView = 0x83E73000;
  static constexpr uint32_t kVolumeDefaults = 0x83E74000;
  // Levels: empty, full, up and down steps, chosen so that sums stay exact.
  static constexpr float kEmpty = 0.125f, kFull = 1.0f, kUp = 0.25f, kDown = 0.0625f;
  static constexpr float kVoiceLevel = 0.5f, kVolumeDefault = 0.75f, kVolumeScale = 4.0f;
  // Text channel 0: its item's phase word and the fade mode of its set.
  static constexpr uint32_t kCaptionPhase = 0x833BC7B0, kCaptionMode = 0x833BC72C;
  static constexpr uint32_t kCaptionInitialiser = 0x82A79000;
  // The two caption styles: the opening caption and the closing one.
  static constexpr uint8_t kOpening = 17, kClosing = 18;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(game::ui_text::kItemInitialisers, kCaptionInitialiser);  // kind 0
    fake(kCaptionInitialiser, [this](PPCContext& c, uint8_t* b) {
      if (guest::r32(c.r4) != game::ui_text::display_item_address(0)) return;
      const auto& t = guest::at<game::ui_text::DisplayItemTemplate>(b, guest::r32(c.r5));
      caption_starts.push_back({t.kind, t.fade_mode, int16_t{t.fade_in}});
    });
    put_u32(kMethods, 0x826F2AC0);
    put_u32(kMethods + 4, 0x826F3A88);
    put_u32(kFront, kMethods);
    put_u32(kChoice, kMethods);
    put_f32(0x823E9434, kEmpty);
    put_f32(0x82063DE0, kFull);
    put_f32(0x821CB190, kUp);
    put_f32(0x821CE4BC, kDown);
    put_f32(0x821CE85C, kVoiceLevel);
    put_f32(0x823EB9D8, kVolumeScale);
    put_u32(0x8398A414, kVolumeDefaults);
    put_f32(kVolumeDefaults + 48, kVolumeDefault);
    put_u32(0x8398A3F4, kAudio);
    put_u32(kAudio + 124, kMusic);
    put_u32(0x839BC490, kView);
    put_u8(0x82C3E400, 0xFF);  // the interpreter starts no side fibers
    for (uint32_t g = 0; g < 9; ++g) put_u8(0x82BE4B74 + g, static_cast<uint8_t>(20 + g));
  }
  // Script `id` runs for `frames` frames (one wait command).
  void put_script(uint16_t id, int16_t frames) {
    const uint32_t at = kScripts + 16u * id;
    put_u32(game::front_end::kScriptAddressTable + 4u * id, at);
    put_u16(at, 0x0C03);  // wait: three words, opcode 3
    put_u16(at + 2, 0);
    put_u16(at + 4, static_cast<uint16_t>(frames));
    put_u16(at + 6, 0x0400);  // end
  }

  game::vacation::ScenePlaylist& playlist(uint32_t address = kChoice) {
    return game::vacation::scene_playlist(base, address);
  }
  // A playlist that holds nothing: every slot free, in state `state` just
  // entered, per-entry music, the overlay enabled at the empty level.
  void empty_playlist(uint32_t address, uint32_t state) {
    auto& p = playlist(address);
    for (auto& e : p.entries) e.scene = game::vacation::kFreeScene;
    p.count = 0;
    p.current = -1;
    p.state = state;
    p.entered = 1;
    p.music_mode = 0;
    p.closing_mode = 1;
    p.overlay = 1;
    p.level = kEmpty;
    p.skip = 0;
    p.voice_started = 0;
    p.first_voice = 0;
  }
  // Adds an entry through the playlist's own routine.
  uint32_t add(uint32_t address, uint32_t scene, int32_t start, int32_t limit, uint32_t girl_a,
               int32_t item_a, uint32_t girl_b, int32_t item_b) {
    ctx.r3 = address;
    ctx.r4 = scene;
    ctx.r5 = guest::sign_extend(start);
    ctx.r6 = guest::sign_extend(limit);
    ctx.r7 = girl_a;
    ctx.r8 = guest::sign_extend(item_a);
    ctx.r9 = girl_b;
    ctx.r10 = guest::sign_extend(item_b);
    sub_826F3710(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t step(uint32_t address = kChoice) {
    ctx.r3 = address;
    sub_826F2AC0(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t drive(uint32_t address = kChoice) {
    ctx.r3 = address;
    sub_826F3AB0(ctx, base);
    return guest::r32(ctx.r3);
  }
  void set_frame(float frame) { put_f32(0x833B4C80, frame); }

  // The fourth volume value: its frames word and level.
  uint32_t volume_frames() const { return u32(0x83986668); }
  float volume_level() const { return f32(0x8398667C); }
  static float volume_for(float level) { return (level - kVolumeDefault) * kVolumeScale; }

  // Shown: the item holds and the mode's bit 1 tells a fade on its way, so
  // the caption stays active through a start that sets the phase to the fade
  // in. Over: fading out, with the mode's fade kind but neither of its bits.
  void show_caption(bool shown) {
    put_u32(kCaptionPhase, shown ? game::ui_text::kItemHold : game::ui_text::kItemFadeOut);
    put_u8(kCaptionMode, shown ? 0x12 : 0x10);
  }
  // Starts of the caption in `style`: kind 0, fading in over 15 frames.
  size_t caption_starts_in(uint8_t style) const {
    size_t n = 0;
    for (const CaptionStart& c : caption_starts)
      n += c.kind == 0 && c.style == style && c.fade_in == 15 ? 1 : 0;
    return n;
  }

  std::vector<CaptionStart> caption_starts;
};

}  // namespace velra::test
