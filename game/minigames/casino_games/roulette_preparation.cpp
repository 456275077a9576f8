// The roulette's state 2: the table is prepared over three frames. The first
// settles the camera and shows the table's opening message; the second
// builds the spots' coverage and category lists, readies the computer seats
// and the girls' table parameters and records who sits where; the third
// opens the dialogue window with an empty line and starts the rounds
// (state 1).
#include <array>

#include "minigames/casino_games/roulette_resets.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games;
namespace rl = velra::game::casino_games::roulette;
using guest::r32;

constexpr uint32_t kOpeningMessage = 0;
constexpr int32_t kStartCountdown = 80;
constexpr uint16_t kCyclePeriod = 120;

// Spot descriptors of the image, 3 bytes each; byte +1 is the bet category.
// Only the 143 table spots (0..142) have a category list.
constexpr uint32_t kSpotDescriptors = 0x8228A188;
constexpr uint32_t kCategorisedSpots = 143;
constexpr uint32_t kCategories = 7;
constexpr uint32_t kCategoryRoom = sizeof(cg::CategoryList::spots);

// The table vectors' three lanes each, from constants of the image.
constexpr std::array<std::array<uint32_t, 3>, 3> kVectorConstants{{
    {0x823EB9F8, 0x821CB0B4, 0x82063DE0},
    {0x821CB0B4, 0x82064494, 0x820BD90C},
    {0x823EB9F4, 0x821CB0B4, 0x82063DE0},
}};

constexpr uint32_t kSeatPanels = 0x83A76488;
constexpr uint32_t kResultRecord = 0x83A7645C;
constexpr uint8_t kPrepared = 127;  // the dialogue sub-step when the table is ready

// A category outside 0..6, or a list already full, would write past the
// seven lists: such a spot is left out.
void build_category_lists(uint8_t* base, cg::RouletteRecord& r) {
  std::array<uint8_t, kCategories> count{};
  for (uint32_t h = 0; h < kCategorisedSpots; ++h) {
    const uint8_t t = guest::load_u8(base, kSpotDescriptors + 3 * h + 1);
    if (t >= kCategories || count[t] >= kCategoryRoom) continue;
    r.categories[t].spots[count[t]] = static_cast<uint8_t>(h);
    ++count[t];
  }
  for (uint32_t t = 0; t < kCategories; ++t) r.categories[t].count = count[t];
}

void open_table(PPCContext& ctx, uint8_t* base, uint32_t record) {
  cg::RouletteRecord& r = cg::roulette_at(base, record);
  if (r.presentation != 0) {
    r.presentation = 0;
    r.mode_changed = 1;
  }
  r.prompt_choice = 0;
  rl::reset_table_camera(base);
  guest::store_u8(base, rl::kPrepareStepByte, 1);
  ctx.r3 = kOpeningMessage;
  sub_82445D68(ctx, base);
  cg::roulette_at(base, record).phase_countdown = kStartCountdown;
}

void set_up_table(PPCContext& ctx, uint8_t* base, uint32_t record) {
  {
    cg::RouletteRecord& r = cg::roulette_at(base, record);
    r.placement_rate = 6;
    r.chip_result = 0;
    r.cursor_flag = 0;
    r.byte19313 = 0;
    r.input_enabled = 1;
    r.pause = 0;
    r.mode_changed = 0;
    r.chip_sound_counter = 0;
    r.word19336 = 8;
  }
  ctx.r3 = record;
  sub_8244BF60(ctx, base);
  rl::ready_girl_seats(base);
  ctx.r3 = record;
  sub_8244CA20(ctx, base);
  for (uint32_t code = 0; code < rl::kResetGirlRows; ++code)
    guest::store_u16(
        base, cg::kRouletteGirlParams + cg::kRouletteGirlParamsSize * code + rl::kGirlCyclePeriod,
        kCyclePeriod);

  cg::RouletteRecord& r = cg::roulette_at(base, record);
  build_category_lists(base, r);
  for (uint32_t v = 0; v < kVectorConstants.size(); ++v)
    for (uint32_t lane = 0; lane < 3; ++lane)
      guest::store_u32(base,
                       record + offsetof(cg::RouletteRecord, table_vectors) + 16 * v + 4 * lane,
                       guest::load_u32(base, kVectorConstants[v][lane]));
  rl::reset_step_list(base);
  ctx.r3 = kSeatPanels;
  sub_8244EFE0(ctx, base);

  sub_82447620(ctx, base);
  const uint8_t player = static_cast<uint8_t>(ctx.r3);
  const cg::RouletteRecord& seated = cg::roulette_at(base, record);
  ctx.r3 = kResultRecord;
  ctx.r4 = player;
  ctx.r5 = seated.seats[0].girl_code;
  ctx.r6 = seated.seats[1].girl_code;
  ctx.r7 = seated.seats[2].girl_code;
  sub_8244ED18(ctx, base);
  guest::store_u8(base, rl::kPrepareStepByte, 2);
}

void start_rounds(PPCContext& ctx, uint8_t* base, uint32_t record) {
  guest::store_u8(base, rl::kPrepareStepByte, 0);
  auto d = static_cast<int8_t>(guest::load_u8(base, rl::kStepByte));
  if (d == 0) {
    ctx.r3 = guest::sign_extend(-1);
    ctx.r4 = 0;
    sub_8246FA50(ctx, base);
    guest::store_u8(base, rl::kStepByte, 1);
    d = 1;
  }
  if (d == 1) {
    ctx.r3 = rl::kEmptyText;
    sub_8246FB60(ctx, base);
  }
  if (d >= 0 && d <= 2) {
    guest::store_u8(base, rl::kStepByte, kPrepared);
    cg::roulette_at(base, record).state = cg::kRouletteRounds;
  }
}

}  // namespace

// ---- Roulette state 2: r3 = RouletteRecord. One step of the preparation a
// frame, by the step byte 0x82E22735; r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82447968) {
  const uint32_t record = r32(ctx.r3);
  cg::RouletteRecord& r = cg::roulette_at(base, record);
  r.arriving_girl = cg::kNoGirl;
  r.leaving_girl = cg::kNoGirl;
  switch (static_cast<int8_t>(guest::load_u8(base, rl::kPrepareStepByte))) {
    case 0: open_table(ctx, base, record); break;
    case 1: set_up_table(ctx, base, record); break;
    case 2: start_rounds(ctx, base, record); break;
    default: break;
  }
  ctx.r3 = 0;
}
