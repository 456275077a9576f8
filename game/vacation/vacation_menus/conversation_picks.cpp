// Lines of the event conversation: the pair dialogue queued when two girls
// become partners, and the picks of a reaction line id from the reaction
// table by reaction kind (the answer, the stored reaction, the random 30/31
// line and the line of the conversation's sub-state).
#include "vacation/vacation_menus/conversation_state.h"
#include "vacation/vacation_menus/event_conversation.h"
#include "vacation/vacation_menus/girl_profile.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

constexpr uint32_t kPairLineCounts = 0x82AAE1F4;  // u16 per girl
constexpr uint32_t kPairLineLists = 0x82AAE1D0;   // per girl: address of u16 line ids
constexpr uint32_t kNamesFirstLanguage = 0x82C0ABA8;
constexpr uint32_t kNamesOtherLanguages = 0x82C0ABD0;
constexpr uint32_t kNameCount = 10;
constexpr uint32_t kClosingFormats = 0x82E5DD88;  // per language

constexpr uint32_t kNoVoice = 0xFFFFFFFFu;

uint32_t language(const uint8_t* base) {
  return ui_text::language_column(base, ui_text::kCurrentLanguage);
}

uint32_t reaction_line(const uint8_t* base, uint32_t kind, uint32_t beyond) {
  return kind < kReactionKinds ? guest::load_u32(base, kReactionLines + 4 * kind) : beyond;
}

// Low bit of a raw word of the shared generator.
bool odd_draw(PPCContext& ctx, uint8_t* base) {
  sub_8273FA10(ctx, base);
  return (guest::r32(ctx.r3) & 1) != 0;
}

// Pushes {text, voice, speaker} onto the dialogue stack: an unvoiced entry
// through the shared record, a voiced one through the stack word `scratch`.
void push_dialogue_line(PPCContext& ctx, uint8_t* base, uint32_t scratch, uint32_t text,
                        uint32_t voice, uint32_t speaker) {
  const uint32_t record = voice == 0xFFFFFFFFu ? kUnvoicedEntry : scratch;
  auto& entry = guest::at<ui_text::DialogueEntry>(base, record);
  entry.text = text;
  entry.voice = static_cast<int32_t>(voice);
  entry.speaker = static_cast<uint8_t>(speaker);
  ctx.r3 = record;
  sub_824D9588(ctx, base);
}

}  // namespace

// Queues the pair dialogue of the current girl c and the event's other girl
// p: c's pair lines in turn, c speaking the even ones and p the odd ones, a
// line without a text in the language left out, then the closing line with
// p's name. A full stack drops what comes after. A current girl outside the
// nine has no pair lines, and a line outside the line table (an id past its
// records, a speaker past its nine rows) is left out rather than read from
// the neighbouring data.
PPC_FUNC_IMPL(__imp__sub_826BDE88) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t scratch = frame.local(80);
  const uint32_t c = current_girl(ctx, base);
  const uint32_t p = guest::load_u8(base, kEventPartner);
  const uint32_t column = language(base);
  empty_dialogue(base);
  if (c < kGirls) {
    const uint32_t count = guest::load_u16(base, kPairLineCounts + 2 * c);
    const uint32_t list = guest::load_u32(base, kPairLineLists + 4 * c);
    for (uint32_t d = 0; d < count; ++d) {
      const uint32_t speaker = (d & 1) == 0 ? c : p;
      const uint32_t line = guest::load_u16(base, list + 2 * d);
      const uint32_t text = line_text(base, line, speaker, column);
      if (text == 0) continue;
      push_dialogue_line(ctx, base, scratch, text, line_voice(base, line, speaker), speaker);
    }
  }
  const uint32_t names = column == 0 ? kNamesFirstLanguage : kNamesOtherLanguages;
  ctx.r3 = kConversationLines;
  ctx.r4 = guest::load_u32(base, kClosingFormats + 4 * column);
  ctx.r5 = guest::load_u32(base, names + 4 * (p < kNameCount ? p : 0));
  sub_82781950(ctx, base);
  push_dialogue_line(ctx, base, scratch, kConversationLines, kNoVoice, c);
}

// Reaction line for an answer: r3 = count c, r4 = flag h, r5 = kind byte k.
// The kind: 0 for c = 0 without h; with h 1-3 drawn when k is 2, else 1 or 2
// by a raw bit; for c of 1-3, 4 without h, else 6 or 5 by a raw bit; 5 above.
// A set answer flag makes it 8 (with h) or 7, after the draw was taken.
PPC_FUNC_IMPL(__imp__sub_826BEB58) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t count = guest::r32(ctx.r3);
  const bool flag = guest::r32(ctx.r4) != 0;
  const uint32_t k = guest::r32(ctx.r5) & 0xFF;
  uint32_t kind;
  if (count == 0) {
    if (!flag)
      kind = 0;
    else if (k == 2)
      kind = draw_below(ctx, base, frame.local(80), 3) + 1;
    else
      kind = odd_draw(ctx, base) ? 1 : 2;
  } else if (count <= 3) {
    kind = !flag ? 4 : odd_draw(ctx, base) ? 6 : 5;
  } else {
    kind = 5;
  }
  if (conversation(base).talk_count != 0) kind = flag ? 8 : 7;
  ctx.r3 = reaction_line(base, kind, 109);
}

// Chooses the reaction kind, keeps it in the stored kind word and returns its
// line: r3 = flag t; without t 26 + a draw of 0-2, with t 27 for an even raw
// word and 26 for an odd one.
PPC_FUNC_IMPL(__imp__sub_826BEC70) {
  guest::Frame frame(ctx, base, 112);
  const bool flag = guest::r32(ctx.r3) != 0;
  const uint32_t kind = !flag                 ? 26 + draw_below(ctx, base, frame.local(80), 3)
                        : odd_draw(ctx, base) ? 26
                                              : 27;
  guest::store_u32(base, kStoredReactionKind, kind);
  ctx.r3 = reaction_line(base, kind, 130);
}

// Line 30 for an even raw word, 31 for an odd one.
PPC_FUNC_IMPL(__imp__sub_826BECF8) {
  ctx.r3 = reaction_line(base, odd_draw(ctx, base) ? 31 : 30, 0);
}

// The line of the conversation's sub-state: 0 and 8 give kind 37, 1-5 the
// kinds 36, 35, 34, 33 and 38; any other sub-state the stored kind (130 when
// that lies outside the table).
PPC_FUNC_IMPL(__imp__sub_826BED68) {
  static constexpr uint32_t kBySubState[9] = {37, 36, 35, 34, 33, 38, 0, 0, 37};
  const uint32_t sub_state = conversation(base).talk_kind;
  const uint32_t kind = sub_state < 6 || sub_state == 8
                            ? kBySubState[sub_state]
                            : guest::load_u32(base, kStoredReactionKind);
  ctx.r3 = reaction_line(base, kind, 130);
}
