// The small element hooks of the 141-element line-object scene that its
// element pass runs through its hook table: the table-parameter draw, the
// command-list model draws (plain, and highlighted), the two predicates, and
// the forwarder to the scene's ambient sound start.
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/location_scenes/sub_object_draw.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

constexpr uint32_t kLineObjectDrawParameters = 0x826206B0;  // kind and word by element id
constexpr uint32_t kLineObjectNodeClass = 0x823C1564;

constexpr SubObjectDrawRow kLineObjectTableDraw{.lookup = kLineObjectDrawParameters,
                                                .reset_after = false};
constexpr SubObjectDrawRow kLineObjectModelDraw{.fixed_variant = 1,
                                                .command_descriptor = kLineObjectNodeClass};
constexpr SubObjectDrawRow kLineObjectPlainModelDraw{.marks = PartMarks::kPlain,
                                                     .lookup = kLineObjectDrawParameters,
                                                     .command_descriptor = kLineObjectNodeClass};

constexpr SubObjectDrawRow kLineObjectHighlightedModelDraw{
    .marks = PartMarks::kHighlight,
    .lookup = kLineObjectDrawParameters,
    .command_descriptor = kLineObjectNodeClass};

// A cut plays, the mode byte plays the scene as one, or the game state's
// flag byte is set.
constexpr EventTestRow kLineObjectCutOrFlag{
    .ids = nullptr, .count = 0, .game_mode_plays = true, .any_id = true, .flag_byte = 0x833B8DE8};

constexpr ThunkRow kLineObjectSoundStart{0x826260B8};

// Sequences during which the predicate holds.
constexpr uint16_t kLineObjectHookSequences[] = {70, 81, 198};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Element hook: r3 = the element; its draw kind and word from the scene's
// draw-parameter table, then the simple draw. The element keeps the table's
// values.
PPC_FUNC_IMPL(__imp__sub_82620728) { sub_object_draw(ctx, base, kLineObjectTableDraw); }

// Element hook: r3 = the element; drawn as a model with draw kind 1 through a
// command list of its own closed by one setup node, then left at kind 0 and
// word 0.
PPC_FUNC_IMPL(__imp__sub_82620760) { sub_object_draw(ctx, base, kLineObjectModelDraw); }

// Element hook: r3 = the element; flag bit 0 and every part mark of its
// model cleared, the table's draw parameters, then the same model draw as
// sub_82620760, left at kind 0 and word 0.
PPC_FUNC_IMPL(__imp__sub_82620818) { sub_object_draw(ctx, base, kLineObjectPlainModelDraw); }

// Element hook: r3 = the element; flag bit 0 set and every part of its model
// marked, the table's draw parameters, then the same model draw, left at
// kind 0 and word 0. The flag and the marks stay for the plain draw to clear.
PPC_FUNC_IMPL(__imp__sub_826208E8) { sub_object_draw(ctx, base, kLineObjectHighlightedModelDraw); }

// Hook test, no arguments: r3 = 1 while a cut plays (or the mode byte is 2)
// or the game state's flag byte 0x833B8DE8 is set, else 0.
PPC_FUNC_IMPL(__imp__sub_826209F8) { event_test(ctx, base, kLineObjectCutOrFlag); }

// Hook test, no arguments: r3 = 1 while a numbered scene sequence runs
// (state byte 1) and it is sequence 70, 81 or 198; else 0.
PPC_FUNC_IMPL(__imp__sub_826209B8) {
  const auto& sequence = guest::at<EventRecord>(base, kEventRecord);
  bool holds = false;
  if (sequence.active == 1) {
    for (const uint16_t number : kLineObjectHookSequences) holds |= sequence.id == number;
  }
  ctx.r3 = holds ? 1 : 0;
}

// The scene's ambient sound start, reached through its method slot.
PPC_FUNC_IMPL(__imp__sub_826206A8) { thunk_method(ctx, base, kLineObjectSoundStart); }
