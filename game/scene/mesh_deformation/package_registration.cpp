// Registration of loaded model packages: character bodies (two parts per
// character slot), accessory models and asset slot models.
//
// A package's header and tag list are read into its registration record and
// its offsets converted to addresses in place (once, guarded by the
// package's registered flag); per-character variants are picked; the model's
// GPU resource slot is set up; and the model instances are created from the
// package's deformation data block with their work memory right behind the
// package's loaded bytes. The accessory and asset slot kinds differ only in
// the data of their kind record; one engine registers both.
#include "scene/mesh_deformation/deformation_data.h"

using namespace velra::game::mesh_deformation;
using guest::r32;

namespace {

// Package header words.
constexpr uint32_t kHeaderTags = 4;
constexpr uint32_t kHeaderResource = 8;
constexpr uint32_t kHeaderSection = 12;
constexpr uint32_t kHeaderRegistered = 16;
constexpr uint32_t kHeaderBlock = 20;
constexpr uint32_t kHeaderWords[] = {kHeaderTags, kHeaderResource, kHeaderSection, kHeaderBlock};

// VariantTable: its 8-character name is the one at kVariantName; +20 count,
// +32 array of element words.
constexpr uint32_t kVariantName = 0x822A79C0;
constexpr uint32_t kVariantCount = 20;
constexpr uint32_t kVariantElements = 32;
// Variant element index by character code (25 words; 5 = the default).
constexpr uint32_t kVariantByCode = 0x82289118;
constexpr uint32_t kVariantCodes = 25;
constexpr uint32_t kDefaultVariant = 5;

constexpr uint32_t kFrameParityWord = 0x83C0A828;
constexpr uint32_t kResourceSlotParity = 0x83AC5DA0;  // + 0xD860 * slot
constexpr uint32_t kResourceSlotBytes = 0xD860;

// Character slots.
constexpr uint32_t kCharacterRecords = 0x833A2350;  // + 184 * s, + 92 for part 1
constexpr uint32_t kCharacterRecordBytes = 184;
constexpr uint32_t kCharacterPackages = 0x833B87C0;  // + 16 * n + 64 * s
constexpr uint32_t kCharacterBuffers = 0x834262C4;   // + 16 * n + 4 * s
constexpr uint32_t kCharacterModelIds = 0x833A1D0C;  // 8 bytes per slot
constexpr uint32_t kStreamCharacters = 0x839472E3;   // low byte; high at +1; 48 per slot
constexpr uint32_t kStreamCharacterBytes = 48;
constexpr uint32_t kBufferPatches = 0x82288A20;
constexpr uint32_t kBufferPatchByModel = 0x82288BA0;  // + 4 * low byte
constexpr uint32_t kSlotSummary = 0x833B87A8;         // + 64 * s, words +60 to +76
constexpr uint32_t kSlotSectionBytes = 0x833B7330;    // + 4 * s
constexpr uint32_t kCharacterLimit = 0x240000;
constexpr uint32_t kSceneMode = 0x833B84C8;
constexpr uint32_t kSceneModeRefresh = 4;
constexpr uint32_t kCharacterCount = 0x833B8D90;
constexpr uint32_t kCharacterStates = 0x833B8520;  // 152 bytes each, +3 body slot, +1 code
constexpr uint32_t kCharacterStateBytes = 152;

constexpr uint32_t kRecordBytes = sizeof(ModelPackageRecord);

// Tag-0x300 preset of a character part by the model id's low byte 1-24.
constexpr uint16_t kPartPresets[24] = {0x406, 0x404, 0x400, 0x400, 0x404, 0x400, 0x404, 0x400,
                                       0x400, 0x404, 0x404, 0x404, 0x404, 0x400, 0x405, 0x404,
                                       0,     0,     0x400, 0x404, 0x400, 0x404, 0x404, 0x400};
constexpr uint32_t kDefaultPartPreset = 0x404;

// An accessory model or an asset slot model.
struct ModelKind {
  uint32_t records, packages, package_stride, buffers;
  uint32_t first_resource, first_instance;
  uint32_t limit, wide_limit, wide_limit_word;  // wide while the word is non-zero
  bool asset_slot;  // variant index by the slot's table; no tag-0xC00 call
};
constexpr ModelKind kAccessory{0x833A1D30, 0x833B87D8, 64,       0x8342632C, 4,
                               8,          0x100000,   0x100000, 0,          false};
constexpr ModelKind kAssetSlot{0x833A16F0, 0x833B88D0, 12,       0x834262E8, 8,
                               12,         0x40000,    0x100000, 0x833B8DB0, true};

uint32_t load(const uint8_t* base, uint32_t address) { return guest::load_u32(base, address); }

uint32_t call(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t r3, uint32_t r4 = 0,
              uint32_t r5 = 0, uint32_t r6 = 0) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  ctx.r5 = r5;
  ctx.r6 = r6;
  fn(ctx, base);
  return r32(ctx.r3);
}

