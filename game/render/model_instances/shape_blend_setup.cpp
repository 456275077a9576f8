// Set-up of the characters' shape blending: the four blend slots' channel
// records, layer sets and slot job records are created once and reset per
// slot; a slot's five jobs are bound to the shape sets of loaded shape
// files; shape files and packs are relocated once after loading; the shape
// graph and a pack's key tables are installed; and the frame's pre-step
// copies the pause and feature bytes, serves a rebind request and switches
// the shape-blend queue.
#include <initializer_list>

#include "render/model_instances/shape_blend.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::shape_blend;

namespace {

// Slot state words.
constexpr uint32_t kSetUpDone = 0x8398404C;
constexpr uint32_t kResetRequests = 0x833B4048;  // + 4 x slot
constexpr uint32_t kRebindRequest = 0x833A1D2C;
constexpr uint32_t kSharedFile = 0x833B89B0;
constexpr uint32_t kSharedFileState = 0x83947430;  // 255 = idle
constexpr uint32_t kSharedFileIndex = 0x83947434;  // -1 = none
constexpr uint32_t kSlotActive = 0x833B8510;       // + slot
constexpr uint32_t kSlotModels = 0x834262C4, kSlotSecondModels = 0x834262D4;
constexpr uint32_t kPause = 0x833B74B1, kBlendPause = 0x832D474A;
constexpr uint32_t kModeByte = 0x833B4C68, kModeParts = 0x833B4C71, kFeatureBits = 0x832D4749;
constexpr uint32_t kBlinkCondition = 0x833B7452, kBlinkBlocker = 0x833B745E;
constexpr uint32_t kAssetRequest = 0x839472E0, kAssetLoaded = 0x839472E5;  // + 48 x slot
constexpr uint32_t kOneShotKeys[2] = {0x833A2E38, 0x833A2ED8};

// Shape channels: two of 176 bytes per slot.
constexpr uint32_t kChannels = 0x833B3AC8, kChannelBytes = 176, kChannelsPerSlot = 2;
constexpr uint32_t kChannelJob = 20;     // the channel's ShapeBlendJob
constexpr uint32_t kChannelTimer = 104;  // progress timer: three floats, five words
constexpr uint32_t kChannelTable = 136;  // shape transition table
constexpr uint32_t kChannelKeys = 140, kChannelKeyCount = 144;
constexpr uint32_t kChannelSteps = 160;  // two s16 fields
constexpr uint32_t kTransitionTable = 0x833A3848;

// Layer sets: 588 bytes per slot.
constexpr uint32_t kLayerSets = 0x833A2F18, kLayerSetBytes = 588;
constexpr uint32_t kLayer2Job = 92, kLayer1Job = 352;
constexpr uint32_t kBlinkMode = 540, kCloseFlag = 544, kBlinkCountdown = 548;
constexpr uint32_t kCloseRequest[2] = {552, 556};
constexpr uint32_t kKeyTables[4] = {560, 564, 568, 572};  // layer 1 and 2 tables, counts

// The built-in shape graph: key count, key table, path records, path list.
constexpr uint32_t kGraphKeyCount = 0x82C345DC, kGraphKeys = 0x82C345E0;
constexpr uint32_t kGraphPathCount = 0x82C345E4, kGraphPaths = 0x82C345E8;

constexpr uint8_t kIdle = 255;
constexpr uint32_t kFileMagic = 0x4D505600, kSetMagic = 0x4D505000;

uint32_t channel(uint32_t slot, uint32_t c) {
  return kChannels + kChannelBytes * (kChannelsPerSlot * slot + c);
}
uint32_t layer_set(uint32_t slot) { return kLayerSets + kLayerSetBytes * slot; }

void store_words(uint8_t* base, uint32_t record, std::initializer_list<uint32_t> offsets,
                 uint32_t value) {
  for (const uint32_t o : offsets) guest::store_u32(base, record + o, value);
}
void store_range(uint8_t* base, uint32_t record, uint32_t from, uint32_t to, uint32_t value) {
  for (uint32_t o = from; o <= to; o += 4) guest::store_u32(base, record + o, value);
}
uint32_t k0(const uint8_t* base) { return guest::load_u32(base, kK0); }
uint32_t k1(const uint8_t* base) { return guest::load_u32(base, kK1); }

void set_up(PPCContext& ctx, uint8_t* base) { sub_824B0E70(ctx, base); }

void start_job(PPCContext& ctx, uint8_t* base, uint32_t job, uint32_t set, uint32_t model) {
  ctx.r3 = job;
  ctx.r4 = set;
  ctx.r5 = model;
  sub_824B2FE0(ctx, base);
}
void reset_job(PPCContext& ctx, uint8_t* base, uint32_t job) {
  ctx.r3 = job;
  sub_824B3080(ctx, base);
}

// Motion request words and progress timer of a channel, as every reset
// leaves them.
void clear_channel_motion(uint8_t* base, uint32_t c) {
  store_words(base, c, {4, 8, 12, 16}, 0);
  store_range(base, c, kChannelTimer, kChannelTimer + 8, k0(base));
  store_range(base, c, kChannelTimer + 12, kChannelTimer + 28, 0);
  guest::store_u16(base, c + kChannelSteps, 0);
  guest::store_u16(base, c + kChannelSteps + 2, 0);
}

// The slot job record as every reset leaves it, then the front-end's own
// per-slot reset.
void mark_slot_reset(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  const uint32_t r = slot_job_record(slot);
  store_range(base, r, offsetof(SlotJobRecord, values), offsetof(SlotJobRecord, values) + 20,
              k0(base));
  guest::store_u32(base, r + offsetof(SlotJobRecord, word108), 0);
  guest::store_u32(base, r + offsetof(SlotJobRecord, reset_mark), 1);
  ctx.r3 = slot;
  sub_8248A530(ctx, base);
}

void build_transitions(PPCContext& ctx, uint8_t* base, uint32_t paths, uint32_t count) {
  ctx.r3 = kTransitionTable;
  ctx.r4 = paths;
  ctx.r5 = count;
  sub_824B1378(ctx, base);
}

// The shared shape file while the streaming side holds it idle, else 0.
uint32_t shared_file(const uint8_t* base) {
  if (static_cast<int32_t>(guest::load_u32(base, kSharedFileIndex)) == -1) return 0;
  if (guest::load_u8(base, kSharedFileState) != kIdle) return 0;
  return guest::load_u32(base, kSharedFile);
}

// A shape file relocated and ready to bind from: its entry count, or 0 for
// no file or a file that is not a shape file (its entries are no addresses).
int32_t bindable_entries(PPCContext& ctx, uint8_t* base, uint32_t file) {
  if (file == 0) return 0;
  ctx.r3 = file;
  sub_824B4020(ctx, base);
  if (guest::load_u32(base, file) != kFileMagic) return 0;
  return static_cast<int32_t>(guest::load_u32(base, file + offsetof(ShapeFile, count)));
}

// Binds the five jobs of a slot: the channel jobs to entries 0 and 1 of the
// shared file, the layer jobs and the slot job record's job to entries 2, 3
// and 4 of the given file. A job without an entry is emptied when `all`,
// else left as it is.
void bind_slot(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t file, bool all) {
  const uint32_t shared = shared_file(base);
  const uint32_t m1 = guest::load_u32(base, kSlotModels + 4 * slot);
  const uint32_t second = guest::load_u32(base, kSlotSecondModels + 4 * slot);
  const uint32_t m2 = second != 0 ? second : m1;
  set_up(ctx, base);
  const int32_t n_file = bindable_entries(ctx, base, file);
  const int32_t n_shared = bindable_entries(ctx, base, shared);
  const struct {
    uint32_t job, source;
    int32_t count, entry;
    uint32_t model;
  } bindings[] = {
      {channel(slot, 0) + kChannelJob, shared, n_shared, 0, m1},
      {channel(slot, 1) + kChannelJob, shared, n_shared, 1, m1},
      {layer_set(slot) + kLayer1Job, file, n_file, 2, m2},
      {layer_set(slot) + kLayer2Job, file, n_file, 3, m2},
      {slot_job_record(slot), file, n_file, 4, m1},
  };
  for (const auto& b : bindings) {
    const uint32_t set =
        b.count > b.entry
            ? guest::load_u32(base, b.source + offsetof(ShapeFile, sets) + 4 * b.entry)
            : 0;
    if (set != 0 || all) start_job(ctx, base, b.job, set, b.model);
  }
}

}  // namespace

