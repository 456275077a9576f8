// The 3D menu scene of the side selection and vacation-mode screens: up to
// four actors, each with an optional track slot of the scene-timeline player,
// whose assets a script fiber (slot 7) loads in eight stages, one stage of
// one slot per frame in turn. The scene state lives at 0x82E2D888, the load
// slots at 0x834BC8C0; all of it runs on the main guest thread.
#include <cstddef>

#include "guest.h"
#include "ui/screen_manager/scene_tracks.h"
#include "ui/screen_manager/screen_manager.h"
#include "velra_pch.h"

namespace {

using guest::be;
using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

struct MenuSceneActor {
  be<int32_t> track_slot;  // -1 none
  be<uint32_t> cleared;
  be<uint16_t> character_parameter;  // stored into the character state when loading ends
  uint8_t byte10;
  uint8_t camera_set;  // 0 first preset table, else the second
  uint8_t finish;      // run the finishing step after the last stage
  uint8_t character;   // 0xFE none
  uint8_t shown;
  uint8_t pad15;
  be<float> vector[4];
  be<uint16_t> asset[6];  // stages 2 to 7, 0xFFFF none
};
static_assert(sizeof(MenuSceneActor) == 44 && offsetof(MenuSceneActor, asset) == 32);

struct ActorLoadSlot {
  uint8_t channel;    // channel and slot number of stages 0 to 2
  uint8_t character;  // valid up to 24
  uint8_t variant;
  uint8_t pad3;
  uint8_t restart;
  uint8_t stage;  // 0..8
  uint8_t active;
  uint8_t first_asset_slot;  // of stages 3 to 7
};
static_assert(sizeof(ActorLoadSlot) == 8);

constexpr uint32_t kSceneState = 0x82E2D888;
constexpr uint32_t kSecondOpenFlag = kSceneState + 4;
constexpr uint32_t kActors = kSceneState + 8;
constexpr uint32_t kSceneMarker = 0x82E2D940;
constexpr uint32_t kLoadSlots = 0x834BC8C0;
constexpr uint32_t kActorCount = 4;
constexpr uint32_t kLoaderFiberSlot = 7;
constexpr uint32_t kLoaderEntry = 0x8259AA48;
constexpr uint32_t kStages = 8;
constexpr uint32_t kLastCharacter = 24;

constexpr uint32_t kCharacterStates = 0x833B8520;  // 152 bytes each
constexpr uint32_t kCharacterStateSize = 152;
constexpr guest::Global<be<int32_t>> kGameMode{0x833B84C8};
constexpr guest::Global<be<int32_t>> kCharacterCount{0x833B8D90};
constexpr uint32_t kShowAssets = 0x83DC9000;  // six asset ids of stages 2 to 7

constexpr uint32_t kPlayer = 0x839BC0F0;
constexpr uint32_t kTrackSlots = 8;

constexpr uint32_t kSceneObject = 0x82E2DB50;
constexpr uint32_t kSceneShowMethod = 8;  // offset 32 of the method table

constexpr uint32_t kChannelRecords = 0x839472E0;    // 48 bytes
constexpr uint32_t kAssetSlotRecords = 0x839473A0;  // 16 bytes
constexpr uint32_t kCharacterAssets = 0x839473E4;   // 20 bytes
constexpr uint32_t kStageAssetSlots = 0x83947740;   // 20 bytes

constexpr uint32_t kTrackSpeed = 0x823EB8FC;
constexpr uint32_t kSecondSetParameters = 0x82B841E8;  // u16 per character
constexpr uint32_t kSecondSetValues = 0x83985010;
constexpr uint32_t kFirstSetValues = 0x83984FA0;
constexpr uint32_t kFirstSetCameras = 0x82B97530;  // 352-byte camera records
constexpr uint32_t kSecondSetCameras = 0x82B99790;

MenuSceneActor& actor(uint8_t* base, uint32_t i) {
  return guest::at<MenuSceneActor>(base, kActors + 44 * i);
}
ActorLoadSlot& load_slot(uint8_t* base, uint32_t i) {
  return guest::at<ActorLoadSlot>(base, kLoadSlots + 8 * i);
}
uint32_t character_state(uint32_t j) { return kCharacterStates + kCharacterStateSize * j; }
using velra::game::screens::scene_player;
using velra::game::screens::scene_track;
using velra::game::screens::scene_track_active;

void show_scene(PPCContext& ctx, uint8_t* base, float level) {
  ctx.f1 = level;
  guest::call_virtual(ctx, base, kSceneObject, kSceneShowMethod);
}

// The character state whose owner byte +3 names load slot i (0 when none).
uint32_t owner_of(uint8_t* base, uint32_t i) {
  const int32_t count = kCharacterCount(base).get();
  for (int32_t j = 0; j < count; ++j) {
    if (load_u8(base, character_state(static_cast<uint32_t>(j)) + 3) == i)
      return static_cast<uint32_t>(j);
  }
  return 0;
}

void call5(PPCContext& ctx, uint8_t* base, PPCFunc* f, uint64_t a, uint64_t b, uint64_t c,
           uint64_t d, uint64_t e = 0) {
  ctx.r3 = a;
  ctx.r4 = b;
  ctx.r5 = c;
  ctx.r6 = d;
  ctx.r7 = e;
  f(ctx, base);
}

bool stage_asset_ready(uint8_t* base, uint32_t actor_address, uint32_t slot_address) {
  const auto& s = guest::at<ActorLoadSlot>(base, slot_address);
  const uint32_t k = s.stage;
  const uint16_t id = load_u16(base, actor_address + 28 + 2 * k);
  if (id == 0xFFFF) return true;
  const uint32_t record = kStageAssetSlots + 20 * (s.first_asset_slot + k - 3);
  return load_u16(base, record + 4) == id && load_u8(base, record + 6) == s.character;
}

}  // namespace