// Adds d to each non-zero word of the n words at table.
void relocate_words(uint8_t* base, uint32_t table, uint32_t n, uint32_t d) {
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t word = load(base, table + 4 * i);
    if (word != 0) guest::store_u32(base, table + 4 * i, word + d);
  }
}

// Reads package d into record r (see sub_8248DA58).
void read_package(PPCContext& ctx, uint8_t* base, uint32_t d, uint32_t r, uint32_t buffer) {
  if (r == 0) return;
  guest::store_u32(base, r, d);
  // The tables of tags 0x200, 0xA00 and 0xB00 hold offsets until the header
  // is converted, and addresses after: they are converted with it, once.
  const bool converting = load(base, d + kHeaderRegistered) == 0;
  if (converting) {
    guest::store_u32(base, d + kHeaderRegistered, 1);
    for (const uint32_t word : kHeaderWords) relocate_words(base, d + word, 1, d);
  }
  for (const uint32_t word : kHeaderWords) guest::store_u32(base, r + word, load(base, d + word));
  const uint32_t loaded = call(ctx, base, sub_8266A1B8, d);
  guest::store_u32(base, r + offsetof(ModelPackageRecord, end), align16(d + loaded));

  for (uint32_t tag = load(base, d + kHeaderTags);;) {
    const uint32_t t = load(base, tag);
    if (t == 0) break;
    const uint32_t p = load(base, tag + 4);
    const auto store = [&](size_t field, uint32_t value) {
      guest::store_u32(base, r + static_cast<uint32_t>(field), value);
    };
    const auto table = [&](size_t field, uint32_t words) {
      store(field, d + p);
      if (converting) relocate_words(base, d + p, words, d);
    };
    switch (t & 0xFFFF) {
      case 0x100: store(offsetof(ModelPackageRecord, tag_100), p); break;
      case 0x200: table(offsetof(ModelPackageRecord, variants), 6); break;
      case 0x300: store(offsetof(ModelPackageRecord, tag_300), p); break;
      case 0x400:
        store(offsetof(ModelPackageRecord, tag_400), d + p);
        call(ctx, base, sub_824B0010, d + p, buffer);
        break;
      case 0x500: store(offsetof(ModelPackageRecord, tag_500), d + p); break;
      case 0x900: store(offsetof(ModelPackageRecord, tag_900), p); break;
      case 0xA00: table(offsetof(ModelPackageRecord, tag_A00), 6); break;
      case 0xB00: table(offsetof(ModelPackageRecord, tag_B00), 10); break;
      case 0xC00: store(offsetof(ModelPackageRecord, tag_C00), d + p); break;
      default: break;
    }
    tag += 4 + 4 * ((t >> 24) & 3);
  }
}

uint32_t record_word(const uint8_t* base, uint32_t r, size_t field) {
  return load(base, r + static_cast<uint32_t>(field));
}

// Creates model instance `handle` from block at the cursor when its work
// memory fits below the limit; the cursor advances by the block's size
// whether or not it fitted. Answers whether the instance was created.
bool place_instance(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t& cursor,
                    uint32_t limit, uint32_t handle) {
  const uint32_t size = block != 0 ? call(ctx, base, sub_82491C68, block) : 0;
  // A cursor already past the limit leaves no room (limit - cursor would wrap).
  const bool fits = block != 0 && cursor <= limit && size <= limit - cursor;
  if (fits) call(ctx, base, sub_824AECD8, block, cursor, 0, handle);
  cursor = align16(cursor + size);
  return fits;
}

void mark_resource_slot(uint8_t* base, uint32_t slot) {
  guest::store_u32(base, kResourceSlotParity + kResourceSlotBytes * slot, kFrameParityWord);
}

void prepare_resource(PPCContext& ctx, uint8_t* base, uint32_t description) {
  if (description != 0) call(ctx, base, sub_82485640, description);
}

