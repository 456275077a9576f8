// The betting phase of a roulette round. Each frame the opening line is
// shown again, the player's pad moves the cursor and places chips, the
// computer seats bet once their start frame has come, and the money words
// follow every chip. The betting timer runs the seats' arrivals and
// departures, starts the seats at frame 90, launches the ball at frame
// 1,050 and ends the betting at frame 1,350, or earlier once the player's
// money no longer buys one chip. At the end the table money goes back to
// the girl's purse and the round moves on to the spin.
//
// The prompt step beside it lets the player hold one of two prompt buttons
// to bring up its prompt (and its opening lines); the pad input is off while
// a prompt is up.
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/roulette_betting.h"
#include "minigames/casino_games/roulette_resets.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace velra::game::casino_games {

namespace {

namespace ut = velra::game::ui_text;

// Round bytes of the casino block.
constexpr uint32_t kBettingStep = 0x82E2272C;  // 0 first frame, 1 line pending, 127 shown
constexpr uint32_t kRoulettePhase = 0x82E22731;
constexpr uint32_t kPromptStep = 0x82E22735;
constexpr int8_t kLinePending = 1;
constexpr int8_t kLineShown = 127;

constexpr uint32_t kGamePause = 0x833B74B1;
constexpr uint32_t kBallInPlay = 0x83983FA4;

// Betting frames of the timer.
constexpr uint32_t kSeatsStartFrame = 90;
constexpr uint32_t kEarliestEndFrame = 450;
constexpr uint32_t kBallLaunchFrame = 1050;
constexpr uint32_t kBettingEndFrame = 1350;

constexpr uint32_t kRoundSpin = 3;
constexpr uint32_t kRoundBetting = 2;
constexpr uint32_t kPlayTimeActivity = 8;

constexpr uint32_t kInputFlagCount = 12;

// The opening line: buffers, formats and messages of the image.
constexpr uint32_t kBufferChoice1 = 0x83DC9E58;
constexpr uint32_t kBufferChoice2 = 0x83DC9D58;
constexpr uint32_t kBufferStaked = 0x83DC9F58;
constexpr uint32_t kBufferUnstaked = 0x83DCA058;
constexpr uint32_t kFormatTwo = 0x822A7674;
constexpr uint32_t kFormatFour = 0x822A76B0;
constexpr uint32_t kFormatThree = 0x822A7770;
constexpr uint32_t kFormatArrival = 0x822A7794;
constexpr uint32_t kDialogueEntry = ut::kEmptyText;
constexpr int32_t kMsgChipHint = 1099;
constexpr int32_t kMsgWelcome = 1101;
constexpr int32_t kMsgBoardA = 1122;
constexpr int32_t kMsgBoardB = 1123;
constexpr int32_t kMsgBoardC = 1124;

// The frame driver's 2D item, rebuilt for the prompt.
constexpr uint32_t kItemOwner = 0x833BC720;
constexpr uint32_t kItem = 0x833BC7C8;
constexpr uint32_t kItemTemplate = 0x833BC6C0;
constexpr uint32_t kItemElements[] = {144, 172, 200, 228};  // words of the owner
constexpr uint32_t kElementReady = 4;
constexpr uint32_t kPromptWord = 0x83DC88B0;
constexpr uint32_t kPromptButtonA = 0x40;
constexpr uint32_t kPromptButtonB = 0x80;

// The camera tracks.

int32_t s32_at(const uint8_t* base, uint32_t a) {
  return static_cast<int32_t>(guest::load_u32(base, a));
}

void call_with_record(PPCContext& ctx, uint8_t* base, uint32_t record, PPCFunc* fn) {
  ctx.r3 = record;
  fn(ctx, base);
}

// Formats the localized messages into `buffer` with the image's format.
void format_line(PPCContext& ctx, uint8_t* base, uint32_t buffer, uint32_t format,
                 std::initializer_list<int32_t> messages) {
  const uint32_t column = ut::language_column(base, ut::kCurrentLanguage);
  guest::store_u16(base, buffer, 0);
  ctx.r3 = buffer;
  ctx.r4 = format;
  uint64_t* args[] = {&ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8};
  size_t i = 0;
  for (int32_t m : messages) *args[i++] = ut::localized_text(base, m, column);
  sub_82781950(ctx, base);
}

void show_line(PPCContext& ctx, uint8_t* base, uint32_t text) {
  ctx.r3 = text;
  sub_8246FB60(ctx, base);
}

// The opening line, chosen by the stake, the prompt choice, the money and
// whether a girl is arriving at the table.
void show_opening_line(PPCContext& ctx, uint8_t* base, const RouletteRecord& r) {
  const int32_t stake = s32_at(base, kCasinoTotalStake);
  const uint8_t choice = r.prompt_choice;
  const bool short_of_chip = s32_at(base, kCasinoTableMoney) < s32_at(base, kCasinoChipValue);
  if (choice > 2) return;
  if (stake != 0) {
    if (choice == 1) {
      format_line(ctx, base, kBufferChoice1, kFormatTwo, {kMsgBoardC, kMsgBoardB});
      show_line(ctx, base, kDialogueEntry);
    } else if (choice == 2) {
      format_line(ctx, base, kBufferChoice2, kFormatTwo, {kMsgBoardA, kMsgBoardC});
      show_line(ctx, base, kDialogueEntry);
    } else {
      if (short_of_chip) {
        format_line(ctx, base, kBufferStaked, kFormatTwo, {kMsgBoardA, kMsgBoardB});
      } else {
        format_line(ctx, base, kBufferStaked, kFormatThree, {kMsgChipHint, kMsgBoardA, kMsgBoardB});
      }
      show_line(ctx, base, kBufferStaked);
    }
    return;
  }
  if (choice != 0) {
    show_line(ctx, base, kDialogueEntry);
    return;
  }
  if (r.arriving_girl != kNoGirl) {
    if (short_of_chip) {
      format_line(ctx, base, kBufferUnstaked, kFormatTwo, {kMsgBoardA, kMsgBoardB});
    } else {
      format_line(ctx, base, kBufferUnstaked, kFormatThree, {kMsgChipHint, kMsgBoardA, kMsgBoardB});
    }
  } else if (short_of_chip) {
    format_line(ctx, base, kBufferUnstaked, kFormatArrival, {kMsgWelcome, kMsgBoardA, kMsgBoardB});
  } else {
    format_line(ctx, base, kBufferUnstaked, kFormatFour,
                {kMsgChipHint, kMsgWelcome, kMsgBoardA, kMsgBoardB});
  }
  show_line(ctx, base, kBufferUnstaked);
}

// The frame driver's 2D item with the prompt's template (+17 = 0).
void build_prompt_item(PPCContext& ctx, uint8_t* base) {
  guest::store_u8(base, kItemTemplate + 0, 1);
  guest::store_u8(base, kItemTemplate + 1, 9);
  guest::store_u8(base, kItemTemplate + 2, 0);
  guest::store_u8(base, kItemTemplate + 3, 0);
  guest::store_u32(base, kItemTemplate + 4, 0);
  guest::store_u16(base, kItemTemplate + 8, 10);
  guest::store_u16(base, kItemTemplate + 10, 0);
  guest::store_u8(base, kItemTemplate + 16, 3);
  guest::store_u8(base, kItemTemplate + 17, 0);
  guest::store_u32(base, kItemTemplate + 20, 0);
  ctx.r3 = kItemOwner;
  ctx.r4 = kItem;
  ctx.r5 = kItemTemplate;
  ctx.r6 = 0;
  sub_824DABF0(ctx, base);
}

bool prompt_ready(const uint8_t* base) {
  for (uint32_t element : kItemElements) {
    if (guest::load_u32(base, kItemOwner + element) != kElementReady) return false;
  }
  return true;
}

}  // namespace

}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;
using guest::r32;

