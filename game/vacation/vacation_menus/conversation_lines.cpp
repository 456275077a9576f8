// The lines of a conversation: each composer drops the previous talk from the
// dialogue stack and pushes the whole new one, line by line. A line is the
// text (in the player's language) and voice of one line record for one girl,
// spoken by a girl; the formatted lines name girls and have no voice.
//
// The composers are rows of (record source, girl, speaker) run by one engine,
// in order, so that the one-bit draws of the shared generator are taken
// exactly when their line is reached. A composer's count is the number of its
// rows, whether or not a row had a text to push.
#include <span>

#include "ui/text_messages/dialogue.h"
#include "ui/window_manager/ui_text.h"
#include "vacation/vacation_menus/conversation_state.h"
#include "vacation/vacation_menus/girl_profile.h"
#include "vacation/vacation_records/vacation_visit_state.h"

using namespace velra::game;
using namespace velra::game::vacation;
using guest::r32;

namespace {

constexpr uint32_t kLinePicks = 0x82194950;         // 42 record indices (18, 19: message ids)
constexpr uint32_t kAcceptThresholds = 0x8219492C;  // 4 bytes per visited girl
constexpr uint32_t kVoicelessLine = 0x83DC8FD0;     // the DialogueEntry of the last voiceless line
constexpr uint32_t kNamesFirstLanguage = 0x82C0ABA8, kNamesOtherLanguages = 0x82C0ABD0;
constexpr uint32_t kNameEntries = 10;
constexpr uint32_t kAcceptFormats = 0x82E5DD88;              // one format word per language
constexpr uint32_t kPairedFormat = 18, kSingleFormat = 19;   // message ids among the picks
constexpr uint32_t kGreetingVariant = 2, kReplyVariant = 3;  // threshold bytes of a girl
constexpr uint8_t kRelationHigh = 90;

// Where a row's line record comes from.
enum class Source : uint8_t {
  Record,      // the fixed record `value`
  Pick,        // P[value]
  PickOrNext,  // P[value] or, with the random bit 1, P[value + 1]
  Greeting,    // the greeting picker (time of day, relation flag, visited girl)
  Reaction,    // the gift reaction picker of the visited girl
  Answer,      // the current girl's answer picker
  Closing,     // the closing record of the talk kind
  Farewell,    // P[39] or P[40]
  Formatted,   // a formatted line; `value` is its Format
};
enum Format : uint8_t { kAccepting, kNamesPartner };
enum class Who : uint8_t { Visited, Current };

struct LineRow {
  Source source;
  uint8_t value;
  Who girl;     // whose text and voice
  Who speaker;  // who speaks it
};

// The two girls of the talk and what the greeting picker needs.
struct Talk {
  uint32_t visited, current;
  int32_t time_of_day;  // remainder of the signed time slot, sign kept
  bool fond;            // the visited girl's relation reaches her greeting threshold
};

constexpr LineRow line(Source s, uint8_t value, Who w) { return {s, value, w, w}; }
constexpr LineRow visited(Source s, uint8_t value = 0) { return line(s, value, Who::Visited); }
constexpr LineRow current(Source s, uint8_t value = 0) { return line(s, value, Who::Current); }

uint32_t pick(const uint8_t* base, uint32_t k) { return guest::load_u32(base, kLinePicks + 4 * k); }
uint8_t threshold(const uint8_t* base, uint32_t girl, uint32_t k) {
  return guest::load_u8(base, kAcceptThresholds + 4 * girl + k);
}

uint32_t random_bit(PPCContext& ctx, uint8_t* base) {
  sub_8273FA10(ctx, base);
  return r32(ctx.r3) & 1;
}

uint32_t call_picker(PPCContext& ctx, uint8_t* base, void (*picker)(PPCContext&, uint8_t*)) {
  picker(ctx, base);
  return r32(ctx.r3);
}

void push(PPCContext& ctx, uint8_t* base, uint32_t text, int32_t voice, uint32_t speaker) {
  ctx.r3 = text;
  ctx.r4 = guest::sign_extend(voice);
  ctx.r5 = speaker;
  sub_826BEAE8(ctx, base);
}

// The name word of a girl for the formatted lines (girls above 9: entry 0).
uint32_t name_word(const uint8_t* base, uint32_t girl) {
  const uint32_t table =
      ui_text::player_language(base) == 0 ? kNamesFirstLanguage : kNamesOtherLanguages;
  return guest::load_u32(base, table + 4 * (girl < kNameEntries ? girl : 0));
}

void push_formatted(PPCContext& ctx, uint8_t* base, Format format, const Talk& talk) {
  uint32_t text = 0;
  uint64_t first = name_word(base, talk.visited), second = 0;
  if (format == kAccepting) {
    const uint32_t column = ui_text::language_column(base, ui_text::kCurrentLanguage);
    text = guest::load_u32(base, kAcceptFormats + 4 * column);
  } else {
    const uint32_t partner = current_partner(ctx, base);
    const bool paired = partner != kNoGirl;
    ctx.r3 = pick(base, paired ? kPairedFormat : kSingleFormat);
    ctx.r4 = ui_text::kCurrentLanguage;
    sub_824C4818(ctx, base);
    text = r32(ctx.r3);
    if (paired) {
      second = first;
      first = name_word(base, partner);
    }
  }
  ctx.r3 = kConversationLines;
  ctx.r4 = text;
  ctx.r5 = first;
  ctx.r6 = second;
  sub_82781950(ctx, base);
  push(ctx, base, kConversationLines, -1, talk.current);
}

// Runs the rows in order; r3 of the composer is their number.
uint32_t run_rows(PPCContext& ctx, uint8_t* base, const Talk& talk, std::span<const LineRow> rows) {
  for (const LineRow& row : rows) {
    const uint32_t girl = row.girl == Who::Visited ? talk.visited : talk.current;
    const uint32_t speaker = row.speaker == Who::Visited ? talk.visited : talk.current;
    uint32_t record = row.value;
    switch (row.source) {
      case Source::Record: break;
      case Source::Pick: record = pick(base, row.value); break;
      case Source::PickOrNext: record = pick(base, row.value + random_bit(ctx, base)); break;
      case Source::Greeting:
        ctx.r3 = guest::sign_extend(talk.time_of_day);
        ctx.r4 = talk.fond ? 1 : 0;
        ctx.r5 = talk.visited;
        record = call_picker(ctx, base, sub_826BEB58);
        break;
      case Source::Reaction:
        ctx.r3 = talk.visited;
        record = call_picker(ctx, base, sub_826BEC70);
        break;
      case Source::Answer: record = call_picker(ctx, base, sub_826BECF8); break;
      case Source::Closing: record = call_picker(ctx, base, sub_826BED68); break;
      case Source::Farewell: record = call_picker(ctx, base, sub_826BEE68); break;
      case Source::Formatted:
        push_formatted(ctx, base, static_cast<Format>(row.value), talk);
        continue;
    }
    ctx.r3 = record;
    ctx.r4 = girl;
    sub_826BCA20(ctx, base);
    const uint32_t text = r32(ctx.r3);
    const bool known = ui_text::is_dialogue_line(record, girl);
    push(ctx, base, text,
         known
             ? static_cast<int32_t>(guest::load_u32(base, ui_text::dialogue_voice_id(record, girl)))
             : -1,
         speaker);
  }
  return static_cast<uint32_t>(rows.size());
}

// The previous talk is dropped before a new one is pushed.
void clear_stack(uint8_t* base) {
  auto& ds = ui_text::dialogue_stack(base);
  ds.depth = 0;
  ds.entry = 0;
}

Talk talk_of(PPCContext& ctx, uint8_t* base) {
  Talk talk{};
  talk.visited = visit_state(base).visit_girl;
  talk.current = current_girl(ctx, base);
  talk.time_of_day = items::kTimeSlot(base) % 4;
  talk.fond = talk.visited < kGirls &&
              conversation(base).relation_before >= threshold(base, talk.visited, kGreetingVariant);
  return talk;
}

constexpr LineRow kOpening[] = {visited(Source::Greeting), current(Source::PickOrNext, 9),
                                visited(Source::Record, 136)};
constexpr LineRow kGiftOpening[] = {visited(Source::Greeting), current(Source::PickOrNext, 24)};

}  // namespace

