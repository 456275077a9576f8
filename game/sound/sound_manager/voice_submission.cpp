// Voice play dispatch and the three submissions it chooses between.
//
// A new voice instance is started once: its source id (entry +4) decides, by
// the stream and bank source tables, whether it plays a sound of a loaded
// bank, a streamed file or a music track. A parameter block is filled from
// the instance on this routine's stack and copied into the request of the
// chosen route; the audio layer's sound id comes back into the instance.
#include "ppc/records/section_lock.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kParamBlockSize = 576;
constexpr uint32_t kNoSecondId = 0xFFFF;
constexpr uint32_t kSourceTableEnd = 302;
constexpr uint32_t kSourceScanLimit = 1024;  // a table that lost its end record
constexpr uint32_t kSecondName = 0x822A7F9C;
constexpr uint32_t kStreamBankWord = 0x839472D4;  // first start-up sound bank handle
constexpr uint32_t kMusicBankWord = 0x83947898;   // second start-up sound bank handle
constexpr uint32_t kBankSlots = 0x8394745C;       // sixteen 24-byte bank slots
constexpr uint32_t kBankSlotSize = 24;
constexpr uint32_t kLevelRest = 0x823E9434;  // float K
constexpr uint32_t kServiceBlock = 0x83CAF880;
constexpr uint32_t kLoadingFlag = kServiceBlock + 0x24;
constexpr uint32_t kPendingLoads = kServiceBlock + 0xF008C;
constexpr uint32_t kNameCapacity = 256;
constexpr uint32_t kMusicSource = 1;
constexpr uint32_t kNoTrack = 0xFFFFFFFF;

uint32_t align16(uint32_t address) { return (address + 15) & ~15u; }

// Address of the 16-byte source-table entry of `id`, 0 when the table has
// none before its end record.
uint32_t find_source(uint8_t* base, uint32_t table, uint32_t id) {
  for (uint32_t i = 0; i < kSourceScanLimit; ++i) {
    const uint32_t entry = table + 16 * i;
    const uint32_t entry_id = guest::load_u32(base, entry);
    if (entry_id == id) return entry;
    if (entry_id == kSourceTableEnd) break;
  }
  return 0;
}

// Copies a zero-terminated guest string into a 256-byte name field. A longer
// name is cut so that the field always ends with a terminator.
void copy_name(uint8_t* base, uint32_t dest, uint32_t source) {
  uint32_t n = 0;
  for (; n + 1 < kNameCapacity; ++n) {
    const uint8_t c = base[source + n];
    base[dest + n] = c;
    if (c == 0) return;
  }
  base[dest + n] = 0;
}

// The pending-load count of the service block is raised for exactly the
// length of an audio-layer start; the loading flag follows it.
void raise_pending_loads(uint8_t* base) {
  guest::store_u32(base, kPendingLoads, guest::load_u32(base, kPendingLoads) + 1);
  if (guest::load_u32(base, kLoadingFlag) == 0) guest::store_u32(base, kLoadingFlag, 1);
}
void lower_pending_loads(uint8_t* base) {
  const int32_t count = static_cast<int32_t>(guest::load_u32(base, kPendingLoads)) - 1;
  if (count <= 0) {
    guest::store_u32(base, kPendingLoads, 0);
    guest::store_u32(base, kLoadingFlag, 0);
  } else {
    guest::store_u32(base, kPendingLoads, static_cast<uint32_t>(count));
  }
}

// ---- Copy of a voice's parameter block into a request ----

enum class CopyRule : uint8_t {
  kWords,        // `words` words as they are
  kPlusOne,      // one word, raised by one
  kSource,       // flag word, address word at +4, inline value at `inline_at`
  kPairedWhen1,  // the word, and the word after it when it is 1
};

struct CopyRow {
  uint16_t offset;
  uint16_t words;
  CopyRule rule;
  uint16_t inline_at;  // kSource: the inline value used while the flag is 0
  bool bank;           // the row applies to the bank request
  bool stream;         // the row applies to the stream request
};