// ---- Round phase 2, the betting: r3 = the roulette record; r3 = 2 while
// the betting goes on, 3 on the frame it ends.
PPC_FUNC_IMPL(__imp__sub_82448C60) {
  const uint32_t record = r32(ctx.r3);
  auto& r = roulette_at(base, record);

  auto step = static_cast<int8_t>(guest::load_u8(base, kBettingStep));
  if (step == 0) {
    ctx.r3 = guest::sign_extend(-1);
    ctx.r4 = 0;
    sub_8246FA50(ctx, base);
    sub_8246FCC8(ctx, base);
    step = kLinePending;
    guest::store_u8(base, kBettingStep, static_cast<uint8_t>(step));
  }
  if (step == kLinePending) {
    show_opening_line(ctx, base, r);
    guest::store_u8(base, kBettingStep, static_cast<uint8_t>(kLineShown));
  }

  if (r.pause == 0) {
    for (auto& e : r.spots) {
      auto& t = e.triples[e.edited_triple];
      t.shown = t.chips;
    }
    if (r.input_enabled == 1) {
      guest::fill_guest(base, kRouletteInputFlags, 0, kInputFlagCount);
      sub_8244FDA0(ctx, base);
      sub_8244FEB0(ctx, base);
      for (uint32_t k = 0; k < kHoldCounterCount; ++k) {
        const uint32_t counter = kRouletteHoldCounters + 4 * k;
        const bool held = guest::load_u8(base, kRouletteInputFlags + k) != 0;
        guest::store_u32(base, counter, held ? guest::load_u32(base, counter) + 1 : 0);
      }
      call_with_record(ctx, base, record, sub_8244B468);
      call_with_record(ctx, base, record, sub_8244A510);
      call_with_record(ctx, base, record, sub_8244DE28);
    }
    if (r.computer_allowed != 0 && r.computer_started != 0) {
      for (uint32_t k = 0; k < kRouletteSeatCount; ++k) {
        if (r.seats[k].seat_empty != 0) continue;
        ctx.r3 = record;
        ctx.r4 = k;
        sub_8244D3C0(ctx, base);
      }
      call_with_record(ctx, base, record, sub_8244A968);
      call_with_record(ctx, base, record, sub_8244AA98);
    }
    call_with_record(ctx, base, record, sub_8244AB78);
    call_with_record(ctx, base, record, sub_8244ACD0);
  }

  call_with_record(ctx, base, record, sub_8244A3C8);
  const auto done = static_cast<uint8_t>(ctx.r3);
  if (done == 0) call_with_record(ctx, base, record, sub_82449E78);
  guest::store_u8(base, kBettingStep, static_cast<uint8_t>(kLinePending));
  if (done != 1) {
    ctx.r3 = kRoundBetting;
    return;
  }
  guest::store_u8(base, kBettingStep, 0);
  sub_8246FCC8(ctx, base);
  guest::store_u8(base, kRoulettePhase, 0);
  guest::store_u8(base, kBettingStep, 0);
  if (guest::load_u32(base, kMoneyOverrideWord) == 0) {
    ctx.r3 = guest::sign_extend(s32_at(base, kCasinoTableMoney));
    sub_826CAA50(ctx, base);
    const uint8_t girl = roulette_playing_girl(ctx, base);
    ctx.r3 = kPlayTimeActivity;
    ctx.r4 = girl;
    sub_826E4650(ctx, base);
  }
  guest::store_u8(base, kPromptStep, 0);
  ctx.r3 = kRoundSpin;
}

