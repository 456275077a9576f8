// The girls' scene catalogues: the scenes each girl may put into her
// playlist, built from the per-girl scene tables of the game image in girl
// position order. A row marked for its own girl only appears in that girl's
// catalogue; every other row appears in all nine. Which entries are
// available depends on the girl's item bit set in the save data.
#include "core/system_services/system_services.h"
#include "ui/front_end/routine_calls.h"
#include "vacation/vacation_screens/scene_screen_block.h"
#include "velra_pch.h"

using namespace velra::game::vacation;
using velra::game::front_end::call_routine;

namespace {

using guest::load_u32;

// Scene tables of the image: word t of each gives girl t's row count and
// the address of her 20-byte rows.
constexpr uint32_t kSceneRowCounts = 0x82AA936C;
constexpr uint32_t kSceneRows = 0x82AA91A4;
constexpr uint32_t kSceneRowSize = 20;

struct SceneRow {
  guest::be<uint32_t> scene_id;        // +0
  guest::be<uint32_t> picture;         // +4
  guest::be<uint32_t> second_picture;  // +8
  uint8_t byte12;                      // +12
  uint8_t own_only;                    // +13 the row belongs to girl t's catalogue only
  uint8_t own_with_partner;            // +14 the same, and +16 names the second cast girl
  uint8_t byte15;                      // +15
  guest::be<uint32_t> partner;         // +16
};
static_assert(sizeof(SceneRow) == kSceneRowSize);
static_assert(offsetof(SceneRow, own_only) == 13);
static_assert(offsetof(SceneRow, partner) == 16);

// Scene 163 carries its own music; each girl plays it as her own variant.
constexpr uint32_t kSharedScene = 163;
constexpr uint32_t kOwnVariant[kSceneGirls] = {163, 173, 163, 173, 173, 173, 163, 163, 173};

int32_t row_count(const uint8_t* base, uint32_t t) {
  return static_cast<int32_t>(load_u32(base, kSceneRowCounts + 4 * t));
}
uint32_t row_address(const uint8_t* base, uint32_t t, uint32_t j) {
  return load_u32(base, kSceneRows + 4 * t) + kSceneRowSize * j;
}

// The table girl whose rows position p lists; 0 for a position without one.
uint32_t table_girl_at(PPCContext& ctx, uint8_t* base, uint32_t p) {
  const uint32_t t = call_routine(ctx, base, sub_826EDED8, {p});
  return t < kSceneGirls ? t : 0;
}

// Walks the rows that owner g's catalogue lists, in position order, and
// hands each to `visit` with its catalogue index; at most 200 of them.
template <typename Visit>
int32_t walk_listed_rows(PPCContext& ctx, uint8_t* base, uint32_t g, Visit visit) {
  uint32_t n = 0;
  for (uint32_t p = 0; p < kSceneGirls; ++p) {
    const uint32_t t = table_girl_at(ctx, base, p);
    const int32_t rows = row_count(base, t);
    for (int32_t j = 0; j < rows; ++j) {
      const auto& row = guest::at<SceneRow>(base, row_address(base, t, static_cast<uint32_t>(j)));
      if ((row.own_with_partner != 0 || row.own_only != 0) && g != t) continue;
      if (n == kCatalogueEntries) return static_cast<int32_t>(n);
      visit(n, t, static_cast<uint32_t>(j));
      ++n;
    }
  }
  return static_cast<int32_t>(n);
}

}  // namespace

// Girl value at girl choice position r3 (word +0 of its GirlPositionTable
// row); 9 for a position above 8.
PPC_FUNC_IMPL(__imp__sub_826EDED8) { ctx.r3 = position_girl(base, guest::r32(ctx.r3)); }