// Variant element index of an asset slot (see sub_8248EA58).
uint32_t asset_variant(const uint8_t* base, uint32_t v, uint32_t j) {
  const uint32_t w =
      load(base, kAssetSlot.records + kRecordBytes * j + offsetof(ModelPackageRecord, variants));
  if (w == 0) return 1;
  if (v == 255) {
    constexpr uint32_t kOrder[] = {1, 0, 2, 3, 4};
    for (const uint32_t i : kOrder) {
      if (load(base, w + 4 * i) != 0) return i;
    }
    return 1;
  }
  if (v >= kVariantCodes) return 1;
  const uint32_t t = load(base, kVariantByCode + 4 * v);
  return t == kDefaultVariant ? 1 : t;
}

// Reads the package of model j of a kind into its record and picks the
// variant v of its resource description and deformation data block.
void read_model(PPCContext& ctx, uint8_t* base, const ModelKind& kind, uint32_t j, uint32_t v) {
  const uint32_t r = kind.records + kRecordBytes * j;
  const uint32_t buffer = load(base, kind.buffers + 4 * j);
  guest::fill_guest(base, r, 0, kRecordBytes);
  const uint32_t d = load(base, kind.packages + kind.package_stride * j);
  if (d == 0) return;
  read_package(ctx, base, d, r, buffer);
  for (const uint32_t word : {kHeaderResource, kHeaderBlock}) {
    const uint32_t table = load(base, d + word);
    if (table == 0 || (call(ctx, base, sub_827462D8, table, kVariantName) & 0xFF) == 0) continue;
    const uint32_t index = kind.asset_slot     ? asset_variant(base, v, j)
                           : v < kVariantCodes ? load(base, kVariantByCode + 4 * v)
                                               : kDefaultVariant;
    const uint32_t element = index < load(base, table + kVariantCount)
                                 ? load(base, load(base, table + kVariantElements) + 4 * index)
                                 : 0;
    guest::store_u32(base, d + word, element);
    guest::store_u32(base, r + word, element);
  }
  // A tag 0xC00 is the package's texture remap list for the character.
  const uint32_t remap = record_word(base, r, offsetof(ModelPackageRecord, tag_C00));
  if (!kind.asset_slot && remap != 0) call(ctx, base, sub_824B87E8, buffer, v, remap);
}

// Registers model j of a kind: package, resource slot, model instance.
void register_model(PPCContext& ctx, uint8_t* base, const ModelKind& kind, uint32_t j, uint32_t v) {
  read_model(ctx, base, kind, j, v);
  const uint32_t r = kind.records + kRecordBytes * j;
  uint32_t cursor = align16(record_word(base, r, offsetof(ModelPackageRecord, end)));
  const bool wide = kind.wide_limit_word != 0 && load(base, kind.wide_limit_word) != 0;
  const uint32_t limit = load(base, r) + (wide ? kind.wide_limit : kind.limit);
  const uint32_t slot = j + kind.first_resource;
  const uint32_t description = record_word(base, r, offsetof(ModelPackageRecord, resource));
  call(ctx, base, sub_82472138, slot);
  prepare_resource(ctx, base, description);
  const uint32_t used = call(ctx, base, sub_82472280, slot, description, cursor);
  mark_resource_slot(base, slot);
  cursor = align16(cursor + used);
  place_instance(ctx, base, record_word(base, r, offsetof(ModelPackageRecord, block)), cursor,
                 limit, j + kind.first_instance);
  guest::store_u32(base, r + offsetof(ModelPackageRecord, end), cursor);
}

uint32_t character_record(uint32_t s, uint32_t n) {
  return kCharacterRecords + kCharacterRecordBytes * s + (n != 0 ? kRecordBytes : 0);
}

}  // namespace

// Reads model package r3 into registration record r4 (nothing when r4 is 0)
// with model buffer r5: converts the header references to addresses once
// (with the tables of tags 0x200, 0xA00 and 0xB00), copies them into the
// record with the end of the loaded bytes, and applies the tag list.
PPC_FUNC_IMPL(__imp__sub_8248DA58) {
  read_package(ctx, base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5));
}