// First-time set-up of the four slots' shape-blend state; later calls do
// nothing. Clears the channel records, layer sets, slot job records, the
// reset and rebind requests and the one-shot key lists, and points every
// channel at the transition table.
PPC_FUNC_IMPL(__imp__sub_824B0E70) {
  if (guest::load_u32(base, kSetUpDone) != 0) return;
  store_range(base, kResetRequests, 0, 12, 0);
  guest::store_u32(base, kSetUpDone, 1);
  guest::fill_guest(base, kChannels, 0, kChannelBytes * kChannelsPerSlot * kSlots);
  guest::fill_guest(base, kLayerSets, 0, kLayerSetBytes * kSlots);
  guest::fill_guest(base, kSlotJobRecords, 0, sizeof(SlotJobRecord) * kSlots);
  for (uint32_t c = 0; c < kChannelsPerSlot * kSlots; ++c)
    guest::store_u32(base, kChannels + kChannelBytes * c + kChannelTable, kTransitionTable);
  for (const uint32_t keys : kOneShotKeys) guest::fill_guest(base, keys, 0, 64);
  guest::store_u32(base, kRebindRequest, 0);
}

// Pre-step of the frame's shape blending: the pause byte and the feature
// bits of the mode, the rebind of every active slot to the shared file when
// it was requested, then the queue switched to its other list.
PPC_FUNC_IMPL(__imp__sub_824B10C0) {
  set_up(ctx, base);
  guest::store_u8(base, kBlendPause, guest::load_u8(base, kPause));
  const uint8_t mode = guest::load_u8(base, kModeByte);
  guest::store_u8(base, kFeatureBits, mode == 0 ? 0xF0 : guest::load_u8(base, kModeParts) & 0xF0);
  if (guest::load_u32(base, kRebindRequest) != 0) {
    const uint32_t file = shared_file(base);
    for (uint32_t s = 0; s < kSlots; ++s) {
      if (guest::load_u8(base, kSlotActive + s) == 0) continue;
      ctx.r3 = s;
      ctx.r4 = file;
      ctx.r5 = file;
      sub_824B3990(ctx, base);
    }
    guest::store_u32(base, kRebindRequest, 0);
  }
  sub_824B3E18(ctx, base);
}