constexpr CopyRow kCopyRows[] = {
    {0, 2, CopyRule::kWords, 0, true, true},          // levels A and B
    {8, 1, CopyRule::kPlusOne, 0, true, false},       // count word, bank: plus one
    {8, 1, CopyRule::kWords, 0, false, true},         // count word, stream: as is
    {16, 4, CopyRule::kSource, 32, true, true},       // position
    {48, 4, CopyRule::kSource, 64, true, true},       // facing
    {80, 1, CopyRule::kSource, 88, true, true},       // distance value
    {92, 1, CopyRule::kPairedWhen1, 0, true, false},  // mode word and its pair
    {92, 1, CopyRule::kWords, 0, false, true},        // mode word alone
    {100, 3, CopyRule::kWords, 0, true, true},        // +100, +104, +108
    {112, 12, CopyRule::kWords, 0, true, true},       // output level matrix
    {200, 80, CopyRule::kWords, 0, true, false},      // distance curve points
    {520, 2, CopyRule::kWords, 0, true, false},       // +520, +524
    {528, 1, CopyRule::kWords, 0, true, true},        // +528
    {532, 8, CopyRule::kWords, 0, true, false},       // parameter set
    {564, 3, CopyRule::kWords, 0, true, true},        // mix words
};

void copy_block(uint8_t* base, uint32_t dest, uint32_t source, bool bank) {
  for (const CopyRow& row : kCopyRows) {
    if (bank ? !row.bank : !row.stream) continue;
    const uint32_t from = source + row.offset, to = dest + row.offset;
    switch (row.rule) {
      case CopyRule::kWords:
        for (uint32_t w = 0; w < row.words; ++w)
          guest::store_u32(base, to + 4 * w, guest::load_u32(base, from + 4 * w));
        break;
      case CopyRule::kPlusOne: guest::store_u32(base, to, guest::load_u32(base, from) + 1); break;
      case CopyRule::kSource:
        if (guest::load_u32(base, from) != 0) {
          guest::store_u32(base, to, 1);
          guest::store_u32(base, to + 4, guest::load_u32(base, from + 4));
        } else {
          guest::store_u32(base, to, 0);
          for (uint32_t w = 0; w < row.words; ++w)
            guest::store_u32(base, dest + row.inline_at + 4 * w,
                             guest::load_u32(base, source + row.inline_at + 4 * w));
        }
        break;
      case CopyRule::kPairedWhen1: {
        const uint32_t word = guest::load_u32(base, from);
        guest::store_u32(base, to, word);
        if (word == 1) guest::store_u32(base, to + 4, guest::load_u32(base, from + 4));
        break;
      }
    }
  }
}

void set_block_defaults(PPCContext& ctx, uint8_t* base, uint32_t block) {
  ctx.r3 = block;
  sub_827512E8(ctx, base);
}

// ---- Bank slots of a bank group ----

struct BankSelector {
  uint8_t members;     // members of the group tried, in order
  uint8_t first_slot;  // result of member 0; member m answers first_slot + m
  bool second_key;     // the current second key must match too
  bool any_mid_key;    // a key of 8 matches current keys 2 to 6
};

// Selectors 1 to 8 (selector 1 asks the group's first slot directly).
constexpr BankSelector kBankSelectors[9] = {
    {0, 0, false, false}, {1, 0, false, false},  {1, 1, false, true},
    {4, 2, false, false}, {4, 6, true, false},   {2, 10, false, false},
    {2, 1, false, false}, {2, 10, false, false}, {4, 12, false, false},
};

constexpr bool mid_key(uint32_t key) { return key >= 2 && key <= 6; }

uint32_t find_bank_slot(PPCContext& ctx, uint8_t* base, uint32_t selector, uint32_t key,
                        uint32_t parameter) {
  if (selector < 1 || selector > 8) return kNoSound;
  if (selector == 1) {
    ctx.r3 = 1;
    ctx.r4 = 0;
    ctx.r5 = 0;
    sub_826701E0(ctx, base);
    return r32(ctx.r3) == key ? 0 : kNoSound;
  }
  const BankSelector& rule = kBankSelectors[selector];
  for (uint32_t m = 0; m < rule.members; ++m) {
    ctx.r3 = selector;
    ctx.r4 = m;
    sub_8266FBF8(ctx, base);
    const uint32_t slot = kBankSlots + kBankSlotSize * (r32(ctx.r3) & 0xFF);
    const bool own = base[slot + 3] == selector;
    const uint32_t current = own ? guest::load_u16(base, slot + 8) : 0xFFFF;
    const uint32_t second = own ? guest::load_u16(base, slot + 12) : 0xFFFF;
    // Selector 2 reads key 8 as "any of keys 2 to 6"; 8 itself is not one.
    bool match = rule.any_mid_key && key == 8 ? mid_key(current) : current == key;
    if (match && rule.second_key) match = parameter == 8 ? mid_key(second) : second == parameter;
    if (match) return rule.first_slot + m;
  }
  return kNoSound;
}

// ---- Music tracks ----

