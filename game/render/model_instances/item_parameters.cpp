// Item parameter commands: 64-byte commands that rewrite the parameter
// records of one item, of the items of one part or of all parts of a loaded
// model (in a part, only the items carrying the command's key), the key
// derivation run once a model is loaded, the cyclic parameter animation that
// interpolates a payload from a keyed table, and the per-character appearance
// refresh that applies a character's appearance commands once its assets are
// ready.
//
// A model is reached through its model object: word +0 holds the address of
// a word that holds the model header's address; section 0 of the header is
// the part directory.
#include "render/model_instances/item_parameters.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::model_instances;

namespace {

// Model header: offset of section 0, the part directory.
constexpr uint32_t kHeaderDirectory = 36;
// Part directory: part count, address of the part address array.
constexpr uint32_t kDirectoryPartCount = 32, kDirectoryParts = 44;
// Part: item count, address of the item address array.
constexpr uint32_t kPartItemCount = 20, kPartItems = 32;
// Part item: offset from the item of its parameter record, 0 = none.
constexpr uint32_t kItemParameters = 32;

// Key derivation factor and bias of the game image.
constexpr uint32_t kKeyScale = 0x82289470, kKeyBias = 0x820BD90C;
// Interpolation routines selected by a cyclic chunk: the piecewise-linear
// and the polynomial one, two words.
constexpr uint32_t kInterpolationRoutines = 0x82288C04;
constexpr uint32_t kInterpolationRoutineCount = 2;

// Per-character appearance data.
constexpr uint32_t kCharacterStates = 0x833B8520, kCharacterStateBytes = 152;
constexpr uint32_t kStateCode = 1, kStateSlot = 3, kStateLevel = 9;
constexpr uint32_t kActiveCharacters = 0x833B8D90;
constexpr uint32_t kAppearanceIndex = 0x82BE4B58;  // byte per character code
constexpr uint32_t kAppearanceHeadersA = 0x82D63238, kAppearanceHeadersB = 0x82D631A0;
constexpr uint32_t kAppearancePayloads = 0x82D632A8;  // one per level 0 to 9
constexpr uint8_t kTopLevel = 9;
constexpr uint32_t kCycleCounters = 0x833A2E30;  // s16 per slot
constexpr int32_t kCycleStep = 5;

// What the asset streaming side keeps per character slot d.
constexpr uint32_t kSlotModels = 0x834262C4;        // model object, 4 d
constexpr uint32_t kSlotAssetRecords = 0x833B87C0;  // asset record, 64 d; +4 chunk directory
constexpr uint32_t kAssetRequest = 0x839472E0;      // 255 = no request pending, 48 d
constexpr uint32_t kAssetLoaded = 0x839472E5;       // not 255 once loaded, 48 d
constexpr uint32_t kSecondAsset = 0x839473A0;       // 255 = idle; +6, +7 assigned, 16 d
constexpr uint8_t kIdle = 255;

uint32_t part_directory(const uint8_t* base, uint32_t model) {
  const uint32_t header = guest::load_u32(base, guest::load_u32(base, model));
  return header + guest::load_u32(base, header + kHeaderDirectory);
}

uint32_t part_count(const uint8_t* base, uint32_t directory) {
  return guest::load_u32(base, directory + kDirectoryPartCount);
}

uint32_t part_at(const uint8_t* base, uint32_t directory, uint32_t index) {
  return guest::load_u32(base, guest::load_u32(base, directory + kDirectoryParts) + 4 * index);
}

uint32_t item_count(const uint8_t* base, uint32_t part) {
  return guest::load_u32(base, part + kPartItemCount);
}

uint32_t item_at(const uint8_t* base, uint32_t part, uint32_t index) {
  return guest::load_u32(base, guest::load_u32(base, part + kPartItems) + 4 * index);
}

// The item's parameter record, or 0.
uint32_t parameters_of(const uint8_t* base, uint32_t item) {
  const uint32_t offset = guest::load_u32(base, item + kItemParameters);
  return offset == 0 ? 0 : item + offset;
}

int16_t command_kind(const uint8_t* base, uint32_t command) {
  return static_cast<int16_t>(
      guest::load_u16(base, command + offsetof(ParameterCommandHeader, kind)));
}

// The 8-bit code of one float of the third vector: v S + B, truncated.
uint32_t key_byte(const uint8_t* base, float v) {
  const float scaled = v * guest::load_f32(base, kKeyScale);
  const float x = scaled + guest::load_f32(base, kKeyBias);
  return static_cast<uint32_t>(guest::to_s32(x)) & 0xFF;
}

// Runs one command made of a header and a payload on the model; its result.
uint32_t run_command(PPCContext& ctx, uint8_t* base, uint32_t header, uint32_t payload,
                     uint32_t model) {
  ctx.r3 = header;
  ctx.r4 = payload;
  ctx.r5 = model;
  sub_824B0428(ctx, base);
  return r32(ctx.r3);
}

}  // namespace