// ---- Betting timer: r3 = the roulette record; r3 = 1 on the frame the
// betting ends, else 0. The computer-betting-allowed byte comes out as it
// went in, whatever the seat routines do to it.
PPC_FUNC_IMPL(__imp__sub_8244A3C8) {
  const uint32_t record = r32(ctx.r3);
  auto& r = roulette_at(base, record);
  const uint8_t saved = r.computer_allowed;
  if (guest::load_u8(base, kRoulettePhase) != 0) {
    r.betting_frames = 0;
    r.betting_start = 0;
    r.betting_timer = 1;
    guest::store_u8(base, kRoulettePhase, 0);
  }
  if (r.betting_timer != 0 && guest::load_u8(base, kGamePause) == 0) {
    r.betting_frames = r.betting_frames + 1;
  }
  const uint32_t t = r.betting_frames - r.betting_start;

  ctx.r3 = record;
  ctx.r4 = t;
  sub_8244CAB8(ctx, base);
  if (t == kSeatsStartFrame) {
    r.computer_started = 1;
    for (uint32_t k = 0; k < kRouletteSeatCount; ++k) {
      ctx.r3 = record;
      ctx.r4 = k;
      sub_8244D240(ctx, base);
    }
  }
  sub_82451D60(ctx, base);
  if (t == kBallLaunchFrame) {
    sub_82451E28(ctx, base);
    guest::store_u8(base, kBallInPlay, 1);
    sub_82451F08(ctx, base);
  } else if (t > kBallLaunchFrame) {
    sub_82451F08(ctx, base);
  }

  uint32_t result = 0;
  if (t == kBettingEndFrame) {
    result = 1;
  } else if (t > kEarliestEndFrame &&
             s32_at(base, kCasinoTableMoney) < s32_at(base, kCasinoChipValue)) {
    sub_82451E28(ctx, base);
    guest::store_u8(base, kBallInPlay, 1);
    result = 1;
  }
  if (result == 1) {
    guest::store_u8(base, kRoulettePhase, 1);
    r.betting_timer = 0;
    r.betting_frames = 0;
    r.betting_start = 0;
  }
  r.computer_allowed = saved;
  ctx.r3 = result;
}