// Open: r3 = number of actors given a track slot (1 gives none). Marks the
// scene open, gives the four character states their own indices, starts the
// loader fiber, resets the load slots and actors and shows the scene.
PPC_FUNC_IMPL(__imp__sub_8259ABB0) {
  const auto tracked = static_cast<int32_t>(r32(ctx.r3));
  store_u32(base, kSceneState, 1);
  store_u32(base, kSecondOpenFlag, 1);
  store_u8(base, kSceneMarker, 9);
  for (uint32_t j = 0; j < kActorCount; ++j) {
    const uint32_t state = character_state(j);
    for (uint32_t f : {3u, 4u, 5u}) store_u8(base, state + f, static_cast<uint8_t>(j));
    store_u8(base, state + 58, static_cast<uint8_t>(j & 1));
  }
  ctx.r3 = kLoaderFiberSlot;
  ctx.r4 = kLoaderEntry;
  sub_8258CD58(ctx, base);
  for (uint32_t i = 0; i < kActorCount; ++i) {
    for (uint32_t f = 1; f <= 6; ++f) store_u8(base, kLoadSlots + 8 * i + f, 0);
  }
  const float side_x[2] = {guest::load_f32(base, 0x82E71D28), guest::load_f32(base, 0x823EC758)};
  for (uint32_t i = 0; i < kActorCount; ++i) {
    MenuSceneActor& a = actor(base, i);
    a.vector[0] = side_x[i & 1];
    a.vector[1] = guest::load_f32(base, 0x823EC75C);
    a.vector[2] = guest::load_f32(base, 0x823EC760);
    a.vector[3] = guest::load_f32(base, 0x82AB09C8);
    a.character = 0xFE;
    a.character_parameter = 3;
    a.finish = 0;
    a.cleared = 0;
    a.byte10 = 0xFF;
  }
  if (tracked == 1) {
    for (uint32_t i = 0; i < kActorCount; ++i) actor(base, i).track_slot = -1;
  } else {
    // Only four actors exist; a larger count gives each of them a slot.
    const int32_t n = tracked < static_cast<int32_t>(kActorCount) ? tracked : kActorCount;
    for (int32_t i = 0; i < n; ++i) {
      int32_t found = -1;
      for (uint32_t k = 0; k < kTrackSlots && found < 0; ++k) {
        if (!scene_track_active(base, k)) found = static_cast<int32_t>(k);
      }
      if (found >= 0) {
        ctx.r3 = scene_track(base, static_cast<uint32_t>(found));
        ctx.r4 = static_cast<uint32_t>(found);
        sub_8241A770(ctx, base);
        if (scene_player(base).currentSlot.get() == -1) scene_player(base).currentSlot = found;
      }
      actor(base, static_cast<uint32_t>(i)).track_slot = found;
    }
  }
  show_scene(ctx, base, velra::game::screens::fade_high(base));
}

// Close: only while the scene is open (second flag): clears both flags,
// releases the scene and clears byte +10 of the four character states.
PPC_FUNC_IMPL(__imp__sub_8259AE90) {
  if (load_u32(base, kSecondOpenFlag) == 0) return;
  store_u32(base, kSceneState, 0);
  store_u32(base, kSecondOpenFlag, 0);
  sub_8259AF00(ctx, base);
  for (uint32_t j = 0; j < kActorCount; ++j) store_u8(base, character_state(j) + 10, 0);
}