// Runs a list of parameter commands on a model: r3 = the list (64-byte
// commands up to one of kind -1), r4 = the model object. An item command
// names its item by part and item index (an index out of range names none);
// part and all-parts commands carry no item. r3 = 1 when every command was of
// kind 1, 2 or 3 and succeeded, else 0; every command is run either way.
PPC_FUNC_IMPL(__imp__sub_824B0010) {
  const uint32_t model = r32(ctx.r4);
  uint32_t ok = 1;
  for (uint32_t command = r32(ctx.r3);; command += sizeof(ParameterCommand)) {
    const auto& header = guest::at<ParameterCommandHeader>(base, command);
    const int16_t kind = header.kind;
    if (kind == kCommandEnd) break;
    uint32_t item = 0;
    if (kind == kCommandItem) {
      const uint32_t directory = part_directory(base, model);
      const uint32_t part_index = header.part_index, item_index = header.item_index;
      if (part_index < part_count(base, directory)) {
        const uint32_t part = part_at(base, directory, part_index);
        if (item_index < item_count(base, part)) item = item_at(base, part, item_index);
      }
    } else if (kind != kCommandPart && kind != kCommandAllParts) {
      ok = 0;
      continue;
    }
    ctx.r3 = model;
    ctx.r4 = item;
    ctx.r5 = command;
    sub_824B00F8(ctx, base);
    if (r32(ctx.r3) == 0) ok = 0;
  }
  ctx.r3 = ok;
}

// Runs one parameter command: r3 = the model object, r4 = the item (item
// commands) or 0, r5 = the command. r3 = the kind (1, 2 or 3) on success, 0
// on failure or for another kind, -2 for kind -2 (which does nothing). An
// item command without an item or parameter record writes nothing and still
// succeeds; a part command fails for a part index beyond the parts.
PPC_FUNC_IMPL(__imp__sub_824B00F8) {
  const uint32_t model = r32(ctx.r3), item = r32(ctx.r4), command = r32(ctx.r5);
  const auto& header = guest::at<ParameterCommandHeader>(base, command);
  const uint32_t payload = command + offsetof(ParameterCommand, payload);
  switch (header.kind.get()) {
    case kCommandItem: {
      const uint32_t parameters = item == 0 ? 0 : parameters_of(base, item);
      if (parameters != 0) {
        ctx.r3 = parameters;
        ctx.r4 = payload;
        sub_824B06B0(ctx, base);
      }
      ctx.r3 = kCommandItem;
      return;
    }
    case kCommandPart: {
      const uint32_t directory = part_directory(base, model);
      const uint32_t part_index = header.part_index;
      if (part_index >= part_count(base, directory)) {
        ctx.r3 = 0;
        return;
      }
      ctx.r3 = part_at(base, directory, part_index);
      ctx.r4 = command;
      sub_824B0290(ctx, base);
      ctx.r3 = kCommandPart;
      return;
    }
    case kCommandAllParts: {
      const uint32_t directory = part_directory(base, model);
      bool all = true;
      for (uint32_t p = 0; p < part_count(base, directory); ++p) {
        ctx.r3 = part_at(base, directory, p);
        ctx.r4 = command;
        sub_824B0290(ctx, base);
        if (r32(ctx.r3) == 0) all = false;
      }
      ctx.r3 = all ? kCommandAllParts : 0;
      return;
    }
    case kCommandNone: ctx.r3 = guest::sign_extend(kCommandNone); return;
    default: ctx.r3 = 0; return;
  }
}

