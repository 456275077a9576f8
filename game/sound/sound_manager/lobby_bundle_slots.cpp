// Lobby character slots (17 records at 0x839475DC: a model cell and two
// sound bank objects per online-lobby character, loaded from one packed file
// whose sections are recorded for the lobby) and bundle slots (4 records at
// 0x83947700: a model and a packed resource bundle each): their frame steps,
// stops, releases, the bundle request and the binding of a bundle's textures
// to a model. The steps run in the manager's frame update.
#include "render/packed_models/packed_model_bundle.h"
#include "render/render_helpers/tagged_block.h"
#include "sound/sound_manager/asset_load_machine.h"
#include "sound/sound_manager/asset_streaming.h"

using namespace velra::game::sound_manager;
using guest::r32;
using velra::game::render_helpers::TaggedBlock;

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

// Hands a lobby slot's banks back to the audio layer (bank a as the first
// kind, bank b as the second); without an audio engine there is nothing to
// hand back to.
void unbind_lobby_banks(PPCContext& ctx, uint8_t* base, const LobbyCharacterSlot& s) {
  const uint32_t engine = audio_engine(base);
  if (engine == 0) return;
  if (s.sound_bank_a != 0) {
    ctx.r3 = engine;
    ctx.r4 = s.sound_bank_a;
    ctx.r5 = 0;
    sub_82752628(ctx, base);
  }
  if (s.sound_bank_b != 0) {
    ctx.r3 = engine;
    ctx.r4 = 0;
    ctx.r5 = s.sound_bank_b;
    sub_82752628(ctx, base);
  }
}

// Detaches the voices of a lobby slot's banks and clears both bank words.
void detach_lobby_banks(PPCContext& ctx, uint8_t* base, LobbyCharacterSlot& s) {
  if (s.sound_bank_a != 0) {
    ctx.r3 = s.sound_bank_a;
    sub_8265EF88(ctx, base);
  }
  if (s.sound_bank_b != 0) {
    ctx.r3 = s.sound_bank_b;
    sub_8265F040(ctx, base);
  }
  s.sound_bank_a = s.sound_bank_b = 0;
}

// The packed file's header test: its marker byte, version and 8-character
// tag. A passing header is prepared (its offsets become addresses) once.
bool bank_file_valid(PPCContext& ctx, uint8_t* base, uint32_t file) {
  ctx.r3 = file;
  ctx.r4 = kBankAssetFileName;
  sub_827462D8(ctx, base);
  return r32(ctx.r3) != 0;
}

constexpr uint32_t kModelSection = 5;
constexpr uint32_t kModelDataAlign = 4096;
constexpr uint32_t kSecondAreaDefault = 0x41000;
constexpr uint32_t kSizeRecordModelBytes = 20;  // size record +20: section 5's data size
constexpr uint32_t kAreaRecordOffset = 24;      // section 4 +24: offset of its area record

// Advances lobby slot i by its state.
void advance_lobby(PPCContext& ctx, uint8_t* base, uint32_t i) {
  LobbyCharacterSlot& s = asset_manager(base).lobby[i];
  const uint32_t buffer = lobby_buffer(base, i);
  const uint32_t registered = kLobbyCharacterWords + 4 * i;
  switch (s.state) {
    case kSlotIdle: return;
    case 0:
      s.byte3 = kSlotIdle;
      unbind_lobby_banks(ctx, base, s);
      detach_lobby_banks(ctx, base, s);
      guest::store_u32(base, registered, 0);
      s.state = 1;
      return;
    case 1: s.state = 2; return;
    case 2:
      drop_cell(ctx, base, s.holder);
      s.state = 3;
      return;
    case 3:
      s.holder = new_holder(ctx, base);
      queue_load(ctx, base, guest::load_u16(base, kBankAssetFileIds + 2 * s.byte2), buffer,
                 static_cast<int8_t>(s.byte1));
      s.state = 4;
      return;
    case 4:
      if (static_cast<uint32_t>(loaded_id(ctx, base, buffer)) !=
          guest::load_u16(base, kBankAssetFileIds + 2 * s.byte2)) {
        return;  // not loaded yet: a lost load holds here
      }
      s.state = 5;
      [[fallthrough]];
    case 5: {
      ctx.r3 = i;
      sub_8266B008(ctx, base);
      // A file whose header fails, or that has no section 5, has no model
      // data: no model is built from whatever the sections held before, and
      // the slot registers no cell. Nor is a model built into a cell whose
      // allocation failed.
      const uint32_t model = bank_file_valid(ctx, base, bank_asset_sections(base, i).file)
                                 ? bank_asset_sections(base, i).model_data.get()
                                 : 0;
      if (model != 0 && s.holder != 0) {
        ctx.r3 = s.holder;
        ctx.r4 = model;
        sub_82758548(ctx, base);
        guest::store_u32(base, registered, s.holder);
      }
      s.state = 6;
      return;
    }
    default:
      s.byte3 = s.byte2;
      s.state = kSlotIdle;
      return;
  }
}

