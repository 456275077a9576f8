// Choice lists of the message boxes: for each list kind the number of
// choices, which of them are flagged and the text of each choice; and the
// small handler callbacks of the game's handler tables, each a step or two
// of the message-box and screen services answering 1.

#include "ppc/guest.h"
#include "velra_pch.h"

namespace {

// One list kind: its choice count and where the text ids of its choices lie
// (a table of the game image, `stride` bytes per choice). `lookup` false:
// the table word itself is the answer.
struct ChoiceList {
  uint32_t kind;
  uint16_t count;
  uint32_t table;  // 0 = the choices have no text
  uint32_t stride;
  bool lookup;
};

constexpr ChoiceList kChoiceLists[] = {
    {0, 9, 0x821E24E0, 4, true},  {1, 7, 0x82B84F94, 8, true},  {2, 5, 0x82B84FCC, 8, true},
    {3, 5, 0x821E26D0, 4, true},  {4, 0, 0x821E2528, 4, false}, {7, 2, 0, 0, true},
    {16, 5, 0x821E26D0, 4, true}, {27, 0, 0x821E2504, 4, true}, {28, 0, 0x821E2684, 4, true},
    {29, 0, 0x821E26AC, 4, true}, {33, 0, 0x821E26E4, 4, true},
};
constexpr uint32_t kUnflaggedKinds[] = {0, 16, 37};
constexpr uint32_t kCurrentLanguage = 0xFF;

const ChoiceList* choice_list(uint32_t kind) {
  for (const ChoiceList& list : kChoiceLists)
    if (list.kind == kind) return &list;
  return nullptr;
}

uint16_t choice_count(uint32_t kind) {
  const ChoiceList* list = choice_list(kind);
  return list != nullptr ? list->count : 0;
}

// The frame the small screen callbacks share: their steps run inside one
// guest frame and the callback answers 1.
template <typename Steps>
void screen_routine(PPCContext& ctx, uint8_t* base, Steps&& steps) {
  {
    guest::Frame frame(ctx, base, 96);
    steps();
  }
  ctx.r3 = 1;
}

void call_with(PPCContext& ctx, uint8_t* base, PPCFunc* routine, uint64_t r3) {
  ctx.r3 = r3;
  routine(ctx, base);
}

void return_one_screen(PPCContext& ctx, uint8_t* base) { call_with(ctx, base, sub_825A1428, 1); }

}  // namespace

// r3 = list kind: r3 = its number of choices.
PPC_FUNC_IMPL(__imp__sub_82591B68) { ctx.r3 = choice_count(guest::r32(ctx.r3)); }

// r3 = list kind: r3 = the mask of its flagged choices (all but the last two
// of a list of three or more, none for the kinds without flags).
PPC_FUNC_IMPL(__imp__sub_82591C00) {
  const uint32_t kind = guest::r32(ctx.r3);
  for (uint32_t unflagged : kUnflaggedKinds) {
    if (kind == unflagged) {
      ctx.r3 = 0;
      return;
    }
  }
  const uint32_t n = choice_count(kind);
  const uint32_t m = n >= 3 ? n - 2 : n;
  ctx.r3 = (1u << m) - 1;
}

// r3 = choice index, r4 = list kind: r3 = the choice's text in the current
// language, the table word itself for the kind that keeps its words, or 0.
PPC_FUNC_IMPL(__imp__sub_825919B0) {
  const uint32_t index = guest::r32(ctx.r3);
  const ChoiceList* list = choice_list(guest::r32(ctx.r4));
  if (list == nullptr || list->table == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t word = guest::load_u32(base, list->table + list->stride * index);
  if (!list->lookup) {
    ctx.r3 = word;
    return;
  }
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = word;
  ctx.r4 = kCurrentLanguage;
  sub_824C4818(ctx, base);
}

// Handler: the message box's close step.
PPC_FUNC_IMPL(__imp__sub_82591820) {
  screen_routine(ctx, base, [&] { call_with(ctx, base, sub_824D4368, 0); });
}

// Handler: resets the sound channel groups, unloads every 2D resource slot
// and re-shows the message box.
PPC_FUNC_IMPL(__imp__sub_82591848) {
  screen_routine(ctx, base, [&] {
    ctx.r4 = 1;
    call_with(ctx, base, sub_824DC270, 0);
    sub_824DC040(ctx, base);
    call_with(ctx, base, sub_824D7528, 0);
  });
}

// Handler: the close step, then the message box re-shown.
PPC_FUNC_IMPL(__imp__sub_82591880) {
  screen_routine(ctx, base, [&] {
    call_with(ctx, base, sub_824D4368, 0);
    call_with(ctx, base, sub_824D7528, 0);
  });
}

// Handler: a message-box step, then the word 0x833BB6B0 raised.
PPC_FUNC_IMPL(__imp__sub_825918B0) {
  screen_routine(ctx, base, [&] {
    call_with(ctx, base, sub_824D6298, 0);
    guest::store_u32(base, 0x833BB6B0, 1);
  });
}

// Handler: a leave or a confirm returns one screen back.
PPC_FUNC_IMPL(__imp__sub_825918E8) {
  screen_routine(ctx, base, [&] {
    ctx.r4 = 0;
    call_with(ctx, base, sub_8258F728, 0);
    if (guest::r32(ctx.r3) != 0) {
      return_one_screen(ctx, base);
      return;
    }
    call_with(ctx, base, sub_8258F8D0, 0);
    if (guest::r32(ctx.r3) != 0) return_one_screen(ctx, base);
  });
}

// Handler: a message-box step, the flow words 0x83984F4C and `FlowState`
// cleared, then the message box re-shown.
PPC_FUNC_IMPL(__imp__sub_82591940) {
  screen_routine(ctx, base, [&] {
    call_with(ctx, base, sub_824D6358, 0);
    guest::store_u32(base, 0x83984F4C, 0);
    guest::store_u32(base, 0x83984F50, 0);
    call_with(ctx, base, sub_824D7528, 0);
  });
}

// Handler: a message-box step.
PPC_FUNC_IMPL(__imp__sub_82591988) {
  screen_routine(ctx, base, [&] { call_with(ctx, base, sub_824D6470, 0); });
}