// Applies a command's payload to the items of one part whose parameter
// record carries the command's key: r3 = the part, r4 = the command. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824B0290) {
  const uint32_t part = r32(ctx.r3), command = r32(ctx.r4);
  const uint32_t key = guest::at<ParameterCommandHeader>(base, command).key;
  for (uint32_t i = 0; i < item_count(base, part); ++i) {
    const uint32_t parameters = parameters_of(base, item_at(base, part, i));
    if (parameters == 0 || guest::at<ItemParameters>(base, parameters).key != key) continue;
    ctx.r3 = parameters;
    ctx.r4 = command + offsetof(ParameterCommand, payload);
    sub_824B06B0(ctx, base);
  }
  ctx.r3 = 1;
}

// Copies a payload into a parameter record: r3 = the record, r4 = the
// payload. The payload holds the second vector first; the key stays.
PPC_FUNC_IMPL(__imp__sub_824B06B0) {
  auto& record = guest::at<ItemParameters>(base, r32(ctx.r3));
  const auto& payload = guest::at<ParameterPayload>(base, r32(ctx.r4));
  for (int i = 0; i < 4; ++i) {
    record.first[i] = payload.first[i];
    record.second[i] = payload.second[i];
    record.third[i] = payload.third[i];
  }
  record.scalar = payload.scalar;
}

// Runs one command given as a 12-byte header and a 52-byte payload: r3 = the
// header, r4 = the payload, r5 = the model object. The command and an end
// record are put together on the stack; r3 = the list's result.
PPC_FUNC_IMPL(__imp__sub_824B0428) {
  const uint32_t header = r32(ctx.r3), payload = r32(ctx.r4), model = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0xE0);
  const uint32_t list = frame.local(0x50);
  guest::copy_guest(base, list, header, sizeof(ParameterCommandHeader));
  guest::copy_guest(base, list + offsetof(ParameterCommand, payload), payload,
                    sizeof(ParameterPayload));
  guest::at<ParameterCommandHeader>(base, list + sizeof(ParameterCommand)).kind = kCommandEnd;
  ctx.r3 = list;
  ctx.r4 = model;
  sub_824B0010(ctx, base);
}

// Cyclic parameter animation: r3 = the cycle counter (u16), r4 = the
// CyclicParameterChunk, r5 = the model object. The counter's place in the
// cycle of 30 p units, as a percentage rounded to nearest (low 8 bits), is
// the phase at which the chunk's interpolation routine computes a payload;
// every command header of the chunk is then run with that payload. r3 = 1,
// or 0 when a command failed; a chunk without keys does nothing. A routine
// index past the table names no routine: nothing runs and r3 = 0.
PPC_FUNC_IMPL(__imp__sub_824B0338) {
  const int32_t counter = static_cast<int32_t>(ctx.r3 & 0xFFFF);
  const uint32_t chunk_address = r32(ctx.r4), model = r32(ctx.r5);
  const auto& chunk = guest::at<CyclicParameterChunk>(base, chunk_address);
  if (chunk.key_count == 0) {
    ctx.r3 = 1;
    return;
  }
  if (chunk.routine >= kInterpolationRoutineCount) {
    ctx.r3 = 0;
    return;
  }
  const int32_t p = chunk.cycle_length;
  const int32_t phase = guest::divw(100 * counter + 15 * p, 30 * p);
  guest::Frame frame(ctx, base, 0xA0);
  ctx.r3 = frame.local(0x50);
  ctx.r4 = static_cast<uint32_t>(phase) & 0xFF;
  ctx.r5 = chunk.positions.get();
  ctx.r6 = chunk.values.get();
  ctx.r7 = chunk.key_count;
  guest::call_indirect(ctx, base,
                       guest::load_u32(base, kInterpolationRoutines + 4 * chunk.routine));
  const uint32_t payload = r32(ctx.r3);
  uint32_t ok = 1;
  for (uint32_t header = chunk.headers; command_kind(base, header) != kCommandEnd;
       header += sizeof(ParameterCommandHeader)) {
    if (run_command(ctx, base, header, payload, model) == 0) ok = 0;
  }
  ctx.r3 = ok;
}