// Release: hides the scene, deletes the loader fiber and frees the actors'
// track slots.
PPC_FUNC_IMPL(__imp__sub_8259AF00) {
  show_scene(ctx, base, velra::game::screens::fade_low(base));
  ctx.r3 = kLoaderFiberSlot;
  sub_8258CE60(ctx, base);
  if (scene_track_active(base, 0)) scene_player(base).currentSlot = 0;
  for (uint32_t i = 0; i < kActorCount; ++i) {
    MenuSceneActor& a = actor(base, i);
    const auto k = static_cast<uint32_t>(a.track_slot.get());
    a.track_slot = -1;
    velra::game::screens::release_scene_track(base, k);
  }
}

// Loader fiber: cycles over the four load slots; an active slot gets its
// current stage requested, then polled each frame; a ready stage moves the
// slot to the next one (a restart request begins again at stage 0) and after
// stage 7 the slot finishes. Waits one frame per pass; never returns.
PPC_FUNC_IMPL(__imp__sub_8259AA48) {
  uint32_t i = 0;
  bool busy = false;
  for (;;) {
    ActorLoadSlot& s = load_slot(base, i);
    if (s.active == 0) {
      i = (i + 1) % kActorCount;
    } else if (!busy) {
      if (s.restart) s.stage = 0;
      ctx.r3 = i;
      ctx.r4 = s.stage;
      sub_8259B180(ctx, base);
      busy = true;
      load_slot(base, i).restart = 0;
    } else {
      ctx.r3 = i;
      sub_8259B3C0(ctx, base);
      if (r32(ctx.r3) != 0) {
        ActorLoadSlot& r = load_slot(base, i);
        if (r.restart) {
          r.stage = 0;
          r.restart = 0;
        } else if (++r.stage == kStages) {
          if (actor(base, i).finish) {
            ctx.r3 = kActors + 44 * i;
            ctx.r4 = i;
            sub_8259B0D8(ctx, base);
          }
          load_slot(base, i).active = 0;
        }
        busy = false;
        i = (i + 1) % kActorCount;
      }
    }
    velra::game::screens::wait_frame(ctx, base);
  }
}

// Stage request: r3 = load slot i, r4 = stage. For a character code up to 24:
// stage 0 starts its track pair, 1 its asset slot, 2 its character asset,
// 3 to 7 the stage assets not loaded yet. In game mode 4 the variant comes
// from the character state owned by the slot, whose model is refreshed.
PPC_FUNC_IMPL(__imp__sub_8259B180) {
  const uint32_t i = r32(ctx.r3);
  const uint32_t stage = r32(ctx.r4);
  const uint32_t slot_address = kLoadSlots + 8 * i, actor_address = kActors + 44 * i;
  const uint32_t c = load_slot(base, i).character;
  if (c > kLastCharacter) return;
  load_slot(base, i).variant = 0;
  const bool mode4 = kGameMode(base).get() == 4;
  if (mode4) {
    call5(ctx, base, sub_8266E238, owner_of(base, i), c, 0, 0);
    load_slot(base, i).variant = static_cast<uint8_t>(ctx.r3);
  }
  const ActorLoadSlot& s = load_slot(base, i);
  if (stage == 0) {
    call5(ctx, base, sub_8266C618, s.channel, c, s.variant, 0);
  } else if (stage == 1) {
    call5(ctx, base, sub_8266D040, s.channel, c, 1, 255, 0);
  } else if (stage == 2) {
    call5(ctx, base, sub_8266DA38, s.channel, actor(base, i).asset[0].get(), c, 0);
  } else if (stage < kStages) {
    if (!stage_asset_ready(base, actor_address, slot_address)) {
      call5(ctx, base, sub_8266F2C0, load_slot(base, i).first_asset_slot + stage - 3,
            load_u16(base, actor_address + 28 + 2 * stage), c, 0);
    }
  }
  if (mode4) {
    ctx.r3 = owner_of(base, i);
    sub_824B0490(ctx, base);
  }
}