// Starts music track `track` with the request filled by `fill`; 0 once the
// request is handed over, -1 for the "none" key, the track already held or
// no music file.
template <typename Fill>
uint32_t start_track(PPCContext& ctx, uint8_t* base, uint32_t track, Fill&& fill) {
  const uint32_t key = track + 0x10000;
  if (key == kNoTrack) return kNoSound;
  const uint32_t audio = guest::load_u32(base, kAudioSystemWord);
  ctx.r3 = audio;
  sub_8274D628(ctx, base);
  if (r32(ctx.r3) == key) return kNoSound;
  const uint32_t entry = find_source(base, kStopKindModes, kMusicSource);
  if (entry == 0) return kNoSound;
  const uint32_t name = guest::load_u32(base, entry + 8);
  if (name == 0) return kNoSound;
  guest::Frame frame(ctx, base, 208);
  const uint32_t request = align16(frame.local(96));
  guest::store_u32(base, request + 0, name);
  guest::store_u32(base, request + 4, kSecondName);
  guest::store_u32(base, request + 8, guest::load_u32(base, kMusicBankWord));
  guest::store_u32(base, request + 12, key);
  guest::store_u32(base, request + 16, 1);
  guest::store_u32(base, request + 20, track);
  for (uint32_t i = 0; i < 12; ++i) guest::store_f32(base, request + 36 + 4 * i, 1.0f);
  fill(request);
  raise_pending_loads(base);
  ctx.r3 = audio;
  ctx.r4 = request;
  sub_8274CC88(ctx, base);
  lower_pending_loads(base);
  return 0;
}

}  // namespace

// Voice play dispatch: r3 = the voice instance, f1 = its level argument.
// r3 = the engine sound id (bank and stream sounds; -1 on failure), 0 for a
// music track, -1 for a source that plays nothing.
PPC_FUNC_IMPL(__imp__sub_82668CC8) {
  const uint32_t voice = r32(ctx.r3);
  const double level = ctx.f1;
  sub_82668DE0(ctx, base);
  const uint32_t kind = r32(ctx.r3);
  if (kind > kStopSystem) {
    ctx.r3 = kNoSound;
    return;
  }
  uint32_t result = 0;
  {
    guest::Frame frame(ctx, base, 720);
    const uint32_t block = align16(frame.local(112));
    set_block_defaults(ctx, base, block);
    ctx.r3 = voice;
    ctx.r4 = block;
    ctx.f1 = level;
    sub_826683B8(ctx, base);
    const uint32_t entry = guest::at<SoundInstance>(base, voice).entry;
    const uint32_t source = guest::load_u32(base, entry + 4);
    const uint32_t second = guest::load_u32(base, entry + 8);
    if (kind == kStopStream) {
      ctx.r3 = second;
      ctx.r4 = block;
      sub_8265FFD8(ctx, base);
    } else {
      ctx.r3 = source;
      ctx.r4 = second;
      ctx.r5 = block;
      if (kind == kStopEngine) {
        sub_82660B10(ctx, base);
      } else {
        sub_82661668(ctx, base);
      }
      result = r32(ctx.r3);
    }
  }
  auto& instance = guest::at<SoundInstance>(base, voice);
  instance.engine_handle = static_cast<int32_t>(result);
  if (result == kNoSound) instance.release = 1u;
  ctx.r3 = result;
}

// Bank sound: r3 = source id, r4 = second id, r5 = the voice's parameter
// block. r3 = the play method's engine sound id, or -1 before any call when
// no slot holds the source's bank, or while the slot's banks are not created
// (a handle of 0).
PPC_FUNC_IMPL(__imp__sub_82660B10) {
  const uint32_t source = r32(ctx.r3), second = r32(ctx.r4), params = r32(ctx.r5);
  if (second == kNoSecondId) {
    ctx.r3 = kNoSound;
    return;
  }
  uint32_t result = kNoSound;
  {
    guest::Frame frame(ctx, base, 720);
    const uint32_t request = align16(frame.local(96));
    set_block_defaults(ctx, base, request + 16);
    guest::store_u32(base, request + 0, source * 65536 + second);
    guest::store_u32(base, request + 4, 0);
    guest::store_u32(base, request + 8, 0);
    guest::store_u32(base, request + 12, kNoSound);
    const uint32_t entry = find_source(base, kStopKindEngine, source);
    uint32_t slot_number = kNoSound;
    if (entry != 0) {
      slot_number =
          find_bank_slot(ctx, base, guest::load_u32(base, entry + 4),
                         guest::load_u32(base, entry + 8), guest::load_u32(base, entry + 12));
    }
    if (slot_number != kNoSound) {
      const uint32_t slot = kBankSlots + kBankSlotSize * (slot_number & 0xFF);
      const uint32_t wave = guest::load_u32(base, slot + 16);
      const uint32_t bank = guest::load_u32(base, slot + 20);
      if (wave != 0 && bank != 0) {
        guest::store_u32(base, request + 4, wave);
        guest::store_u32(base, request + 8, bank);
        guest::store_u32(base, request + 12, second);
        copy_block(base, request + 16, params, true);
        const uint32_t audio = guest::load_u32(base, kAudioSystemWord);
        const uint32_t engine = guest::load_u32(base, audio + kAudioEngineOffset);
        guest::SectionLock locked(ctx, base, engine + kEngineLock);
        ctx.r3 = audio;
        ctx.r4 = request;
        guest::call_virtual(ctx, base, audio, 2);
        result = r32(ctx.r3);
      }
    }
  }
  ctx.r3 = result;
}

