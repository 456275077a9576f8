// Save data defaults, checks and the snapshot of the live game state.
//
// The current player's SaveDataRecord is addressed by the pointer word
// 0x82E95C64; every routine that follows it does nothing with the record while
// the pointer is 0.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "core/system_services/system_services.h"
#include "velra_pch.h"

using namespace velra::game::services;

namespace {

constexpr uint32_t kGameStateValid = 0x833B851B;  // 0 and 255: the live game state is not copied
constexpr uint32_t kItemTable = 0x82BEB0F0;
constexpr uint32_t kItemCount = 704;
constexpr uint32_t kBrightnessScale = 0x820C4494;
constexpr uint32_t kLevelScale2 = 0x820BD90C;
constexpr uint32_t kLevelScale3 = 0x821CE610;
constexpr uint32_t kBrightness = 0x834A322C;
constexpr uint32_t kDisplayLevel2 = 0x834A3240;
constexpr uint32_t kDisplayLevel3 = 0x834A2C1C;
constexpr uint32_t kGammaTables = 0x834A2C28;
constexpr uint32_t kDeviceWord = 0x83DC4F30;

uint32_t save_pointer(uint8_t* base) { return guest::load_u32(base, kSaveDataPointer); }

constexpr uint8_t kMaxVolume = 100;
constexpr uint8_t kMaxListCount = 250;

// One display level of the settings screen's display page: the slider's
// minimum and maximum and the factor that turns the value into its save byte,
// all floats of the game image, and the byte the defaults store.
struct DisplayLevel {
  uint32_t minimum, maximum, factor;
  int32_t lowest_byte, highest_byte;  // what the byte can hold
  int32_t default_byte;
};
constexpr DisplayLevel kDisplayLevels[3] = {
    {0x82063DE0, 0x821CE4A4, 0x821CE7D4, 0, 255, 10},    // +24 brightness, unsigned
    {0x820597E0, 0x822A77C4, 0x8228A5C0, -128, 127, 0},  // +25, signed
    {0x82200960, 0x821CE7D4, 0x821CE4A4, -128, 127, 0},  // +26, signed
};

// Whether a stored display level is one the display page can write: its
// default, or a byte between the truncated products of the slider's ends and
// the factor. Ends whose bytes fall outside what the byte holds (the page
// keeps only the low byte then) or are no numbers accept every value.
bool display_level_possible(uint8_t* base, const DisplayLevel& level, int32_t stored) {
  if (stored == level.default_byte) return true;
  const float factor = guest::load_f32(base, level.factor);
  const float ends[2] = {guest::load_f32(base, level.minimum),
                         guest::load_f32(base, level.maximum)};
  double bytes[2];
  for (int i = 0; i < 2; ++i) {
    const float product = static_cast<float>(double(ends[i]) * double(factor));
    if (!std::isfinite(product)) return true;
    bytes[i] = std::trunc(double(product));
  }
  const double low = std::min(bytes[0], bytes[1]), high = std::max(bytes[0], bytes[1]);
  if (low < level.lowest_byte || high > level.highest_byte) return true;
  return stored >= low && stored <= high;
}

void guest_copy(PPCContext& ctx, uint8_t* base, uint32_t dest, uint32_t src, uint32_t size) {
  ctx.r3 = dest;
  ctx.r4 = src;
  ctx.r5 = size;
  sub_829EFE60(ctx, base);
}

}  // namespace

// New save data: option and display defaults, derived language bytes and
// new-game copies of both game blocks.
PPC_FUNC_IMPL(__imp__sub_824101B0) {
  const uint32_t address = r32(ctx.r3);
  auto& record = guest::at<SaveDataRecord>(base, address);
  const uint8_t a = guest::load_u8(base, kLanguageByte);
  const uint8_t s = guest::load_u8(base, kSecondLanguageByte);
  record.options[0] = record.options[1] = record.options[2] = 80;
  record.options[3] = 0;
  record.language[0] = a;
  record.language[1] = (a != 0 && a != 6 && a != 7) ? 1 : 0;
  record.language[2] = s == 255 ? 1 : (a <= 1 ? 255 : a);
  record.language[3] = record.language[2] != 255 ? 1 : 0;
  for (uint32_t i : {0u, 1u, 4u, 5u, 8u, 9u, 12u, 13u}) record.settings[i] = 0;
  record.brightness = 10;
  record.display_levels[0] = record.display_levels[1] = 0;
  record.size = kSaveDataSize;
  record.play_time = 0;
  record.device_id = 0;
  record.bytes40[0] = 0;
  record.bytes40[2] = 1;
  record.bytes40[3] = 17;
  guest::store_u8(base, kSaveLanguageByte, record.language[0]);
  ctx.r3 = address + 26312;
  sub_826ED030(ctx, base);
  ctx.r3 = address + 40128;
  sub_826EE4B0(ctx, base);
}