// Character model id of slot r3 from the streaming manager's record, the
// part refreshes of part mask r4 and the buffer patches of both parts.
PPC_FUNC_IMPL(__imp__sub_8248DE10) {
  const uint32_t s = r32(ctx.r3), k = r32(ctx.r4);
  const uint32_t stream = kStreamCharacters + kStreamCharacterBytes * s;
  const uint8_t low = guest::load_u8(base, stream), high = guest::load_u8(base, stream + 1);
  const uint16_t id = static_cast<uint16_t>(low | high << 8);
  const uint32_t model_id = kCharacterModelIds + 8 * s;
  guest::store_u16(base, model_id, id);
  guest::store_u8(base, model_id + 2, low);
  guest::store_u8(base, model_id + 3, high);
  guest::store_u8(base, model_id + 4, low == 16 || id == 0x0905 ? 1 : 0);
  if (k == 0 || k == 1 || k == 3) call(ctx, base, sub_824B3630, s);
  if (k == 0 || k == 2 || k == 3) call(ctx, base, sub_824B3760, s);
  for (const uint32_t n : {0u, 1u}) {
    const uint32_t buffer = load(base, kCharacterBuffers + 16 * n + 4 * s);
    if (buffer == 0) continue;
    call(ctx, base, sub_824B0010, kBufferPatches, buffer);
    const uint32_t patch = load(base, kBufferPatchByModel + 4 * low);
    if (patch != 0) call(ctx, base, sub_824B0010, patch, buffer);
  }
}

// Part r5 of character slot r3 under part mask r4: clears the part's record
// and presets its tag-0x300 word from the model id, then reads the part's
// package and hands its tag-0x500 section to the slot's shape set-up.
PPC_FUNC_IMPL(__imp__sub_8248E240) {
  const uint32_t s = r32(ctx.r3), k = r32(ctx.r4), n = r32(ctx.r5);
  int mode = 0;
  switch (k) {
    case 0: mode = n == 0 ? 1 : -1; break;
    case 1: mode = n == 0 ? 1 : 0; break;
    case 2: mode = n == 1 ? 1 : 0; break;
    case 3: mode = 1; break;
    default: return;
  }
  if (mode == 0) return;
  const uint32_t r = character_record(s, n);
  guest::fill_guest(base, r, 0, kRecordBytes);
  const uint8_t low = guest::load_u8(base, kCharacterModelIds + 8 * s + 2);
  const uint32_t preset = low >= 1 && low <= 24 ? kPartPresets[low - 1] : kDefaultPartPreset;
  guest::store_u32(base, r + offsetof(ModelPackageRecord, tag_300), preset);
  if (mode < 0) return;
  if (n > 1) {
    sub_82782468(ctx, base);
    return;
  }
  const uint32_t d = load(base, kCharacterPackages + 16 * n + 64 * s);
  if (d != 0) read_package(ctx, base, d, r, load(base, kCharacterBuffers + 16 * n + 4 * s));
  call(ctx, base, sub_824B3B60, s, record_word(base, r, offsetof(ModelPackageRecord, tag_500)), d,
       k == 1 && n == 0 ? 1 : 0);
}