// Pushes one line: r3 = text (0 pushes nothing), r4 = voice (-1 none), r5 =
// speaker. A voiceless line goes through the global entry that keeps the last
// one; a voiced line through a copy on the stack.
PPC_FUNC_IMPL(__imp__sub_826BEAE8) {
  const uint32_t text = r32(ctx.r3);
  const auto voice = static_cast<int32_t>(r32(ctx.r4));
  const auto speaker = static_cast<uint8_t>(ctx.r5);
  if (text == 0) return;
  guest::Frame frame(ctx, base, 112);
  const uint32_t entry = voice == -1 ? kVoicelessLine : frame.local(80);
  auto& e = guest::at<ui_text::DialogueEntry>(base, entry);
  e.text = text;
  e.voice = voice;
  e.speaker = speaker;
  ctx.r3 = entry;
  sub_824D9588(ctx, base);
}

// r3 = the text of line record r3 for girl r4 in the player's language. A
// girl outside the nine columns or a record outside the table has no text.
PPC_FUNC_IMPL(__imp__sub_826BCA20) {
  const uint32_t record = r32(ctx.r3), girl = r32(ctx.r4);
  if (!ui_text::is_dialogue_line(record, girl)) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = record;
  ctx.r4 = girl;
  ctx.r5 = ui_text::kCurrentLanguage;
  sub_824C4870(ctx, base);
}