// Advances bundle slot i by its state.
void advance_bundle(PPCContext& ctx, uint8_t* base, uint32_t i) {
  BundleSlot& s = asset_manager(base).bundles[i];
  const uint32_t model_buffer = bundle_buffer_a(base, i);
  const uint32_t bundle_buffer = bundle_buffer_b(base, i);
  const uint32_t files = kPackedFileIds + 4 * s.requested_asset;
  const uint32_t model_id = guest::load_u16(base, files);
  const uint32_t bundle_id = guest::load_u16(base, files + 2);
  const uint32_t registered = kBundleWords + 4 * i;
  switch (s.state) {
    case kSlotIdle: return;
    case 0:
      s.byte3 = kSlotIdle;
      guest::store_u32(base, registered, 0);
      creation_running(ctx, base, model_buffer);  // drops a queued or finished creation
      s.state = 1;
      return;
    case 1:
    case 2: s.state = s.state + 1; return;
    case 3:
      if (creation_running(ctx, base, model_buffer)) return;
      if (drop_cell(ctx, base, s.holder)) return;
      s.state = 4;
      [[fallthrough]];
    case 4:
      // The creation request of an earlier load is gone (the buffer checks
      // above dropped it): an index kept from it could name another slot's.
      s.ring_entry = -1;
      if (model_id != kNoResource) {
        s.holder = new_holder(ctx, base);
        queue_load(ctx, base, model_id, model_buffer, static_cast<int8_t>(s.byte1));
      }
      if (bundle_id != kNoResource) queue_load(ctx, base, bundle_id, bundle_buffer, 0);
      s.state = 5;
      return;
    case 5:
      if (!file_arrived(ctx, base, model_id, model_buffer) ||
          !file_arrived(ctx, base, bundle_id, bundle_buffer)) {
        return;
      }
      // A cell whose allocation failed gets no model.
      if (model_id != kNoResource && s.holder != 0) {
        const int32_t entry = queue_creation(ctx, base, s.holder, model_buffer);
        if (entry < 0) return;  // the creation queue is full: again next frame
        s.ring_entry = entry;
      }
      s.state = 6;
      [[fallthrough]];
    case 6: {
      if (model_id != kNoResource) {
        if (!creation_collected(ctx, base, s.ring_entry)) return;
        s.ring_entry = -1;
      }
      const uint32_t cell = s.holder;
      guest::store_u32(base, registered, cell);
      if (bundle_id != kNoResource) {
        ctx.r3 = bundle_buffer;
        sub_82744398(ctx, base);
        if (r32(ctx.r3) != 0) {
          ctx.r3 = cell;
          ctx.r4 = bundle_buffer;
          sub_8266BB48(ctx, base);
        }
      }
      break;
    }
    default: break;
  }
  s.byte3 = s.requested_asset;
  s.state = kSlotIdle;
}

// A slot family's frame step: a slot past the family answers 0; else the
// slot advances and answers 1 while it works.
template <typename Slot, size_t N>
uint32_t step_slot(PPCContext& ctx, uint8_t* base, Slot (&slots)[N], uint32_t i,
                   void (*advance)(PPCContext&, uint8_t*, uint32_t)) {
  if (i >= N) return 0;
  advance(ctx, base, i);
  return slots[i].state != kSlotIdle ? 1 : 0;
}

}  // namespace

// Frame step of lobby slot r3: the old banks are handed back and the
// registered cell withdrawn, the old model destroyed a frame later, a new
// cell made and the item's packed file queued; once loaded, its sections are
// recorded and the model built in the cell at once and registered. r3 = 1
// while the slot works; slot 17 and above: 0.
PPC_FUNC_IMPL(__imp__sub_8266AB98) {
  ctx.r3 = step_slot(ctx, base, asset_manager(base).lobby, r32(ctx.r3), advance_lobby);
}