// Availability of row r6 of table girl r5 for owner girl r4 (r3, the entry,
// is not read): r3 = 1 when the save data is there and the row's scene bit
// is set in the owner's item bit set, else 1 only for the first row of the
// owner's own table.
PPC_FUNC_IMPL(__imp__sub_826EE060) {
  const uint32_t g = guest::r32(ctx.r4);
  const uint32_t t = guest::r32(ctx.r5);
  const uint32_t j = guest::r32(ctx.r6);
  if (load_u32(base, velra::game::services::kSaveDataPointer) != 0) {
    const uint32_t id = load_u32(base, row_address(base, t, j)) & 0xFFFF;
    if (call_routine(ctx, base, sub_826EDAE8, {g, id}) != 0) {
      ctx.r3 = 1;
      return;
    }
  }
  ctx.r3 = g == t && j == 0 ? 1 : 0;
}

// Builds catalogue entry r3 for owner girl r4 from row r6 of table girl r5;
// r3 = the entry's available byte.
PPC_FUNC_IMPL(__imp__sub_826EDF08) {
  const uint32_t entry = guest::r32(ctx.r3);
  const uint32_t g = guest::r32(ctx.r4);
  const uint32_t t = guest::r32(ctx.r5);
  const uint32_t j = guest::r32(ctx.r6);
  const SceneRow row = guest::at<SceneRow>(base, row_address(base, t, j));
  uint32_t id = row.scene_id;
  if (id == kSharedScene && g < kSceneGirls) id = kOwnVariant[g];
  const uint32_t item = call_routine(ctx, base, sub_82503680, {g});
  const uint32_t available = call_routine(ctx, base, sub_826EE060, {entry, g, t, j}) & 0xFF;
  const uint32_t length = call_routine(ctx, base, sub_824BEE88, {id & 0xFFFF});

  auto& e = guest::at<SceneEntry>(base, entry);
  e.scene_id = id;
  e.row = j;
  e.item_key = item;
  e.available = static_cast<uint8_t>(available);
  e.length = static_cast<int32_t>(length);
  e.picture = row.picture;
  e.second_picture = row.second_picture;
  e.group = t;
  e.cast_girl = g;
  e.second_girl = static_cast<int16_t>(row.own_with_partner != 0 ? row.partner & 0xFFFF : 9);
  e.cast_order = static_cast<int16_t>(row.own_only != 0 && row.own_with_partner != 0 ? 1 : 0);
  e.word40 = 0;
  ctx.r3 = available;
}

// Builds catalogue r3 of owner girl r4 from the scene tables; the entry and
// available counts go to +8800 and +8804. A catalogue holds 200 entries:
// rows past that are left out.
PPC_FUNC_IMPL(__imp__sub_826EE2A8) {
  const uint32_t catalogue = guest::r32(ctx.r3);
  const uint32_t g = guest::r32(ctx.r4);
  int32_t available = 0;
  const int32_t n = walk_listed_rows(ctx, base, g, [&](uint32_t i, uint32_t t, uint32_t j) {
    if (call_routine(ctx, base, sub_826EDF08, {catalogue + 44 * i, g, t, j}) != 0) ++available;
  });
  auto& c = guest::at<SceneCatalogue>(base, catalogue);
  c.count = n;
  c.available = available;
}

// Refreshes the available bytes of catalogue r3 of owner girl r4 over the
// same rows as the build; the other entry fields stay.
PPC_FUNC_IMPL(__imp__sub_826EE3B0) {
  const uint32_t catalogue = guest::r32(ctx.r3);
  const uint32_t g = guest::r32(ctx.r4);
  int32_t available = 0;
  const int32_t n = walk_listed_rows(ctx, base, g, [&](uint32_t i, uint32_t t, uint32_t j) {
    const uint32_t entry = catalogue + 44 * i;
    const uint32_t a = call_routine(ctx, base, sub_826EE060, {entry, g, t, j}) & 0xFF;
    guest::at<SceneEntry>(base, entry).available = static_cast<uint8_t>(a);
    if (a != 0) ++available;
  });
  auto& c = guest::at<SceneCatalogue>(base, catalogue);
  c.count = n;
  c.available = available;
}