// Full reset of a slot whose assets are ready: r3 = slot. Both channels and
// their jobs, the layer set with its jobs, and the slot job record.
PPC_FUNC_IMPL(__imp__sub_824B0F50) {
  const uint32_t slot = r32(ctx.r3);
  set_up(ctx, base);
  if (guest::load_u8(base, kAssetRequest + 48 * slot) != kIdle) return;
  if (guest::load_u8(base, kAssetLoaded + 48 * slot) == kIdle) return;
  for (uint32_t c = 0; c < kChannelsPerSlot; ++c) {
    const uint32_t ch = channel(slot, c);
    clear_channel_motion(base, ch);
    reset_job(ctx, base, ch + kChannelJob);
  }
  ctx.r3 = layer_set(slot);
  ctx.r4 = 1;
  sub_824B3340(ctx, base);
  mark_slot_reset(ctx, base, slot);
}

// Channel reset with the default shape graph: r3 = slot. The transition
// table holds its defaults only; the channels lose their key tables; their
// jobs are kept. The slot's reset is requested.
PPC_FUNC_IMPL(__imp__sub_824B3630) {
  const uint32_t slot = r32(ctx.r3);
  set_up(ctx, base);
  guest::store_u32(base, kResetRequests + 4 * slot, 1);
  build_transitions(ctx, base, 0, 0);
  for (uint32_t c = 0; c < kChannelsPerSlot; ++c) {
    const uint32_t ch = channel(slot, c);
    guest::store_u32(base, ch + kChannelTable, kTransitionTable);
    clear_channel_motion(base, ch);
    store_words(base, ch, {kChannelKeys, kChannelKeyCount}, 0);
  }
  mark_slot_reset(ctx, base, slot);
}