// Set-up of character slot r3 after both parts are read: the slot summary,
// resource slot s, the slot's shape sections and model instances s (part 0)
// and s + 4 (part 1, linked to s), with their work memory behind part 1's
// package, below part 1's package + 0x240000.
PPC_FUNC_IMPL(__imp__sub_8248DF68) {
  const uint32_t s = r32(ctx.r3);
  const uint32_t r0 = character_record(s, 0), r1 = character_record(s, 1);
  const uint32_t summary = kSlotSummary + 64 * s;
  const size_t summary_fields[] = {
      offsetof(ModelPackageRecord, tags), offsetof(ModelPackageRecord, resource), 16,
      offsetof(ModelPackageRecord, section), offsetof(ModelPackageRecord, block)};
  for (uint32_t i = 0; i < 5; ++i) {
    guest::store_u32(base, summary + 60 + 4 * i, record_word(base, r0, summary_fields[i]));
  }
  const uint32_t preset = record_word(base, r0, offsetof(ModelPackageRecord, tag_300));
  guest::store_u8(base, kSlotSectionBytes + 4 * s, static_cast<uint8_t>(preset));
  guest::store_u8(base, kSlotSectionBytes + 4 * s + 1, static_cast<uint8_t>(preset >> 8));
  guest::store_u8(base, kSlotSectionBytes + 4 * s + 2, 0);
  guest::store_u8(base, kSlotSectionBytes + 4 * s + 3, 0);

  uint32_t cursor = align16(record_word(base, r1, offsetof(ModelPackageRecord, end)));
  const uint32_t limit = load(base, r1) + kCharacterLimit;
  const uint32_t description0 = record_word(base, r0, offsetof(ModelPackageRecord, resource));
  const uint32_t description1 = record_word(base, r1, offsetof(ModelPackageRecord, resource));
  call(ctx, base, sub_82472138, s);
  prepare_resource(ctx, base, description0);
  const uint32_t used0 = call(ctx, base, sub_82472280, s, description0, cursor);
  prepare_resource(ctx, base, description1);
  const uint32_t used1 = call(ctx, base, sub_82472BA8, s, description1);
  mark_resource_slot(base, s);
  cursor = align16(cursor + used0 + used1);
  call(ctx, base, sub_824B37C0, s, cursor,
       record_word(base, r0, offsetof(ModelPackageRecord, section)));
  const uint32_t section1 = record_word(base, r1, offsetof(ModelPackageRecord, section));
  if (section1 != 0) call(ctx, base, sub_824B3990, s, section1);

  place_instance(ctx, base, record_word(base, r0, offsetof(ModelPackageRecord, block)), cursor,
                 limit, s);
  const uint32_t block1 = record_word(base, r1, offsetof(ModelPackageRecord, block));
  if (block1 != 0) {
    place_instance(ctx, base, block1, cursor, limit, s + 4);
    call(ctx, base, sub_824AF1C8, s + 4, s);
  }
  guest::store_u32(base, r0 + offsetof(ModelPackageRecord, end), cursor);

  if (load(base, kSceneMode) == kSceneModeRefresh) {
    const int32_t count = static_cast<int32_t>(load(base, kCharacterCount));
    uint32_t character = 0;
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t state = kCharacterStates + kCharacterStateBytes * static_cast<uint32_t>(i);
      if (guest::load_u8(base, state + 3) == s) {
        character = static_cast<uint32_t>(i);
        break;
      }
    }
    call(ctx, base, sub_824B0490, character);
  }
}

// Registers accessory model r3 with variant byte r4: resource slot r3 + 4,
// model instance r3 + 8, below its package + 0x100000.
PPC_FUNC_IMPL(__imp__sub_8248E450) {
  register_model(ctx, base, kAccessory, r32(ctx.r3), r32(ctx.r4));
}

// Reads accessory model r3's package with variant byte r4 into its record.
PPC_FUNC_IMPL(__imp__sub_8248E5A8) { read_model(ctx, base, kAccessory, r32(ctx.r3), r32(ctx.r4)); }

// Registers asset slot r3's model with variant byte r4: resource slot
// r3 + 8, model instance r3 + 12, below its package + 0x40000 (0x100000
// while the wide-limit word is set).
PPC_FUNC_IMPL(__imp__sub_8248E720) {
  register_model(ctx, base, kAssetSlot, r32(ctx.r3), r32(ctx.r4));
}

// Reads asset slot r3's package with variant byte r4 into its record.
PPC_FUNC_IMPL(__imp__sub_8248E890) { read_model(ctx, base, kAssetSlot, r32(ctx.r3), r32(ctx.r4)); }

// Variant element index for variant byte r3 of asset slot r4: by the slot's
// tag-0x200 table for 255 (the first set word in the order 1, 0, 2, 3, 4),
// by the character-code table below 25 (its default 5 gives 1), else 1.
PPC_FUNC_IMPL(__imp__sub_8248EA58) { ctx.r3 = asset_variant(base, r32(ctx.r3), r32(ctx.r4)); }

// The word of character r3's part r4 tag-0x200 table that the character's
// code selects; 0 without a table, for codes of 25 and above or the
// default variant.
PPC_FUNC_IMPL(__imp__sub_8248E9E0) {
  const uint32_t c = r32(ctx.r3), n = r32(ctx.r4);
  const uint32_t state = kCharacterStates + kCharacterStateBytes * c;
  const uint32_t slot = guest::load_u8(base, state + 3), code = guest::load_u8(base, state + 1);
  const uint32_t w = load(base, kCharacterRecords + kCharacterRecordBytes * slot +
                                    kRecordBytes * n + offsetof(ModelPackageRecord, variants));
  ctx.r3 = 0;
  if (w == 0 || code >= kVariantCodes) return;
  const uint32_t t = load(base, kVariantByCode + 4 * code);
  if (t != kDefaultVariant) ctx.r3 = load(base, w + 4 * t);
}