// r3 = the farewell record: P[39], or P[40] with the random bit 1.
PPC_FUNC_IMPL(__imp__sub_826BEE68) {
  const uint32_t k = 39 + random_bit(ctx, base);
  ctx.r3 = pick(base, k);
}

// The fixed talks: r3 = 0 the greeting of both girls, 1 the visited girl's
// acceptance with the current girl's formatted answer, 2 her refusal; any
// other kind pushes nothing.
PPC_FUNC_IMPL(__imp__sub_826BDC70) {
  static constexpr LineRow kGreeting[] = {current(Source::Record, 76), visited(Source::Record, 76),
                                          visited(Source::Record, 77)};
  static constexpr LineRow kAcceptance[] = {visited(Source::Record, 78),
                                            current(Source::Formatted, kAccepting)};
  static constexpr LineRow kRefusal[] = {visited(Source::Record, 79)};
  const uint32_t kind = r32(ctx.r3);
  clear_stack(base);
  const Talk talk = talk_of(ctx, base);
  switch (kind) {
    case 0: run_rows(ctx, base, talk, kGreeting); break;
    case 1: run_rows(ctx, base, talk, kAcceptance); break;
    case 2: run_rows(ctx, base, talk, kRefusal); break;
    default: break;
  }
}

// The ordinary talk: greeting, reply and a fixed line, then either the
// acceptance (warmer words at a relation of 90, the current girl's answer and
// a formatted line that names her partner when she has one: 6 lines) or the
// parting lines (5). r3 = the count.
PPC_FUNC_IMPL(__imp__sub_826BE0A8) {
  clear_stack(base);
  const Talk talk = talk_of(ctx, base);
  uint32_t count = run_rows(ctx, base, talk, kOpening);
  const auto& state = conversation(base);
  if (state.accepted == 1) {
    const uint32_t relation = relation_value(ctx, base, talk.visited, talk.current);
    const LineRow rows[] = {visited(Source::Pick, relation >= kRelationHigh ? 15 : 14),
                            current(Source::PickOrNext, 16),
                            current(Source::Formatted, kNamesPartner)};
    count += run_rows(ctx, base, talk, rows);
  } else {
    const bool cool = talk.visited >= kGirls ||
                      state.relation_before < threshold(base, talk.visited, kReplyVariant);
    const LineRow rows[] = {visited(Source::Pick, cool ? 21 : 20), current(Source::PickOrNext, 22)};
    count += run_rows(ctx, base, talk, rows);
  }
  ctx.r3 = count;
}

// The gift talk: greeting and the current girl's offer, the lines of the
// visited girl's reaction (ConversationState +8), then a farewell. Reaction 8
// starts the follow-up scene after its first line instead and ends there.
// r3 = the count (3 to 6).
PPC_FUNC_IMPL(__imp__sub_826BE690) {
  static constexpr LineRow kDisliked[] = {visited(Source::Record, 122), visited(Source::Reaction),
                                          current(Source::Answer)};
  static constexpr LineRow kRejected[] = {visited(Source::Reaction), current(Source::Answer)};
  static constexpr LineRow kLoved[] = {visited(Source::Closing)};
  static constexpr LineRow kFollowUp[] = {visited(Source::Record, 122)};
  static constexpr LineRow kTaken[] = {visited(Source::Record, 122), visited(Source::Closing)};
  static constexpr LineRow kFarewell[] = {visited(Source::Farewell)};
  clear_stack(base);
  const Talk talk = talk_of(ctx, base);
  uint32_t count = run_rows(ctx, base, talk, kGiftOpening);
  switch (conversation(base).talk_kind.get()) {
    case 7: count += run_rows(ctx, base, talk, kDisliked); break;
    case 6: count += run_rows(ctx, base, talk, kRejected); break;
    case 5: count += run_rows(ctx, base, talk, kLoved); break;
    case 8:
      count += run_rows(ctx, base, talk, kFollowUp);
      sub_826BCAE0(ctx, base);
      ctx.r3 = count;
      return;
    default: count += run_rows(ctx, base, talk, kTaken); break;
  }
  count += run_rows(ctx, base, talk, kFarewell);
  ctx.r3 = count;
}
