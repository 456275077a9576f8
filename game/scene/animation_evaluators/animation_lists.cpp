// Animation lists (runs of 200-byte instance matrix lists) walked item by
// item, and animation state sets that switch the reference words of a scene
// object's model data by state.
#include "scene/animation_evaluators/animation_managers.h"

namespace velra::game::animation_evaluators {
namespace {

// What a list walk does with each item: call its method at `method` (r4 the
// caller's r4 when `passes_r4`), or hand it to the triple-buffered set-up
// with the caller's r4 and r5.
struct ListWalk {
  uint32_t method;
  bool passes_r4;
  bool upload;
};
constexpr ListWalk kPhaseDispatch{12, false, false};
constexpr ListWalk kItemHandOff{20, true, false};
constexpr ListWalk kUploadSetUp{0, false, true};

// Walks the list in r3 up to its current count: the count and the first
// item are read again after every item, so a call that changes them is seen
// at once.
void walk_list(PPCContext& ctx, uint8_t* base, const ListWalk& walk) {
  const uint32_t list = guest::r32(ctx.r3);
  const uint64_t r4 = ctx.r4, r5 = ctx.r5;
  const auto& l = guest::at<AnimationList>(base, list);
  if (l.count == 0) return;
  for (uint32_t i = 0;; ++i) {
    const uint32_t item = l.first + kAnimationListItemSize * i;
    if (walk.upload) {
      ctx.r3 = item;
      ctx.r4 = r4;
      ctx.r5 = r5;
      ctx.r6 = ctx.r7 = ctx.r8 = 0;
      sub_825AC358(ctx, base);
    } else {
      if (walk.passes_r4) ctx.r4 = r4;
      guest::call_virtual(ctx, base, item, walk.method / 4);
    }
    if (i + 1 >= l.count) break;
  }
}

// Offsets of the model format walked by the reference rewrite.
constexpr uint32_t kOwnerModel = 40;      // owner word: the model handle
constexpr uint32_t kFirstDirectory = 36;  // ModelData: offset of its first PartDirectory
constexpr uint32_t kDirectoryCount = 32;  // PartDirectory: part count
constexpr uint32_t kDirectoryParts = 44;  // PartDirectory: part entry addresses
constexpr uint32_t kPartElementCount = 20;
constexpr uint32_t kPartElements = 32;
constexpr uint32_t kElementRecordCount = 24;
constexpr uint32_t kElementRecordOffset = 28;  // from the element record; 0 none
constexpr uint32_t kRecordReference = 12;      // in each 64-byte record
constexpr guest::Global<be<uint32_t>> kSharedModel{0x839850C4};

// Rewrites every reference `from` into `to` in the 64-byte records of every
// element of every part of the model behind handle `handle`.
void replace_in_model(uint8_t* base, uint32_t handle, uint32_t from, uint32_t to) {
  for (uint32_t p = 0;; ++p) {
    const uint32_t data = guest::load_u32(base, guest::load_u32(base, handle));
    const uint32_t directory = data + guest::load_u32(base, data + kFirstDirectory);
    if (p >= guest::load_u32(base, directory + kDirectoryCount)) break;
    const uint32_t part =
        guest::load_u32(base, guest::load_u32(base, directory + kDirectoryParts) + 4 * p);
    for (uint32_t k = 0; k < guest::load_u32(base, part + kPartElementCount); ++k) {
      const uint32_t element =
          guest::load_u32(base, guest::load_u32(base, part + kPartElements) + 4 * k);
      for (uint32_t r = 0; r < guest::load_u32(base, element + kElementRecordCount); ++r) {
        const uint32_t offset = guest::load_u32(base, element + kElementRecordOffset);
        if (offset == 0) continue;
        const uint32_t word = element + offset + 64 * r + kRecordReference;
        if (guest::load_u32(base, word) == from) guest::store_u32(base, word, to);
      }
    }
  }
}

uint32_t state_reference(const uint8_t* base, uint32_t entry, uint32_t state) {
  return state < 4 ? guest::load_u32(base, entry + 4 * state) : 0;
}

}  // namespace
}  // namespace velra::game::animation_evaluators

using namespace velra::game::animation_evaluators;

// Phase dispatch: method +12 of every item of the AnimationList r3, with
// nothing but r3 set.
PPC_FUNC_IMPL(__imp__sub_825ACE88) { walk_list(ctx, base, kPhaseDispatch); }

// Method +20 of every item of the AnimationList r3, r4 handed to each.
PPC_FUNC_IMPL(__imp__sub_825ACEE0) { walk_list(ctx, base, kItemHandOff); }

// The triple-buffered list set-up for every item of the AnimationList r3,
// with the caller's r4 and r5 and r6 = r7 = r8 = 0.
PPC_FUNC_IMPL(__imp__sub_825ACE20) { walk_list(ctx, base, kUploadSetUp); }

// Switches the AnimationStateSet r3 to state r4: every entry whose references
// for the old and the new state are both set and differ has its old
// reference replaced by the new one in the model data; then the new state is
// stored. Switching to the current state does nothing.
PPC_FUNC_IMPL(__imp__sub_825ACF40) {
  const uint32_t set_at = guest::r32(ctx.r3), next = guest::r32(ctx.r4);
  auto& set = guest::at<AnimationStateSet>(base, set_at);
  if (next == set.state) return;
  for (uint32_t e = 0; e < set.entry_count; ++e) {
    const uint32_t entry = set.entries + 16 * e;
    const uint32_t from = state_reference(base, entry, set.state);
    const uint32_t to = state_reference(base, entry, next);
    if (from != 0 && to != 0 && from != to) {
      ctx.r3 = set_at;
      ctx.r4 = from;
      ctx.r5 = to;
      sub_825AD060(ctx, base);
    }
  }
  set.state = next;
}

// Replaces reference r4 by r5 in every 64-byte record of the owner's model
// (owner = word +0 of the set r3) and then of the location's shared model
// data block.
PPC_FUNC_IMPL(__imp__sub_825AD060) {
  const uint32_t owner = guest::load_u32(base, guest::r32(ctx.r3));
  const uint32_t from = guest::r32(ctx.r4), to = guest::r32(ctx.r5);
  replace_in_model(base, guest::load_u32(base, owner + kOwnerModel), from, to);
  replace_in_model(base, kSharedModel(base), from, to);
}