// Option check of a loaded record: 1 when the two-valued bytes hold 0 or 1 and
// the size word is right, and every value the game reads by its range is one
// the game can hold: the three volumes 0-100 and the output mode 0-1 (the
// sound page), the display levels within the display page's sliders, the two
// list counts at most 250, and a player name with its terminator within its
// 16 units. A copy holding anything else is damaged, as a cut file is, so the
// load goes on to the spare rather than taking the values into the game.
PPC_FUNC_IMPL(__imp__sub_824102F8) {
  const auto& record = guest::at<SaveDataRecord>(base, r32(ctx.r3));
  bool valid = record.language[3] <= 1 && record.settings[1] <= 1 && record.settings[5] <= 1 &&
               record.settings[9] <= 1 && record.settings[13] <= 1 && record.size == kSaveDataSize;
  valid = valid && record.options[0] <= kMaxVolume && record.options[1] <= kMaxVolume &&
          record.options[2] <= kMaxVolume && record.options[3] <= 1;
  valid = valid && record.list1[kEntryListBytes] <= kMaxListCount &&
          record.list2[kEntryListBytes] <= kMaxListCount;
  valid = valid && std::any_of(std::begin(record.tag.name), std::end(record.tag.name),
                               [](const be<uint16_t>& unit) { return unit.get() == 0; });
  const int32_t stored[3] = {record.brightness, record.display_levels[0], record.display_levels[1]};
  for (int i = 0; i < 3 && valid; ++i) {
    valid = display_level_possible(base, kDisplayLevels[i], stored[i]);
  }
  ctx.r3 = valid ? 1 : 0;
}

// Resets the two entry lists, the tag bytes and the PlayerTag of record r3.
PPC_FUNC_IMPL(__imp__sub_82410408) {
  const uint32_t address = r32(ctx.r3);
  auto& record = guest::at<SaveDataRecord>(base, address);
  record.list1[kEntryListBytes] = 0;
  record.list2[kEntryListBytes] = 0;
  record.bytes8078[0] = static_cast<uint8_t>((record.bytes8078[0] & 3) | 0x40);
  record.bytes8078[1] = record.bytes8078[1] & 0x0F;
  record.byte8080 = 0;
  record.tag.name[0] = 0;
  sub_8255A3C0(ctx, base);
  auto& again = guest::at<SaveDataRecord>(base, address);
  again.tag.country = static_cast<uint8_t>(r32(ctx.r3) * 4);
  again.tag.flags = static_cast<uint8_t>((again.tag.flags & 0x1F) | 0x60);
  again.byte8115 = again.byte8115 & 3;
}

// Copies the live game state into the current save data and queues its save.
PPC_FUNC_IMPL(__imp__sub_82410490) {
  const uint32_t record = save_pointer(base);
  if (record != 0) {
    const uint8_t valid = guest::load_u8(base, kGameStateValid);
    if (valid != 0 && valid != 255)
      guest_copy(ctx, base, record + 26312, kGameStateBlock, kGameStateSize);
    guest_copy(ctx, base, record + 40128, kSecondBlock, kSecondBlockSize);
  }
  ctx.r3 = guest::load_u32(base, kCurrentPlayer);
  sub_82417150(ctx, base);
  ctx.r3 = 1;
}

