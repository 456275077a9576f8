// Scene class D's textures: the effect texture in the slot arena, the 40
// frame textures of the screen animation, the ten texture frame animations on
// the slot's model with their random start frames, and the event test that
// decides whether the animated model moves.
#include "guest.h"
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace ls = velra::game::location_scenes;

namespace {

constexpr uint32_t kEffectTexture = 0x834BD7F0;
constexpr uint32_t kEffectTextureWord = 0x83985138;

constexpr uint32_t kFrameNumber = 0x83985134;
constexpr uint32_t kFrameTextures = 0x834BD750;
constexpr uint32_t kFrameEntries = 0x82B81EE8;
constexpr uint32_t kFrameCount = 40;

constexpr uint32_t kAnimRecords = 0x82B822F0;
constexpr uint32_t kAnimCount = 10;
constexpr uint32_t kAnimRecordSize = 32;
constexpr uint32_t kStartFrameRing = 160;

// The events during which the animated model moves, in test order.
constexpr uint16_t kMovingEvents[] = {238, 160, 116};

// Records 1 to 7 start a fixed number of frames after record 0, on a ring of
// 160 frames: records 3 to 5 half the ring on; records 8 and 9 keep their
// random start.
void offset_start_frames(uint8_t* base, uint32_t records) {
  auto start = [&](uint32_t i) -> guest::be<uint32_t>& {
    return guest::at<ls::TextureFrameAnimRecord>(base, records + kAnimRecordSize * i).current;
  };
  const uint32_t v = start(0);
  const uint32_t half = (v + kStartFrameRing / 2) % kStartFrameRing;
  start(1) = (v + 4) % kStartFrameRing;
  start(2) = (v + 8) % kStartFrameRing;
  start(3) = half;
  start(4) = (half + 4) % kStartFrameRing;
  start(5) = (half + 8) % kStartFrameRing;
  start(6) = (v + 4) % kStartFrameRing;
  start(7) = (v + 8) % kStartFrameRing;
}

constexpr ls::ScreenTextureRow kScreenTextureRow{0, kEffectTexture, kEffectTextureWord};
constexpr ls::FrameTexturesRow kFrameTexturesRow{kFrameNumber, kFrameTextures, kFrameEntries,
                                                 kFrameCount, nullptr};
constexpr ls::TextureFrameAnimRow kTextureAnimRow{kAnimRecords, kAnimCount};
constexpr ls::RandomStartRow kRandomStartRow{kAnimRecords, kAnimCount, offset_start_frames};
constexpr ls::EventTestRow kMovingEventRow{kMovingEvents, 3};

}  // namespace

// Effect texture: r3 = the scene object (from the loader). An 800 x 464
// texture in the arena of the slot's scene object, its header at 0x834BD7F0.
PPC_FUNC_IMPL(__imp__sub_825D7858) { ls::screen_texture(ctx, base, kScreenTextureRow); }

// Frame textures of the screen animation (from the start method).
PPC_FUNC_IMPL(__imp__sub_825D7938) { ls::frame_textures(ctx, base, kFrameTexturesRow); }

// Random start frames of the ten texture frame animations (from the start
// method): ten raw random words, one per record in order.
PPC_FUNC_IMPL(__imp__sub_825D7E80) { ls::random_start(ctx, base, kRandomStartRow); }

// Texture frame animation: r3 = the scene object (from the frame update).
PPC_FUNC_IMPL(__imp__sub_825D7F90) { ls::texture_frame_anim(ctx, base, kTextureAnimRow); }

// Event test (no arguments): r3 = 1 while event 238, 160 or 116 runs, else 0.
PPC_FUNC_IMPL(__imp__sub_825D8730) { ls::event_test(ctx, base, kMovingEventRow); }
