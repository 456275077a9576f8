// CreatureLocation: the scripted-scene-217 test, the camera condition, the
// draw settings and single-prop draws of its special-draw table, and the
// render-queue commands of its two draw methods.
#include "scene/crowd_scenes/creature_location.h"

#include "scene/location_scenes/queue_commands.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/location_scenes/sub_object_draw.h"
#include "scene/location_scenes/variant_lookup.h"
#include "velra_pch.h"

namespace velra::game::location_scenes::creature_location {

bool camera_condition(const uint8_t* base) {
  return guest::load_u8(base, 0x82E54009) == 4 &&
         guest::load_u32(base, guest::load_u32(base, 0x839BC490) + 28484) != 0 &&
         guest::load_u32(base, 0x839BC4BC) == 6;
}

namespace {

constexpr uint16_t kScene217[] = {217};
constexpr EventTestRow kScene217Test{.ids = kScene217, .count = 1};

constexpr uint32_t kDrawSettingLookup = 0x82607230;
constexpr VariantLookupRow kDrawSettingRow{
    .table = kDrawSettings, .count = kDrawSettingCount, .upper_half = true};

constexpr SubObjectDrawRow kHighlightedDraw{.marks = PartMarks::kHighlight,
                                            .lookup = kDrawSettingLookup};
constexpr SubObjectDrawRow kPlainDraw{.marks = PartMarks::kPlain, .lookup = kDrawSettingLookup};
constexpr SubObjectDrawRow kPlacedAtIdentityDraw{.lookup = kDrawSettingLookup,
                                                 .identity_matrix = true};
constexpr SubObjectDrawRow kPlacedDraw{.fixed_variant = 2, .identity_matrix = true};
constexpr SubObjectDrawRow kDefaultDraw{
    .fixed_variant = 1, .identity_matrix = true, .reset_after = false};

// The full-screen pass reads which of the two screen textures to use from
// the word 0x83985EAC.
constexpr uint32_t kScreenTextureInUse = 0x83985EAC;
constexpr uint32_t kMainScreenTexture = 0x83985EA4;
constexpr uint32_t kSecondScreenTexture = 0x83985EA8;
constexpr uint32_t kFullScreenPass = 0x82608088;
constexpr uint32_t kCompositeView = 0x826093C0;
constexpr uint32_t kCompositeViewHere = 0x82609448;

constexpr QueueEntryRow kFullScreenEntry{
    .list = 3, .word = 0, .callback = kFullScreenPass, .then_draw_step = 0};
constexpr QueueEntryRow kCompositeViewEntry{
    .list = 5, .word = 0xFFFFFFFF, .callback = kCompositeView, .then_draw_step = 0};
constexpr QueueEntryRow kCompositeViewHereEntry{.list = 5,
                                                .word = 0xFFFFFFFF,
                                                .callback = kCompositeView,
                                                .then_draw_step = 0,
                                                .local_callback = kCompositeViewHere};

// The texture header is published first, whether the command fits or not.
void queue_full_screen(PPCContext& ctx, uint8_t* base, uint32_t texture_word) {
  guest::store_u32(base, kScreenTextureInUse, guest::load_u32(base, texture_word));
  queue_entry(ctx, base, kFullScreenEntry);
}

}  // namespace
}  // namespace velra::game::location_scenes::creature_location

using namespace velra::game::location_scenes;
using namespace velra::game::location_scenes::creature_location;

// r3 = 1 while scripted scene 217 plays.
PPC_FUNC_IMPL(__imp__sub_8260C4E0) { event_test(ctx, base, kScene217Test); }
// r3 = 1 while the camera condition holds.
PPC_FUNC_IMPL(__imp__sub_82607610) { ctx.r3 = camera_condition(base) ? 1 : 0; }

// Draw settings of a prop from the location's table.
PPC_FUNC_IMPL(__imp__sub_82607230) { variant_lookup(ctx, base, kDrawSettingRow); }
// Special draws: highlighted, plain, at the identity with the draw settings;
// the default draw.
PPC_FUNC_IMPL(__imp__sub_82607380) { sub_object_draw(ctx, base, kHighlightedDraw); }
PPC_FUNC_IMPL(__imp__sub_826073E8) { sub_object_draw(ctx, base, kPlainDraw); }
PPC_FUNC_IMPL(__imp__sub_82607530) { sub_object_draw(ctx, base, kPlacedAtIdentityDraw); }
PPC_FUNC_IMPL(__imp__sub_826072A8) { sub_object_draw(ctx, base, kDefaultDraw); }
// The placed draw: variant 2 at the identity.
PPC_FUNC_IMPL(__imp__sub_82607450) { sub_object_draw(ctx, base, kPlacedDraw); }

// Render-queue commands: the full-screen pass of the main and of the second
// draw, each with its screen texture, and the composite-model view.
PPC_FUNC_IMPL(__imp__sub_82608610) { queue_full_screen(ctx, base, kMainScreenTexture); }
PPC_FUNC_IMPL(__imp__sub_826086F8) { queue_full_screen(ctx, base, kSecondScreenTexture); }
PPC_FUNC_IMPL(__imp__sub_826094D0) { queue_entry(ctx, base, kCompositeViewEntry); }
PPC_FUNC_IMPL(__imp__sub_826095A8) { queue_entry(ctx, base, kCompositeViewHereEntry); }
