// The event lines of the vacation location screen: the lines of the time
// slot's event that the location menu shows before its next state, and the
// lines of the events played when a vacation screen is entered (among them
// the current girl's introduction, which pairs her with the stand-by girl).
// Both queue fixed lines on the dialogue stack through one table of rows; the
// calling screen shows them once screen-state entry 0 runs.
#include <array>
#include <span>

#include "ui/text_messages/dialogue.h"
#include "vacation/vacation_menus/girl_profile.h"
#include "vacation/vacation_records/location_screen.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

constexpr uint32_t kChannelsIdle = 0x826E4450;  // wait condition: all text channels idle
constexpr uint32_t kEventFlagWord1 = 0x834E6CB0;
constexpr uint32_t kEventFlagWord2 = 0x834D9D04;
constexpr uint32_t kEventFlagByte = 0x8349E1F7;
constexpr uint32_t kEntryRecord = 0x83DC8FD0;  // DialogueEntry of a free line
constexpr uint32_t kArrivalText = 0x823E7850;
constexpr uint32_t kIntroCounts = 0x82AAE1F4;  // u16 per girl
constexpr uint32_t kIntroLines = 0x82AAE1D0;   // pointer per girl to u16 line ids
constexpr uint32_t kNamesFirstLanguage = 0x82C0ABA8;
constexpr uint32_t kNamesOtherLanguages = 0x82C0ABD0;
constexpr uint32_t kNameFormats = 0x82E5DD88;  // wide format per language
constexpr guest::Global<guest::be<uint32_t>> kSaveData{0x82E95C64};
constexpr uint8_t kNarrator = 6;  // speaker column of the event lines
constexpr uint16_t kNoLine = 0xFFFF;
constexpr uint32_t kIntroStarted = 271, kIntroDone = 272;

// How the first variant line is chosen: the line of the row plus f.
enum class Variant : uint8_t {
  kNone,
  kFlagByte,    // f = the event flag byte is set
  kGirl6Words,  // f = girl 6 is (not) current, by the two event flag words
  kGirl6Byte,   // f = girl 6 is (not) current, by the event flag byte
};

// The lines of one event: the variant lines only on `screen` (-1: any),
// then the common lines, each with the row's speaker.
struct EventLines {
  int32_t event;
  int32_t screen;
  Variant variant;
  std::array<uint16_t, 2> variant_lines;  // first + f, then a fixed one
  std::array<uint16_t, 3> lines;
  uint8_t speaker;
};

// The time slot's events, by the screen the menu shows them on.
constexpr std::array<EventLines, 3> kSlotEventLines{{
    {5, -1, Variant::kNone, {kNoLine, kNoLine}, {88, 89, 90}, kNarrator},
    {6, 23, Variant::kGirl6Words, {91, kNoLine}, {93, 94, 95}, kNarrator},
    {7, 24, Variant::kGirl6Byte, {96, 98}, {99, 100, kNoLine}, kNarrator},
}};

// The entry events, by the screen that was left.
constexpr std::array<EventLines, 2> kEntryEventLines{{
    {8, -1, Variant::kFlagByte, {101, kNoLine}, {103, 104, kNoLine}, kNarrator},
    {13, 11, Variant::kFlagByte, {336, kNoLine}, {338, 339, kNoLine}, kNarrator},
}};

void push_line(PPCContext& ctx, uint8_t* base, uint32_t line, uint8_t speaker) {
  ctx.r3 = 0;
  ctx.r4 = line;
  ctx.r5 = speaker;
  sub_8259E2B8(ctx, base);
}

uint32_t variant_offset(PPCContext& ctx, uint8_t* base, Variant variant) {
  const bool flag_byte = guest::load_u8(base, kEventFlagByte) != 0;
  switch (variant) {
    case Variant::kNone: return 0;
    case Variant::kFlagByte: return flag_byte;
    case Variant::kGirl6Words:
    case Variant::kGirl6Byte: {
      const bool flag = variant == Variant::kGirl6Byte
                            ? flag_byte
                            : guest::load_u32(base, kEventFlagWord1) != 0 ||
                                  guest::load_u32(base, kEventFlagWord2) != 3;
      const bool girl6 = current_girl(ctx, base) == 6;
      return flag ? !girl6 : girl6;
    }
  }
  return 0;
}

// Queues the lines of `event` from `rows` as shown on `screen`; false when
// no row has the event.
bool queue_event_lines(PPCContext& ctx, uint8_t* base, std::span<const EventLines> rows,
                       int32_t event, int32_t screen) {
  for (const EventLines& row : rows) {
    if (row.event != event) continue;
    if (row.screen < 0 || row.screen == screen) {
      if (row.variant_lines[0] != kNoLine)
        push_line(ctx, base, row.variant_lines[0] + variant_offset(ctx, base, row.variant),
                  row.speaker);
      if (row.variant_lines[1] != kNoLine) push_line(ctx, base, row.variant_lines[1], row.speaker);
    }
    for (uint16_t line : row.lines)
      if (line != kNoLine) push_line(ctx, base, line, row.speaker);
    return true;
  }
  return false;
}