// Appearance refresh of a character: r3 = character index (byte). Once the
// assets of the character's slot are ready, runs the slot's cyclic parameter
// chunk (the first of kind 11, advancing the slot's cycle counter by 5 within
// its cycle) and the character's two appearance commands with the payload of
// its appearance level (a level above 9 is set to 0 first). r3 = 1 when the
// refresh ran and all its commands succeeded, else 0.
PPC_FUNC_IMPL(__imp__sub_824B0490) {
  const uint32_t character = static_cast<uint32_t>(ctx.r3 & 0xFF);
  if (character >= guest::load_u32(base, kActiveCharacters)) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t state = kCharacterStates + kCharacterStateBytes * character;
  const uint32_t slot = guest::load_u8(base, state + kStateSlot);
  const uint32_t code = guest::load_u8(base, state + kStateCode);
  const bool ready = guest::load_u8(base, kAssetRequest + 48 * slot) == kIdle &&
                     guest::load_u8(base, kAssetLoaded + 48 * slot) != kIdle &&
                     guest::load_u8(base, kSecondAsset + 16 * slot) == kIdle &&
                     guest::load_u8(base, kSecondAsset + 16 * slot + 6) != kIdle &&
                     guest::load_u8(base, kSecondAsset + 16 * slot + 7) != kIdle;
  const uint32_t model = guest::load_u32(base, kSlotModels + 4 * slot);
  const uint32_t assets = guest::load_u32(base, kSlotAssetRecords + 64 * slot);
  const uint32_t directory = assets == 0 ? 0 : guest::load_u32(base, assets + 4);
  if (!ready || model == 0 || directory == 0) {
    ctx.r3 = 0;
    return;
  }

  uint32_t cycle_ok = 1;
  for (uint32_t entry = directory;; entry += 8) {
    const uint32_t kind = guest::load_u32(base, entry + 4);
    if (kind == 0) break;
    if (kind != kCyclicParameterChunkKind) continue;
    const uint32_t chunk = directory + guest::load_u32(base, entry);
    const uint32_t counter_address = kCycleCounters + 2 * slot;
    const int32_t counter = static_cast<int16_t>(guest::load_u16(base, counter_address));
    ctx.r3 = static_cast<uint16_t>(counter);
    ctx.r4 = chunk;
    ctx.r5 = model;
    sub_824B0338(ctx, base);
    cycle_ok = r32(ctx.r3);
    // Signed remainder as the guest's divide gives it (a zero cycle leaves
    // the advanced counter as it is).
    const int32_t cycle = 30 * guest::at<CyclicParameterChunk>(base, chunk).cycle_length;
    const int32_t advanced = counter + kCycleStep;
    const int32_t wrapped = advanced - guest::divw(advanced, cycle) * cycle;
    guest::store_u16(base, counter_address, static_cast<uint16_t>(wrapped));
    break;
  }

  if (guest::load_u8(base, state + kStateLevel) > kTopLevel) {
    guest::store_u8(base, state + kStateLevel, 0);
  }
  const uint32_t level = guest::load_u8(base, state + kStateLevel);
  const uint32_t appearance = guest::load_u8(base, kAppearanceIndex + code);
  const uint32_t payload = kAppearancePayloads + sizeof(ParameterPayload) * level;
  uint32_t results = cycle_ok;
  for (const uint32_t headers : {kAppearanceHeadersA, kAppearanceHeadersB}) {
    const uint32_t header = headers + sizeof(ParameterCommandHeader) * appearance;
    results &= run_command(ctx, base, header, payload, model);
  }
  ctx.r3 = results;
}

// Derives the key of every parameter record that has none: r3 = the model
// object. Each float v of the record's third vector gives the byte of
// truncate(v S + B); the byte of +44 is the key's most significant, that of
// +32 its least. Records that carry a key keep it. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824AFEA8) {
  const uint32_t directory = part_directory(base, r32(ctx.r3));
  for (uint32_t p = 0; p < part_count(base, directory); ++p) {
    const uint32_t part = part_at(base, directory, p);
    for (uint32_t i = 0; i < item_count(base, part); ++i) {
      const uint32_t parameters = parameters_of(base, item_at(base, part, i));
      if (parameters == 0) continue;
      auto& record = guest::at<ItemParameters>(base, parameters);
      if (record.key != 0) continue;
      uint32_t key = 0;
      for (int k = 3; k >= 0; --k) key = (key << 8) | key_byte(base, record.third[k]);
      record.key = key;
    }
  }
  ctx.r3 = 1;
}