// Slot of a bank group: r3 = selector 1-8, r4 = bank key, r5 = bank parameter.
// r3 = the slot number, -1 when no member holds the key.
PPC_FUNC_IMPL(__imp__sub_82660E58) {
  ctx.r3 = find_bank_slot(ctx, base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5));
}

// Streamed sound: r3 = source id, r4 = second id, r5 = the voice's parameter
// block. r3 = the stream start's answer, or -1 without a playable entry.
PPC_FUNC_IMPL(__imp__sub_82661668) {
  const uint32_t source = r32(ctx.r3), second = r32(ctx.r4), params = r32(ctx.r5);
  const uint32_t entry = second == kNoSecondId ? 0 : find_source(base, kStopKindModes, source);
  const uint32_t type = entry != 0 ? guest::load_u32(base, entry + 12) : 1;
  if (type == 1) {
    ctx.r3 = kNoSound;
    return;
  }
  uint32_t result = kNoSound;
  {
    guest::Frame frame(ctx, base, 1248);
    const uint32_t request = align16(frame.local(112));
    set_block_defaults(ctx, base, request + 544);
    copy_name(base, request, kSecondName);
    copy_name(base, request + 256, kSecondName);
    const uint32_t preset[] = {0, 1, 0, kNoSound, kNoSound, 1};
    for (uint32_t i = 0; i < 6; ++i) guest::store_u32(base, request + 512 + 4 * i, preset[i]);
    copy_name(base, request, guest::load_u32(base, entry + 8));
    if (type == 2 || type == 4 || type == 5) {
      copy_name(base, request + 256, kSecondName);
      const uint32_t words[] = {
          guest::load_u32(base, kStreamBankWord), 3, source, second, source * 65536 + second, 1};
      for (uint32_t i = 0; i < 6; ++i) guest::store_u32(base, request + 512 + 4 * i, words[i]);
      copy_block(base, request + 544, params, false);
      raise_pending_loads(base);
      ctx.r3 = guest::load_u32(base, kAudioSystemWord);
      ctx.r4 = request;
      sub_8274D730(ctx, base);
      result = r32(ctx.r3);
      lower_pending_loads(base);
    }
  }
  ctx.r3 = result;
}

// Music track of a voice: r3 = track number, r4 = the voice's parameter
// block (levels, matrix and mix words). r3 = 0 once started, else -1.
PPC_FUNC_IMPL(__imp__sub_8265FFD8) {
  const uint32_t params = r32(ctx.r4);
  ctx.r3 = start_track(ctx, base, r32(ctx.r3), [&](uint32_t request) {
    guest::store_u32(base, request + 24, guest::load_u32(base, params + 4));
    guest::store_u32(base, request + 28, guest::load_u32(base, params + 8));
    guest::store_u32(base, request + 32, guest::load_u32(base, params + 0));
    for (uint32_t i = 0; i < 12; ++i)
      guest::store_u32(base, request + 36 + 4 * i, guest::load_u32(base, params + 112 + 4 * i));
    guest::store_u32(base, request + 84, guest::load_u32(base, params + 564));
    guest::store_u32(base, request + 88, 0);
    guest::store_u32(base, request + 92, guest::load_u32(base, params + 568));
  });
}

// Music track of a front-end screen: r3 = track number, default levels.
// r3 = 0 once started, else -1.
PPC_FUNC_IMPL(__imp__sub_826601D8) {
  ctx.r3 = start_track(ctx, base, r32(ctx.r3), [&](uint32_t request) {
    const uint32_t rest = guest::load_u32(base, kLevelRest);
    guest::store_u32(base, request + 24, rest);
    guest::store_u32(base, request + 28, 0);
    guest::store_u32(base, request + 32, rest);
    guest::store_u32(base, request + 84, 1);
    guest::store_u32(base, request + 88, 1);
    guest::store_u32(base, request + 92, 1);
  });
}