// Layer-set reset keeping the jobs: r3 = slot. The slot's reset is requested.
PPC_FUNC_IMPL(__imp__sub_824B3760) {
  const uint32_t slot = r32(ctx.r3);
  set_up(ctx, base);
  guest::store_u32(base, kResetRequests + 4 * slot, 1);
  ctx.r3 = layer_set(slot);
  ctx.r4 = 0;
  sub_824B3340(ctx, base);
}

// Binds all five jobs of a slot: r3 = slot, r4 = ShapeFile or 0. A job
// without a shape set is emptied.
PPC_FUNC_IMPL(__imp__sub_824B37C0) { bind_slot(ctx, base, r32(ctx.r3), r32(ctx.r4), true); }

// Binds the jobs of a slot that have a shape set: r3 = slot, r4 = ShapeFile
// or 0 (r5 not read). The others keep their binding.
PPC_FUNC_IMPL(__imp__sub_824B3990) { bind_slot(ctx, base, r32(ctx.r3), r32(ctx.r4), false); }

// Empties the channel jobs of every slot (their models kept) when the shared
// shape file goes, and drops a pending rebind.
PPC_FUNC_IMPL(__imp__sub_824B3C88) {
  for (uint32_t s = 0; s < kSlots; ++s) {
    const uint32_t model = guest::load_u32(base, kSlotModels + 4 * s);
    for (uint32_t c = 0; c < kChannelsPerSlot; ++c)
      start_job(ctx, base, channel(s, c) + kChannelJob, 0, model);
  }
  guest::store_u32(base, kRebindRequest, 0);
}

// Installs the built-in shape graph on both channels of a slot and the key
// tables of a pack's entries 1 and 2 on its layer set: r3 = slot, r4 =
// ShapePack or 0, r5 = the pack's base, r6 = non-zero keeps the layer set's
// key tables.
PPC_FUNC_IMPL(__imp__sub_824B3B60) {
  const uint32_t slot = r32(ctx.r3), pack = r32(ctx.r4), pack_base = r32(ctx.r5);
  const uint32_t keep = r32(ctx.r6);
  set_up(ctx, base);
  ctx.r3 = pack;
  ctx.r4 = pack_base;
  sub_824B34F0(ctx, base);
  const int32_t n =
      pack != 0 ? static_cast<int32_t>(guest::load_u32(base, pack + offsetof(ShapePack, count)))
                : 0;
  build_transitions(ctx, base, guest::load_u32(base, kGraphPaths),
                    guest::load_u32(base, kGraphPathCount));
  for (uint32_t c = 0; c < kChannelsPerSlot; ++c) {
    const uint32_t ch = channel(slot, c);
    guest::store_u32(base, ch + kChannelTable, kTransitionTable);
    guest::store_u32(base, ch + kChannelKeys, guest::load_u32(base, kGraphKeys));
    guest::store_u32(base, ch + kChannelKeyCount, guest::load_u32(base, kGraphKeyCount));
  }
  if (keep != 0) return;
  const uint32_t layers = layer_set(slot);
  for (int32_t e = 1; e <= 2; ++e) {
    if (n <= e) break;
    const uint32_t entry = guest::load_u32(base, pack + offsetof(ShapePack, entries) + 4 * e);
    if (entry == 0) continue;
    const uint32_t at = kKeyTables[2 * (e - 1)];
    guest::store_u32(base, layers + at, guest::load_u32(base, entry + 4));
    guest::store_u32(base, layers + at + 4, guest::load_u32(base, entry));
  }
}

