// Lobby character slots (17 records at 0x839475DC: a holder and two sound
// bank objects per online-lobby character) and bundle slots (4 records at
// 0x83947700: a packed resource bundle each): their stops, releases and the
// bundle request. The slots' steps run in the manager's frame update.
#include "sound/sound_manager/asset_streaming.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kLobbyCharacters = 0x834721F0;  // 1696-byte records
constexpr uint32_t kLobbyCharacterSize = 1696;
constexpr uint32_t kLobbySoundGroup = 0x1D4;
constexpr uint32_t kAudioSystemWord = 0x8398A3F4;  // word: the audio system object
constexpr uint32_t kAudioEngineOffset = 0x70;      // its audio engine object

uint32_t lobby_buffer(const uint8_t* base, uint32_t i) { return plan_word(base, 0x354 + 36 * i); }
uint32_t bundle_buffer_a(const uint8_t* base, uint32_t i) { return plan_word(base, 0x220 + 8 * i); }
uint32_t bundle_buffer_b(const uint8_t* base, uint32_t i) { return plan_word(base, 0x224 + 8 * i); }

uint32_t audio_engine(const uint8_t* base) {
  const uint32_t system = guest::load_u32(base, kAudioSystemWord);
  return system != 0 ? guest::load_u32(base, system + kAudioEngineOffset) : 0;
}

void release_bundle_holder(PPCContext& ctx, uint8_t* base, BundleSlot& s) {
  if (s.holder == 0) return;
  release_holder(ctx, base, s.holder);
  s.holder = 0;
}

}  // namespace

// Stops lobby character slot r3: a busy slot's requests are cancelled and
// its state and bank words reset.
PPC_FUNC_IMPL(__imp__sub_8266AE40) {
  const uint32_t i = r32(ctx.r3);
  if (i >= kLobbyCharacterSlotCount) return;
  LobbyCharacterSlot& s = asset_manager(base).lobby[i];
  if (s.state == kSlotIdle) return;
  cancel_loads(ctx, base, lobby_buffer(base, i));
  s.state = s.byte2 = s.byte3 = kSlotIdle;
  s.sound_bank_a = s.sound_bank_b = 0;
}

// Releases lobby character slot r3 (17 and above: nothing): the character's
// sound ids g * 65536 to g * 65536 + 0xFFFF are stopped and their bank
// references cleared, its banks unregistered, its holder released, its
// banks destroyed, the record reset and its buffer forgotten.
PPC_FUNC_IMPL(__imp__sub_8266AEC8) {
  const uint32_t i = r32(ctx.r3);
  if (i >= kLobbyCharacterSlotCount) return;
  sub_8266AE40(ctx, base);
  LobbyCharacterSlot& s = asset_manager(base).lobby[i];
  const uint32_t group =
      guest::load_u8(base, kLobbyCharacters + kLobbyCharacterSize * i + kLobbySoundGroup);
  const uint32_t low = group << 16, high = low + 0xFFFF;
  const uint32_t engine = audio_engine(base);
  if (engine != 0) {
    ctx.r3 = engine;
    ctx.r4 = low;
    ctx.r5 = high;
    ctx.r6 = 5;
    sub_827524D8(ctx, base);
  }
  ctx.r3 = low;
  ctx.r4 = high;
  sub_82660A40(ctx, base);
  if (engine != 0 && s.sound_bank_a != 0) {
    ctx.r3 = engine;
    ctx.r4 = s.sound_bank_a;
    ctx.r5 = 0;
    sub_82752628(ctx, base);
  }
  if (engine != 0 && s.sound_bank_b != 0) {
    ctx.r3 = engine;
    ctx.r4 = 0;
    ctx.r5 = s.sound_bank_b;
    sub_82752628(ctx, base);
  }
  if (s.holder != 0) {
    release_holder(ctx, base, s.holder);
    s.holder = 0;
    guest::store_u32(base, kLobbyCharacterWords + 4 * i, 0);
  }
  if (s.sound_bank_a != 0) {
    ctx.r3 = s.sound_bank_a;
    sub_8265EF88(ctx, base);
  }
  if (s.sound_bank_b != 0) {
    ctx.r3 = s.sound_bank_b;
    sub_8265F040(ctx, base);
  }
  s.sound_bank_a = s.sound_bank_b = 0;
  s.state = s.byte2 = s.byte3 = kSlotIdle;
  forget_buffer(ctx, base, lobby_buffer(base, i));
}

// Requests bundle r4 in bundle slot r3: r3 = 1 when requested or asked for
// already (its load goes on), 0 for bundle 0xFF or slot 4 and above.
PPC_FUNC_IMPL(__imp__sub_8266B888) {
  const uint32_t i = r32(ctx.r3);
  const uint8_t bundle = static_cast<uint8_t>(ctx.r4);
  if (bundle == 0xFF || i >= kBundleSlotCount) {
    ctx.r3 = 0;
    return;
  }
  BundleSlot& s = asset_manager(base).bundles[i];
  if (s.requested_asset != bundle) {
    if (s.state != kSlotIdle) {
      cancel_loads(ctx, base, bundle_buffer_a(base, i));
      clear_ring_entry(ctx, base, s.ring_entry);
      s.state = s.requested_asset = s.byte3 = kSlotIdle;
    }
    s.requested_asset = bundle;
    s.state = 0;
    s.byte1 = 0;
    set_work_pending(base);
  }
  ctx.r3 = 1;
}

// Releases bundle slot r3 (4 and above: nothing): its registered pages are
// made writable again and forgotten, the game's tasks paused for a frame,
// the holder released around the slot's waiting stop, the record reset and
// buffer A forgotten.
PPC_FUNC_IMPL(__imp__sub_8266B9F0) {
  const uint32_t i = r32(ctx.r3);
  if (i >= kBundleSlotCount) return;
  BundleSlot& s = asset_manager(base).bundles[i];
  guest::store_u32(base, kBundleWords + 4 * i, 0);
  const uint32_t buffer_b = bundle_buffer_b(base, i);
  if (const uint32_t size = loaded_size(ctx, base, buffer_b); size != 0) {
    ctx.r3 = buffer_b;
    ctx.r4 = size;
    ctx.r5 = 4;
    sub_82782550(ctx, base);
    forget_buffer(ctx, base, buffer_b);
  }
  pause_tasks_one_frame(ctx, base);
  release_bundle_holder(ctx, base, s);
  ctx.r3 = i;
  ctx.r4 = 1;
  sub_8266B958(ctx, base);
  release_bundle_holder(ctx, base, s);
  s.state = s.requested_asset = s.byte3 = kSlotIdle;
  forget_buffer(ctx, base, bundle_buffer_a(base, i));
}