// Re-derives the language bytes +4 .. +7 of the current record.
PPC_FUNC_IMPL(__imp__sub_82410520) {
  const uint32_t address = save_pointer(base);
  if (address == 0) return;
  auto& record = guest::at<SaveDataRecord>(base, address);
  const uint8_t a = guest::load_u8(base, kLanguageByte);
  const uint8_t s = guest::load_u8(base, kSecondLanguageByte);
  record.language[0] = a;
  record.language[1] = (a != 0 && a != 6 && a != 7) ? 1 : 0;
  if (s == 255) {
    record.language[2] = 1;
    record.language[3] = 1;
  } else if (a <= 1) {
    record.language[2] = 255;
    record.language[3] = 0;
  } else if (a == 255) {
    record.language[2] = 255;
    record.language[3] = 1;
  } else {
    record.language[2] = a;
    record.language[3] = 1;
  }
}

// Applies the stored brightness and display levels and hands the rebuilt gamma
// tables to the device.
PPC_FUNC_IMPL(__imp__sub_824105D0) {
  const uint32_t address = save_pointer(base);
  if (address == 0) return;
  const auto& record = guest::at<SaveDataRecord>(base, address);
  const float b = static_cast<float>(record.brightness);
  const float c = static_cast<float>(record.display_levels[0]);
  const float d = static_cast<float>(record.display_levels[1]);
  guest::store_f32(base, kBrightness, b * guest::load_f32(base, kBrightnessScale));
  guest::store_f32(base, kDisplayLevel2, c * guest::load_f32(base, kLevelScale2));
  guest::store_f32(base, kDisplayLevel3, d * guest::load_f32(base, kLevelScale3));
  sub_8258BF50(ctx, base);
  ctx.r3 = guest::load_u32(base, kDeviceWord);
  ctx.r4 = 0;
  ctx.r5 = kGammaTables;
  sub_82703A48(ctx, base);
}

// 1 when character r3 owns every item of its set; latches the result in bit
// 0x10 of the character's profile byte.
PPC_FUNC_IMPL(__imp__sub_82410698) {
  const uint32_t g = r32(ctx.r3);
  const uint32_t address = save_pointer(base);
  if (address == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t flag_byte = address + 31400 + 312 * g;
  if (guest::load_u8(base, flag_byte) & 0x10) {
    ctx.r3 = 1;
    return;
  }
  for (uint32_t i = 1; i <= kItemCount; ++i) {
    if (i >= 58 && i <= 60) continue;
    const uint32_t item = guest::load_u32(base, kItemTable + 4 * i);
    if (guest::load_u16(base, item) != 0x200) continue;
    if (!((guest::load_u16(base, item + 16) >> g) & 1)) continue;
    const uint32_t owned = guest::load_u32(base, address + 33920 + 4 * i);
    if (!((owned >> (2 * g + 1)) & 1)) {
      ctx.r3 = 0;
      return;
    }
  }
  guest::store_u8(base, flag_byte, guest::load_u8(base, flag_byte) | 0x10);
  ctx.r3 = 1;
}

// Queues one change-storage-device request for the current player; the save
// service then owns the step word 0x832BD5C4 until it returns it to 0.
PPC_FUNC_IMPL(__imp__sub_82410778) {
  if (guest::load_u32(base, kDeviceChangeStep) == 0) {
    guest::store_u32(base, kDeviceChangeStep, 1);
    const uint32_t value = guest::load_u32(base, kCurrentPlayer) | kRequestDeviceChange;
    const uint32_t head = guest::load_u32(base, kSaveQueueHead);
    for (uint32_t k = 0; k < 8; ++k) {
      const uint32_t slot = kSaveQueue + 4 * ((head + k) % 8);
      const uint32_t entry = guest::load_u32(base, slot);
      if (entry == 0) {
        guest::store_u32(base, slot, value);
        break;
      }
      if (entry == value) break;
    }
  }
  ctx.r3 = 1;
}

// Empties the 250-entry list r3 (count byte at +4000).
PPC_FUNC_IMPL(__imp__sub_82410AF8) {
  const uint32_t list = r32(ctx.r3);
  const uint8_t count = guest::load_u8(base, list + kEntryListBytes);
  if (count == 0) return;
  // Moves the entries behind the first count (there are none) to the front.
  ctx.r3 = list;
  ctx.r4 = kEntryListBytes;
  ctx.r5 = list + 16 * count;
  ctx.r6 = 0;
  sub_829EBC30(ctx, base);
  guest::store_u8(base, list + kEntryListBytes, 0);
}