void push_entry(PPCContext& ctx, uint8_t* base, uint32_t text, uint8_t speaker) {
  auto& e = guest::at<ui_text::DialogueEntry>(base, kEntryRecord);
  e.text = text;
  e.speaker = speaker;
  e.voice = -1;
  ctx.r3 = kEntryRecord;
  sub_824D9588(ctx, base);
}

// The current girl's introduction: her lines alternating with the stand-by
// girl's, her pairing with the stand-by girl and the text naming the new
// partner. `record` +4 receives the step values.
void introduction(PPCContext& ctx, uint8_t* base, uint32_t record) {
  const uint32_t girl = current_girl(ctx, base);
  sub_826CA9F0(ctx, base);
  const auto standby = static_cast<uint8_t>(ctx.r3);
  // Without a current girl there is no row of hers in the tables: no lines.
  if (girl < kGirls) {
    const uint32_t count = guest::load_u16(base, kIntroCounts + 2 * girl);
    const uint32_t ids = guest::load_u32(base, kIntroLines + 4 * girl);
    for (uint32_t i = 0; i < count; ++i)
      push_line(ctx, base, guest::load_u16(base, ids + 2 * i),
                i % 2 == 0 ? static_cast<uint8_t>(girl) : standby);
  }
  auto& entry = screens::screen_state_entry(base, 0);
  entry.keep_window = 1;
  entry.spare = -1;
  guest::store_u32(base, record + 4, kIntroStarted);
  ctx.r3 = current_girl(ctx, base);
  ctx.r4 = standby;
  sub_826B9BD8(ctx, base);
  uint32_t partner = current_partner(ctx, base);
  if (partner >= 10) partner = 0;
  const uint32_t lang = save_language(base);
  const uint32_t names = lang == 0 ? kNamesFirstLanguage : kNamesOtherLanguages;
  ctx.r3 = kMessageBuffer;
  ctx.r4 = guest::load_u32(base, kNameFormats + 4 * lang);
  ctx.r5 = guest::load_u32(base, names + 4 * partner);
  sub_82781950(ctx, base);
  push_entry(ctx, base, kMessageBuffer, static_cast<uint8_t>(girl));
  guest::store_u32(base, record + 4, kIntroDone);
}

}  // namespace

namespace velra::game::vacation {

uint32_t save_language(uint8_t* base) {
  const uint32_t save = kSaveData(base);
  return save != 0 ? guest::load_u8(base, save + 4) : 0;
}

void reset_line_entry(PPCContext& ctx, uint8_t* base, uint32_t argument) {
  screens::clear_screen_state_counters(screens::screen_state_entry(base, 0));
  ctx.r3 = 0;
  ctx.r4 = 0;
  sub_8259E330(ctx, base);
  auto& e = screens::screen_state_entry(base, 0);
  if (const uint32_t n = e.conditions; n < 3) {
    e.condition[n] = kChannelsIdle;
    e.argument[n] = argument;
    e.conditions = static_cast<uint8_t>(n + 1);
  }
  ctx.r3 = 0;
  ctx.r4 = 1;
  sub_8259E330(ctx, base);
  auto& stack = ui_text::dialogue_stack(base);
  stack.depth = 0;
  stack.entry = 0;
}

}  // namespace velra::game::vacation

// Event lines of the time slot: r3 = the screen the menu shows them on.
// Screen-state entry 0 is reset and waits for the text channels (its
// condition argument is the event) before the lines of the event.
PPC_FUNC_IMPL(__imp__sub_826D36D8) {
  const auto screen = static_cast<int32_t>(guest::r32(ctx.r3));
  ctx.r3 = guest::sign_extend(items::kTimeSlot(base));
  ctx.r4 = guest::load_u8(base, kCurrentScreen);
  sub_826CC098(ctx, base);
  const auto event = static_cast<int32_t>(guest::r32(ctx.r3));
  reset_line_entry(ctx, base, static_cast<uint32_t>(event));
  queue_event_lines(ctx, base, kSlotEventLines, event, screen);
}

// Lines of the entry events 0, 8, 11 and 13: r3 = event, r5 = a record
// whose word +4 follows the introduction. Other events change nothing.
PPC_FUNC_IMPL(__imp__sub_826D64C0) {
  const auto event = static_cast<int32_t>(guest::r32(ctx.r3));
  const uint32_t record = guest::r32(ctx.r5);
  if (event != 0 && event != 8 && event != 11 && event != 13) return;
  reset_line_entry(ctx, base, 0);
  auto& entry = screens::screen_state_entry(base, 0);
  if (event == 0) {
    introduction(ctx, base, record);
  } else if (event == 11) {
    push_entry(ctx, base, kArrivalText, kNoGirl);
    entry.wait_mode = 0;
    entry.keep_window = 1;
  } else {
    queue_event_lines(ctx, base, kEntryEventLines, event, left_screen(base));
    entry.keep_window = 1;
  }
}

// r3 = place: 1 when the current girl's partner likes her enough (80 or
// more) to come along to a place of 0 to 3 or 5, else 0.
PPC_FUNC_IMPL(__imp__sub_826D1D30) {
  const uint32_t place = guest::r32(ctx.r3);
  const uint32_t partner = current_partner(ctx, base);
  if (partner == kNoGirl || place == 4 || place >= 6) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t girl = current_girl(ctx, base);
  ctx.r3 = relation_value(ctx, base, partner, girl) >= 80;
}
