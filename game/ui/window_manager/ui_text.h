// Text, language and colour services of the UI window manager that the
// window, subtitle and element-drawing files share: the localized text table
// and its language columns, the dialogue-line table, the constants of the
// fades.
#pragma once

#include <cstdint>

#include "guest.h"
#include "ui/window_manager/window_manager.h"

namespace velra::game::ui_text {

// ---- Texts ----
constexpr uint32_t kTextTable = 0x82E55B08;      // 36-byte rows: nine language columns per id
constexpr uint32_t kEmptyText = 0x822A761C;      // the text of message id -1
constexpr uint32_t kDialogueTable = 0x82C0ACD8;  // 341 records of 360 bytes
constexpr uint32_t kDialogueRecordSize = 360;
constexpr uint32_t kDialogueRecords = 341;
constexpr uint32_t kDialogueVoiceIds = 324;   // voice id of line j at +324 + 4j of a record
constexpr uint32_t kDialogueRecordLines = 9;  // lines per record, one per speaking person

// A dialogue line is (record, line): the record is the row a voice line plays
// from, the line the person who speaks it. Only those inside the table exist.
constexpr bool is_dialogue_line(uint32_t record, uint32_t line) {
  return record < kDialogueRecords && line < kDialogueRecordLines;
}
// The address of the voice id of a dialogue line.
constexpr uint32_t dialogue_voice_id(uint32_t record, uint32_t line) {
  return kDialogueTable + kDialogueRecordSize * record + kDialogueVoiceIds + 4 * line;
}
constexpr uint32_t kLanguageColumns = 9;
constexpr uint8_t kCurrentLanguage = 0xFF;  // language byte: the player's language

// ---- Save data ----
constexpr uint32_t kSaveDataPointer = 0x82E95C64;  // the player's SaveDataRecord, 0 = none
constexpr uint32_t kSaveLanguage = 4;
constexpr uint32_t kSaveSubtitleLanguage = 6;
constexpr uint32_t kSaveSubtitlesOn = 7;

// ---- Constants of the image ----
using ui::kFullProgress;
using ui::kRestProgress;
constexpr uint32_t kAlphaScale = 0x82289470;  // progress or fade to alpha byte

// ---- 2D layer state saved and restored around drawing ----
namespace d2 = drawing_2d;
constexpr uint32_t kVirtualWidth =
    d2::kVirtualScreen + offsetof(d2::VirtualScreenBlock, requested_width);
constexpr uint32_t kVirtualHeight =
    d2::kVirtualScreen + offsetof(d2::VirtualScreenBlock, requested_height);
constexpr uint32_t kScaleX = d2::kVirtualScreen + offsetof(d2::VirtualScreenBlock, factor_x);
constexpr uint32_t kScaleY = d2::kVirtualScreen + offsetof(d2::VirtualScreenBlock, factor_y);
using d2::kDisplayHeight;
using d2::kDisplayWidth;
constexpr uint32_t kPresentationBlock = drawing_2d::kUiLayoutFrame;  // the UiLayoutFrame
constexpr uint32_t kPresentationSize = sizeof(drawing_2d::UiLayoutFrame);

// The player's language byte, 0 without save data.
inline uint8_t player_language(const uint8_t* base) {
  const uint32_t save = guest::load_u32(base, kSaveDataPointer);
  return save == 0 ? 0 : guest::load_u8(base, save + kSaveLanguage);
}

// The column a language byte reads: 0xFF stands for the player's language;
// a language outside the nine columns reads column 0.
inline uint32_t language_column(const uint8_t* base, uint8_t language) {
  if (language == kCurrentLanguage) language = player_language(base);
  return language < kLanguageColumns ? language : 0;
}

// The text of message id `id` in language column `column`.
inline uint32_t localized_text(const uint8_t* base, int32_t id, uint32_t column) {
  if (id == -1) return kEmptyText;
  const uint32_t entry = kLanguageColumns * static_cast<uint32_t>(id) + column;
  return guest::load_u32(base, kTextTable + 4 * entry);
}

// The game language index (text column) of a console language id: the
// console numbers its first two languages the other way round and starts at
// 1; an id outside 1..9 gives 1.
inline uint32_t game_language_of(uint32_t console_language) {
  static constexpr uint8_t kColumns[9] = {1, 0, 2, 3, 4, 5, 6, 7, 8};
  const uint32_t index = console_language - 1;
  return index > 8 ? 1 : kColumns[index];
}

// The alpha byte of a fade: the low byte of trunc(fade x the image's
// multiplier), the product rounded to single.
inline uint32_t fade_alpha(const uint8_t* base, float fade) {
  const float product = fade * guest::load_f32(base, kAlphaScale);
  return static_cast<uint32_t>(guest::to_s32(product)) & 0xFF;
}

}  // namespace velra::game::ui_text
