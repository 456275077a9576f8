// The blackjack table's prompt line and message panel. Once per frame, after
// the state handler, the table decides which prompt the player sees: while
// it waits for the player's bet or decision it composes a line from the
// localized texts (the buttons and the options the player can afford),
// starts it as the current dialogue line and keeps it as the panel's text;
// otherwise the line is ended and the panel shows the empty text. Then the
// panel is drawn.
#include "minigames/casino_games/table_prompt.h"

#include <initializer_list>

#include "minigames/casino_games/casino_table.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;
using guest::r32;

namespace {

constexpr Global<be<uint32_t>> kPanelTextWord{kMessagePanel + kPanelText};

// Option codes of a decision (kept in the table's option word).
constexpr int32_t kOptionInsurance = 5;
constexpr int32_t kOptionEvenMoney = 6;
constexpr int32_t kOptionFirstTwoCards = 1;
constexpr int32_t kOptionAfterSplit = 2;
constexpr int32_t kOptionHitOrStand = 3;
constexpr int32_t kOptionSurrender = 4;

constexpr int32_t kMostBetUnits = 10;

// The panel: a display record in the routine's frame, set up as a text
// element of the panel's text.
constexpr uint32_t kPanelFrameSize = 160;
constexpr uint32_t kPanelRecord = 96;
constexpr uint32_t kPanelX = 0x821E2D30;
constexpr uint32_t kPanelY = 0x823EC8B8;
constexpr uint32_t kPanelWidth = 0x823EC8B4;
constexpr uint32_t kPanelHeight = 0x82063E7C;
constexpr uint32_t kHalfBits = 0x3F000000;
constexpr int32_t kTextX = 119, kTextY = 642;
constexpr uint32_t kTextScale = 0x82064468;
constexpr uint32_t kTextWidthLimit = 0x823EC8D4;
constexpr uint8_t kTextAlignment = 7;

uint32_t text(const uint8_t* base, int32_t id) {
  namespace ut = velra::game::ui_text;
  return ut::localized_text(base, id, ut::language_column(base, ut::kCurrentLanguage));
}

// Starts `line` as the current dialogue line and makes it the panel's text.
void show(PPCContext& ctx, uint8_t* base, uint32_t line) {
  ctx.r3 = line;
  sub_824D9788(ctx, base);
  kPanelTextWord(base) = line;
}

// Ends the dialogue line; the panel shows the empty text.
void reset(PPCContext& ctx, uint8_t* base) {
  sub_824D98F0(ctx, base);
  kPanelTextWord(base) = kEmptyPromptText;
}

// Writes the format with its values (text pointers, then further words)
// into the buffer, which starts as the empty string. A line longer than the
// buffer's room leaves it empty.
void compose(PPCContext& ctx, uint8_t* base, const PromptBuffer& buffer, uint32_t format,
             std::initializer_list<uint32_t> values) {
  guest::store_u16(base, buffer.address, 0);
  ctx.r3 = buffer.address;
  ctx.r4 = buffer.capacity;
  ctx.r5 = format;
  uint64_t* slots[] = {&ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
  uint32_t i = 0;
  for (uint32_t v : values) *slots[i++] = v;
  sub_829EE9B8(ctx, base);
}

// An amount is affordable at a table played without money, or when the
// current character's money reaches it.
bool affordable(PPCContext& ctx, uint8_t* base, int32_t amount) {
  if (velra::game::casino_games::kPlayedWithoutMoney(base) != 0) return true;
  sub_826ED880(ctx, base);
  return static_cast<int32_t>(guest::load_u32(base, r32(ctx.r3))) >= amount;
}

// The player's seat at the current position, with its current hand open and
// the table waiting for the player.
bool player_decides(uint8_t* base, uint32_t table) {
  auto& t = table_at(base, table);
  const auto p = static_cast<uint32_t>(t.position.get());
  if (p >= kPositionCount || t.prompt_waiting == 0) return false;
  const auto s = static_cast<uint32_t>(t.positions[p].get());
  const auto h = static_cast<uint32_t>(t.hand.get());
  if (s >= kSeatCount || h >= kHandsPerSeat) return false;
  const CasinoSeat& seat = t.seats[s];
  return seat.is_player != 0 && seat.hands[h].result == kHandOpen;
}

// The insurance and turn prompts; false when the state has none (the default
// text then follows).
bool decision_prompt(PPCContext& ctx, uint8_t* base, uint32_t table) {
  const int32_t state = table_at(base, table).state;
  const int32_t option = table_at(base, table).option;
  if (state == kTableInsurance) {
    if (option == kOptionInsurance) {
      compose(ctx, base, kInsurancePrompt, kFormatTwo, {text(base, 1119), text(base, 1120)});
      show(ctx, base, kInsurancePrompt.address);
    } else if (option == kOptionEvenMoney) {
      compose(ctx, base, kEvenMoneyPrompt, kFormatTwo, {text(base, 1117), text(base, 1118)});
      show(ctx, base, kEvenMoneyPrompt.address);
    }
    return true;
  }
  if (state != kTableSeatTurns) return false;
  const int32_t amount = table_at(base, table).bet_units * table_at(base, table).unit_stake;
  const PromptBuffer* shown = nullptr;
  switch (option) {
    case kOptionFirstTwoCards:
      shown = &kSplitPrompt;
      if (affordable(ctx, base, amount)) {
        compose(ctx, base, kSplitPrompt, kFormatFourOptions,
                {text(base, 1111), text(base, 1112), text(base, 1114), text(base, 1113)});
      } else {
        compose(ctx, base, kSplitPrompt, kFormatThreeOptions,
                {text(base, 1111), text(base, 1112), text(base, 1113)});
      }
      break;
    case kOptionAfterSplit:
      shown = &kDoublePrompt;
      if (affordable(ctx, base, amount)) {
        compose(ctx, base, kDoublePrompt, kFormatThreeOptionsDouble,
                {text(base, 1111), text(base, 1112), text(base, 1114)});
      } else {
        compose(ctx, base, kDoublePrompt, kFormatTwoOptions, {text(base, 1111), text(base, 1112)});
      }
      break;
    case kOptionHitOrStand:
      shown = &kHitStandPrompt;
      compose(ctx, base, kHitStandPrompt, kFormatTwoOptions, {text(base, 1111), text(base, 1112)});
      break;
    case kOptionSurrender:
      shown = &kSurrenderPrompt;
      guest::store_u16(base, kSurrenderPrompt.address, 0);
      if (affordable(ctx, base, amount)) {
        compose(ctx, base, kSurrenderPrompt, kFormatTwo, {text(base, 1115), text(base, 1116)});
      }
      break;
    default: reset(ctx, base); return true;
  }
  show(ctx, base, shown->address);
  return true;
}

// The betting prompt: the first unit or a raise, with the bet button when
// one more unit is affordable. The format's fourth value is the raised
// number of units; the third, which the formats do not name, is 0.
void bet_prompt(PPCContext& ctx, uint8_t* base, uint32_t table) {
  auto& t = table_at(base, table);
  const int32_t b = t.bet_units;
  if (static_cast<uint32_t>(b) >= static_cast<uint32_t>(kMostBetUnits)) return;
  const PromptBuffer& buffer = b == 0 ? kFirstBetPrompt : kRaisePrompt;
  t.bet_units = b + 1;
  const bool can_raise = affordable(ctx, base, (b + 1) * table_at(base, table).unit_stake);
  const auto units = static_cast<uint32_t>(b + 1);
  if (can_raise) {
    compose(ctx, base, buffer, b == 0 ? kFormatTwoOptions : kFormatBetOrRaise,
            {text(base, 1099), text(base, b == 0 ? 1101 : 1102), 0, units});
  } else {
    compose(ctx, base, buffer, b == 0 ? kFormatFirstBetOnly : kFormatRaiseOnly,
            {text(base, b == 0 ? 1101 : 1102), 0, 0, units});
  }
  table_at(base, table).bet_units = b;
  show(ctx, base, buffer.address);
}

}  // namespace

// Prompt line: r3 = table, once per frame. While the wait counter runs the
// panel shows the empty text in every state.
PPC_FUNC_IMPL(__imp__sub_82437498) {
  const uint32_t table = r32(ctx.r3);
  if (table_at(base, table).wait != 0) {
    reset(ctx, base);
  } else {
    reset(ctx, base);
    if (!player_decides(base, table) || !decision_prompt(ctx, base, table)) {
      ctx.r3 = kEmptyPromptText;
      sub_824D9788(ctx, base);
      reset(ctx, base);
    }
    const int32_t state = table_at(base, table).state;
    if (state == kTableBetting && table_at(base, table).prompt_waiting != 0) {
      bet_prompt(ctx, base, table);
    } else if (state == kTableDeal || state == kTableCollect) {
      reset(ctx, base);
    }
  }
  ctx.r3 = kMessagePanel;
  sub_82437390(ctx, base);
}

// Message panel: r3 = the panel block. While the panel is shown it counts a
// frame and draws its text as a display element at the bottom of the screen.
PPC_FUNC_IMPL(__imp__sub_82437390) {
  const uint32_t m = r32(ctx.r3);
  if (guest::load_u8(base, m + kPanelShown) == 0) return;
  guest::Frame frame(ctx, base, kPanelFrameSize);
  const uint32_t r = frame.local(kPanelRecord);
  guest::store_f32(base, r + 0, guest::load_f32(base, kPanelX));
  guest::store_f32(base, r + 4, guest::load_f32(base, kPanelY));
  guest::store_f32(base, r + 8, guest::load_f32(base, kPanelWidth));
  guest::store_f32(base, r + 12, guest::load_f32(base, kPanelHeight));
  guest::store_u32(base, r + 16, kHalfBits);
  guest::store_u32(base, r + 20, 0xFFFFFFFF);
  guest::store_u32(base, r + 24, 0);
  const uint8_t options[] = {8, 1, 0, 0xFF, 0xFF, 0, 0};
  for (uint32_t i = 0; i < sizeof(options); ++i) guest::store_u8(base, r + 28 + i, options[i]);
  guest::store_u32(base, m + kPanelFrames, guest::load_u32(base, m + kPanelFrames) + 1);

  ctx.r3 = r;
  ctx.r4 = 0;
  sub_824E48C0(ctx, base);

  ctx.r3 = r;
  ctx.r4 = guest::load_u32(base, m + kPanelText);
  ctx.r5 = 0;
  ctx.r6 = kTextX;
  ctx.r7 = kTextY;
  ctx.r8 = 0;
  ctx.r10 = 1;  // the element's flag bit, as the table's other texts have it
  sub_82432818(ctx, base);

  const float scale = guest::load_f32(base, kTextScale);
  guest::store_f32(base, r + 28, scale);
  guest::store_f32(base, r + 32, scale);
  guest::store_u8(base, r + 20, 0);
  guest::store_u8(base, r + 21, kTextAlignment);
  guest::store_f32(base, r + 24, guest::load_f32(base, kTextWidthLimit));

  ctx.r3 = r;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}