// ---- Prompt step: r3 = the roulette record. Holding prompt button 0x40
// (0x80) once the item's four elements are ready brings up prompt choice 1
// (2) and turns the pad input off; letting go rebuilds the item and gives
// the input back.
PPC_FUNC_IMPL(__imp__sub_82449E78) {
  const uint32_t record = r32(ctx.r3);
  auto& r = roulette_at(base, record);
  const uint8_t step = guest::load_u8(base, kPromptStep);
  const uint32_t held = guest::load_u32(base, roulette_pad_record(base));
  auto let_go = [&] {
    r.prompt_item = 1;
    build_prompt_item(ctx, base);
    r.prompt_choice = 0;
    roulette::reset_table_camera(base);
    guest::store_u8(base, kPromptStep, 3);
  };
  auto bring_up = [&](uint8_t next) {
    r.prompt_item = 1;
    r.set_up = 0;
    guest::store_u32(base, kPromptWord, 0);
    guest::store_u8(base, kPromptStep, next);
  };
  switch (step) {
    case 0:
      if ((held & kPromptButtonA) == 0 && r.prompt_choice == 1) let_go();
      if ((held & kPromptButtonB) == 0 && r.prompt_choice == 2) let_go();
      if ((held & kPromptButtonA) != 0 && r.prompt_choice == 0 && prompt_ready(base)) {
        bring_up(1);
        return;
      }
      if ((held & kPromptButtonB) != 0 && r.prompt_choice == 0 && prompt_ready(base)) {
        bring_up(2);
      }
      break;
    case 1:
      r.prompt_choice = 1;
      roulette::reset_table_camera(base);
      guest::store_u8(base, kPromptStep, 3);
      break;
    case 2:
      r.prompt_choice = 2;
      guest::store_u8(base, kPromptStep, 3);
      roulette::reset_table_camera(base);
      break;
    case 3: {
      r.prompt_item = 0;
      const uint8_t input = r.prompt_choice == 0 ? 1 : 0;
      r.cursor_flag = input;
      r.input_enabled = input;
      guest::store_u8(base, kPromptStep, 0);
      break;
    }
    default: break;
  }
}