// Stage poll: r3 = load slot i. r3 = 1 when the current stage's channel,
// asset slot, character asset or stage asset is ready.
PPC_FUNC_IMPL(__imp__sub_8259B3C0) {
  const uint32_t i = r32(ctx.r3);
  const ActorLoadSlot& s = load_slot(base, i);
  bool ready = false;
  if (s.stage == 0) {
    const uint32_t r = kChannelRecords + 48 * s.channel;
    ready = load_u8(base, r) == 255 && load_u8(base, r + 5) != 255;
  } else if (s.stage == 1) {
    const uint32_t r = kAssetSlotRecords + 16 * s.channel;
    ready = load_u8(base, r) == 255 && load_u8(base, r + 6) != 255 && load_u8(base, r + 7) != 255;
  } else if (s.stage == 2) {
    const uint32_t r = kCharacterAssets + 20 * i;
    ready =
        load_u16(base, r) == actor(base, i).asset[0].get() && load_u8(base, r + 2) == s.character;
  } else if (s.stage < kStages) {
    ready = stage_asset_ready(base, kActors + 44 * i, kLoadSlots + 8 * i);
  }
  ctx.r3 = ready ? 1 : 0;
}

// Stage asset test: r3 = actor, r4 = its load slot. r3 = 1 when the current
// stage names no asset or its asset slot holds it for the slot's character.
PPC_FUNC_IMPL(__imp__sub_8259B350) {
  ctx.r3 = stage_asset_ready(base, r32(ctx.r3), r32(ctx.r4)) ? 1 : 0;
}

// Finish: r3 = actor, r4 = slot i. Sets up the actor's camera and timeline,
// then marks character state i loaded with the actor's parameter and turns
// the pair's character (i mod 2) by the slot's side.
PPC_FUNC_IMPL(__imp__sub_8259B0D8) {
  const uint32_t address = r32(ctx.r3), i = r32(ctx.r4);
  ctx.r3 = address;
  ctx.r4 = i;
  sub_8259B5F0(ctx, base);
  if (i >= kActorCount) return;
  const uint32_t state = character_state(i);
  store_u8(base, state + 10, 1);
  store_u8(base, state + 56, 1);
  store_u8(base, state + 62, 7);
  store_u16(base, state + 52, guest::at<MenuSceneActor>(base, address).character_parameter.get());
  store_u32(base, character_state(i % 2) + 24, (i & 1) ? 0x8000u : 0u);
}

// Camera and timeline set-up: r3 = actor, r4 = slot i. Speeds up the actor's
// track slot, parameterises it from the preset tables of the actor's camera
// set and character, evaluates its camera and makes the character's preset
// camera active for the slot's side.
PPC_FUNC_IMPL(__imp__sub_8259B5F0) {
  const uint32_t address = r32(ctx.r3), i = r32(ctx.r4);
  MenuSceneActor& a = guest::at<MenuSceneActor>(base, address);
  const uint32_t code = a.character;
  const auto k = static_cast<uint32_t>(a.track_slot.get());
  if (scene_track_active(base, k))
    guest::store_f32(base, scene_track(base, k) + 48, guest::load_f32(base, kTrackSpeed));
  const bool second = a.camera_set != 0;
  const uint16_t parameter = second ? load_u16(base, kSecondSetParameters + 2 * code) : 3;
  const uint32_t value = load_u32(base, (second ? kSecondSetValues : kFirstSetValues) + 4 * code);
  a.character_parameter = parameter;

  guest::Frame frame(ctx, base, 0x90);
  const uint32_t block = frame.local(0x50);
  guest::fill_guest(base, block, 0, 48);
  store_u32(base, block + 4, 1);
  store_u32(base, block + 8, parameter);
  store_u32(base, block + 16, i);
  store_u32(base, block + 20, value);
  call5(ctx, base, sub_82418D10, kPlayer, k, 3, block);
  ctx.r3 = kPlayer;
  ctx.r4 = k;
  sub_824187E0(ctx, base);
  ctx.r3 = (second ? kSecondSetCameras : kFirstSetCameras) + 352 * code;
  ctx.r4 = i & 1;
  sub_82545A68(ctx, base);
}

// Show a character in slot 0: r4 = character code. Stores the code in load
// slot 0 and, for a code up to 24, in character state 0 and actor 0 with the
// six stage assets of the show block, and starts slot 0 loading from stage 0.
// r3 = 1, or 0 for a code above 24.
PPC_FUNC_IMPL(__imp__sub_8259B550) {
  const auto c = static_cast<uint8_t>(ctx.r4);
  ActorLoadSlot& s = load_slot(base, 0);
  s.character = c;
  s.variant = 0;
  if (c > kLastCharacter) {
    ctx.r3 = 0;
    return;
  }
  store_u8(base, character_state(0) + 1, c);
  store_u8(base, character_state(0) + 2, 0);
  guest::copy_guest(base, kActors + 32, kShowAssets, 12);
  actor(base, 0).character = c;
  actor(base, 0).shown = 0;
  s.active = 1;
  s.restart = 1;
  s.stage = 0;
  ctx.r3 = 1;
}