// Starts a job on a shape set: r3 = ShapeBlendJob, r4 = ShapeSet or 0, r5 =
// model object (r6 not read). The job shows shape 0 at full weight and is
// pending for both parities when it has a set and a model.
PPC_FUNC_IMPL(__imp__sub_824B2FE0) {
  const uint32_t job = r32(ctx.r3), set = r32(ctx.r4), model = r32(ctx.r5);
  guest::fill_guest(base, job, 0, sizeof(ShapeBlendJob));
  auto& j = guest::at<ShapeBlendJob>(base, job);
  j.shape_set = set;
  j.shape_count = set != 0 ? static_cast<int32_t>(guest::load_u32(base, set + 20)) : 0;
  j.model = model;
  ctx.r3 = job;
  sub_824B3080(ctx, base);
}

// Resets a job's blend: r3 = ShapeBlendJob. Shape 0 at full weight, no
// list, pending for both parities when it has a set and a model; its set,
// shape count and model stay.
PPC_FUNC_IMPL(__imp__sub_824B3080) {
  const uint32_t job = r32(ctx.r3);
  auto& j = guest::at<ShapeBlendJob>(base, job);
  for (auto& index : j.index) index = 0;
  guest::store_u32(base, job + offsetof(ShapeBlendJob, weight), k1(base));
  store_range(base, job, offsetof(ShapeBlendJob, weight) + 4, offsetof(ShapeBlendJob, weight) + 28,
              k0(base));
  j.list_count = 0;
  j.pending = j.shape_set != 0 && j.model != 0 ? 3 : 0;
}

// Resets a layer set: r3 = ShapeLayerSet, r4 = full. Both layers' key
// sequence and stream players stop; a full reset also resets both jobs, a
// partial one drops the key tables instead. The blink mode follows the game
// mode, and the next blink comes after 30 to 150 updates.
PPC_FUNC_IMPL(__imp__sub_824B3340) {
  const uint32_t r = r32(ctx.r3);
  const bool full = r32(ctx.r4) != 0;
  const uint32_t zero = 0, start = k0(base), end = k1(base);
  store_words(base, r, {4, 8, 12, 16}, zero);
  // Layer 2's key sequence player, then its stream player.
  store_words(base, r, {20, 24, 28}, start);
  store_range(base, r, 32, 56, zero);
  store_words(base, r, {60, 64}, end);
  store_words(base, r, {76, 80, 84, 88}, zero);
  store_words(base, r, {176, 180, 188, 256, 268, 272, 276}, zero);
  // Layer 1's key sequence player, then its stream player.
  store_words(base, r, {280, 284, 288}, start);
  store_range(base, r, 292, 316, zero);
  store_words(base, r, {320, 324}, end);
  store_words(base, r, {336, 340, 344, 348}, zero);
  store_words(base, r, {436, 440, 448, 516, 528, 532, 536}, zero);
  if (full) {
    reset_job(ctx, base, r + kLayer1Job);
    reset_job(ctx, base, r + kLayer2Job);
  }
  store_words(base, r, {kCloseRequest[0], kCloseRequest[1]}, zero);
  const bool blink = guest::load_u8(base, kModeByte) != 1 &&
                     guest::load_u8(base, kBlinkCondition) != 0 &&
                     guest::load_u8(base, kBlinkBlocker) == 0;
  guest::store_u32(base, r + kBlinkMode, blink ? 1 : 0);
  if (!full)
    for (const uint32_t o : kKeyTables) guest::store_u32(base, r + o, zero);
  guest::store_u32(base, r + kCloseFlag, zero);
  sub_8273FA10(ctx, base);
  guest::store_u32(base, r + kBlinkCountdown, 30 + (r32(ctx.r3) & 0x7FFF) * 120 / 32767);
}