// Records the sections of lobby slot r3's loaded file (17 and above:
// nothing). A file whose header fails leaves the record as it was. Sections
// 0 to 5 are taken from the file's table as far as it reaches, 0 beyond it;
// section 5's data ends at its size rounded up to 4096 bytes (size 0 when
// there is no section 5 or no size record), and the second area ends past it
// by the five sizes of section 4's area record, or by 0x41000 without one.
PPC_FUNC_IMPL(__imp__sub_8266B008) {
  const uint32_t i = r32(ctx.r3);
  if (i >= kLobbyCharacterSlotCount) return;
  BankAssetSections& s = bank_asset_sections(base, i);
  const uint32_t file = s.file;
  if (!bank_file_valid(ctx, base, file)) return;
  const TaggedBlock& header = guest::at<TaggedBlock>(base, file);
  const uint32_t count = header.entry_count, table = header.entry_table;
  auto section = [&](uint32_t k) { return k < count ? guest::load_u32(base, table + 4 * k) : 0; };
  s.section0 = section(0);
  s.section1 = section(1);
  s.section2 = section(2);
  s.section3 = section(3);
  s.section4 = section(4);
  s.model_data = section(kModelSection);
  const uint32_t size_record = header.optional_a;
  const uint32_t size = count > kModelSection && size_record != 0
                            ? guest::load_u32(base, size_record + kSizeRecordModelBytes)
                            : 0;
  const uint32_t rest = size % kModelDataAlign;
  const uint32_t data_end = s.model_data + size + (rest != 0 ? kModelDataAlign - rest : 0);
  s.model_data_end = data_end;
  // Without section 4 there is no area record to read (its offset word
  // would lie at guest address 24): the default size is taken.
  const uint32_t section4 = s.section4;
  const uint32_t area = section4 != 0 ? guest::load_u32(base, section4 + kAreaRecordOffset) : 0;
  uint32_t second = kSecondAreaDefault;
  if (area != 0) {
    second = 0;
    for (uint32_t w = 20; w <= 36; w += 4) second += guest::load_u32(base, section4 + area + w);
  }
  s.second_area_end = data_end + second;
}

// Frame step of bundle slot r3: the registered cell is withdrawn and the old
// model destroyed once no creation from the model buffer runs; a new cell is
// made and the item's model file and bundle queued; once both are in, the
// model is created through the creation queue, the cell registered and the
// bundle registered with the engine and, when accepted, its textures bound
// to the model. An item without a model file or without a bundle skips that
// half. r3 = 1 while the slot works; slot 4 and above: 0.
PPC_FUNC_IMPL(__imp__sub_8266B600) {
  ctx.r3 = step_slot(ctx, base, asset_manager(base).bundles, r32(ctx.r3), advance_bundle);
}

// Stops bundle slot r3 (r4 = wait flag; 4 and above: nothing): a busy slot's
// model file loads and creation request are cancelled and the slot made
// idle; with the flag, waits (without yielding) until no creation from the
// model buffer runs. The bundle's loads, the cell and the registration stay.
PPC_FUNC_IMPL(__imp__sub_8266B958) {
  const uint32_t i = r32(ctx.r3);
  const bool wait = r32(ctx.r4) != 0;
  if (i >= kBundleSlotCount) return;
  BundleSlot& s = asset_manager(base).bundles[i];
  if (s.state == kSlotIdle) return;
  const uint32_t model_buffer = bundle_buffer_a(base, i);
  cancel_loads(ctx, base, model_buffer);
  clear_ring_entry(ctx, base, s.ring_entry);
  s.ring_entry = -1;
  s.state = s.requested_asset = s.byte3 = kSlotIdle;
  if (wait) wait_for_creation(ctx, base, model_buffer);
}

// Binds the textures of bundle r4 to the model in cell r3 (cell 0 or a cell
// without a model: nothing). Every 64-byte texture reference of every batch
// of every part of the model whose index (+8) names one of the bundle's
// entries gets that entry's texture header in +12; index -1 and indexes past
// the bundle's entries are left alone, as are empty parts and batches
// without references.
PPC_FUNC_IMPL(__imp__sub_8266BB48) {
  using namespace velra::game::packed_models;
  const uint32_t cell = r32(ctx.r3), bundle = r32(ctx.r4);
  if (cell == 0 || guest::load_u32(base, cell) == 0) return;
  const uint32_t entries = guest::load_u32(base, bundle + 12);
  for (uint32_t p = 0;; ++p) {
    ctx.r3 = cell;
    ctx.r4 = p;
    sub_827589B8(ctx, base);
    const uint32_t part = r32(ctx.r3);
    if (part == 0) break;
    const uint32_t batches = block_count(base, part);
    for (uint32_t b = 0; b < batches; ++b) {
      const uint32_t batch = block_entry(base, part, b);
      if (batch == 0) continue;
      const uint32_t references = guest::load_u32(base, batch + 24);
      const uint32_t offset = guest::load_u32(base, batch + 28);
      if (offset == 0) continue;
      for (uint32_t j = 0; j < references; ++j) {
        const uint32_t reference = batch + offset + 64 * j;
        const uint32_t k = guest::load_u32(base, reference + 8);
        if (k == 0xFFFFFFFFu || k >= entries) continue;
        guest::store_u32(base, reference + 12, bundle_record(base, bundle, k));
      }
    }
  }
}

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
  unbind_lobby_banks(ctx, base, s);
  if (drop_cell(ctx, base, s.holder)) guest::store_u32(base, kLobbyCharacterWords + 4 * i, 0);
  detach_lobby_banks(ctx, base, s);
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