// Relocates a shape file and its shape sets once: r3 = ShapeFile. A block
// that is not a shape file, or one relocated already, is left alone.
PPC_FUNC_IMPL(__imp__sub_824B4020) {
  const uint32_t file = r32(ctx.r3);
  if (guest::load_u32(base, file) != kFileMagic) return;
  if (guest::load_u32(base, file + offsetof(ShapeFile, relocated)) != 0) return;
  const int32_t n = static_cast<int32_t>(guest::load_u32(base, file + offsetof(ShapeFile, count)));
  for (int32_t k = 0; k < n; ++k) {
    const uint32_t at = file + offsetof(ShapeFile, sets) + 4 * static_cast<uint32_t>(k);
    const uint32_t word = guest::load_u32(base, at);
    if (word == 0) continue;
    const uint32_t set = file + word;
    guest::store_u32(base, at, set);
    if (guest::load_u32(base, set) != kSetMagic) continue;
    if (guest::load_u32(base, set + offsetof(ShapeSet, relocated)) != 0) continue;
    const uint32_t scatter = set + offsetof(ShapeSet, scatter);
    guest::store_u32(base, scatter, set + guest::load_u32(base, scatter));
    const int32_t shapes = static_cast<int32_t>(guest::load_u32(base, set + 20));
    for (int32_t i = 0; i < shapes; ++i) {
      const uint32_t shape = set + offsetof(ShapeSet, shapes) + 4 * static_cast<uint32_t>(i);
      guest::store_u32(base, shape, set + guest::load_u32(base, shape));
    }
    guest::store_u32(base, set + offsetof(ShapeSet, relocated), 1);
  }
  guest::store_u32(base, file + offsetof(ShapeFile, relocated), 1);
}

// Relocates a shape pack once: r3 = ShapePack or 0, r4 = the base its
// entries are offsets from. The kind word marks it relocated; the entries of
// a key pack are relocated in turn.
PPC_FUNC_IMPL(__imp__sub_824B34F0) {
  const uint32_t pack = r32(ctx.r3), pack_base = r32(ctx.r4);
  if (pack == 0) return;
  const uint32_t kind = guest::load_u32(base, pack);
  if (kind != kKeyPack && kind != kPlainPack) return;
  guest::store_u32(base, pack, kind | kRelocatedPack);
  const int32_t n = static_cast<int32_t>(guest::load_u32(base, pack + offsetof(ShapePack, count)));
  for (int32_t k = 0; k < n; ++k) {
    const uint32_t at = pack + offsetof(ShapePack, entries) + 4 * static_cast<uint32_t>(k);
    const uint32_t word = guest::load_u32(base, at);
    if (word != 0) guest::store_u32(base, at, pack_base + word);
    if (kind != kKeyPack) continue;
    ctx.r3 = static_cast<uint32_t>(k);
    ctx.r4 = word != 0 ? pack_base + word : 0;
    ctx.r5 = pack_base;
    sub_824B35B8(ctx, base);
  }
}

// Relocates one entry of a key pack: r3 not read, r4 = the entry or 0, r5 =
// the base: its key table and its record table with their records' words.
PPC_FUNC_IMPL(__imp__sub_824B35B8) {
  const uint32_t entry = r32(ctx.r4), pack_base = r32(ctx.r5);
  if (entry == 0 || pack_base == 0) return;
  auto relocate = [&](uint32_t at) {
    const uint32_t word = guest::load_u32(base, at);
    if (word != 0) guest::store_u32(base, at, pack_base + word);
    return word != 0;
  };
  relocate(entry + offsetof(ShapePackEntry, table));
  if (!relocate(entry + offsetof(ShapePackEntry, record_table))) return;
  const uint32_t table = guest::load_u32(base, entry + offsetof(ShapePackEntry, record_table));
  const int32_t n =
      static_cast<int32_t>(guest::load_u32(base, entry + offsetof(ShapePackEntry, records)));
  for (int32_t j = 0; j < n; ++j) relocate(table + 8 * static_cast<uint32_t>(j) + 4);
}

// The entry routine of a plain pack: nothing to relocate.
PPC_FUNC_IMPL(__imp__sub_824B333C) {}
