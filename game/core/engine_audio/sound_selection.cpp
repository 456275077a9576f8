// Selection of cue instances and wave slots by handle, request word, group
// and limit, and the locked requests built on the instance selection: stop,
// stop by bank, fade out, set level, set a cue variable, replace the distance
// curves, count, and the highest instance limit of a group.
#include <algorithm>

#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/sound_instance.h"
#include "ppc/records/section_lock.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::audio;

using guest::r32;
using guest::SectionLock;

// The fields a selection mode compares: request word, key, limit, kind.
struct Selectable {
  uint32_t handle, word, key;
  int32_t limit;
  uint32_t bank_group, kind;
  bool has_bank_group;
};

bool selected(const Selectable& s, uint32_t mode, uint32_t k1, uint32_t k2) {
  switch (mode) {
    case 2: return true;
    case 3: return s.handle == k1;
    case 4: return s.word == k1;
    case 5: return k1 <= s.word && s.word <= k2;
    case 6: return s.word < k1 || s.word > k2;
    case 7: return s.key == k1;
    case 8: return s.word == k1 && s.key == k2;
    case 9: return s.key == k1 && s.limit > 0;
    case 10: return s.key == k1 && s.limit != 0 && s.limit <= static_cast<int32_t>(k2);
    case 11: return s.key == k1 && s.limit != 0 && s.limit < static_cast<int32_t>(k2);
    case 12: return s.has_bank_group && s.bank_group == k1;
    case 14: return s.has_bank_group && s.bank_group == k1 && s.key == k2;
    case 15: return s.kind == k1;
    case 16: return s.kind != k1;
    default: return false;
  }
}

// Selects into a cleared 256-entry list on the frame; returns its address.
uint32_t select_instances(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t selection,
                          uint32_t k1, uint32_t k2, uint32_t mode) {
  for (uint32_t k = 0; k < kSelectionCapacity; ++k) guest::store_u32(base, selection + 4 * k, 0);
  ctx.r3 = list;
  ctx.r4 = k1;
  ctx.r5 = k2;
  ctx.r6 = selection;
  ctx.r7 = mode;
  sub_82752290(ctx, base);
  return selection;
}

// Calls fn for each selected instance up to the first empty entry.
template <typename Fn>
void for_selected(uint8_t* base, uint32_t selection, Fn fn) {
  for (uint32_t k = 0; k < kSelectionCapacity; ++k) {
    const uint32_t instance = guest::load_u32(base, selection + 4 * k);
    if (instance == 0) break;
    fn(instance);
  }
}

// The instance keeps the last position and orientation of its live sources.
void detach_sources(uint8_t* base, SoundInstance& i) {
  if (const uint32_t source = i.position_source; source != 0) {
    for (int k = 0; k < 4; ++k) i.position[k] = guest::load_f32(base, (source & ~15u) + 4 * k);
    i.position_source = 0u;
  }
  if (const uint32_t source = i.orientation_source; source != 0) {
    for (int k = 0; k < 4; ++k) i.orientation[k] = guest::load_f32(base, (source & ~15u) + 4 * k);
    i.orientation_source = 0u;
  }
}

constexpr uint32_t kSelectionFrame = 96 + 4 * kSelectionCapacity;

}  // namespace

// Instance scan: r4 k1, r5 k2, r6 the 256-entry list, r7 mode. Appends the
// selected instances oldest first; r3 = 0 when any was selected, else
// 0x80004005.
PPC_FUNC_IMPL(__imp__sub_82752290) {
  const uint32_t list = r32(ctx.r3);
  const uint32_t k1 = r32(ctx.r4), k2 = r32(ctx.r5), out = r32(ctx.r6), mode = r32(ctx.r7);
  guest::Frame frame(ctx, base, 128);
  const uint32_t count_word = frame.local(80), result_word = frame.local(84);
  guest::store_u32(base, count_word, 0);
  guest::store_u32(base, result_word, kNotReady);
  {
    SectionLock locked(ctx, base, list + offsetof(SoundInstanceList, lock));
    const uint32_t sentinel = guest::at<SoundInstanceList>(base, list).sentinel;
    for (uint32_t at = guest::at<SoundInstance>(base, sentinel).next; at != 0;
         at = guest::at<SoundInstance>(base, at).next) {
      const auto& i = guest::at<SoundInstance>(base, at);
      const Selectable s{i.handle, i.request_word, i.group_key, i.limit, 0, i.source_kind, false};
      if (mode - 2 > 14 || !selected(s, mode, k1, k2)) continue;
      ctx.r3 = list;
      ctx.r4 = at;
      ctx.r5 = out;
      ctx.r6 = count_word;
      ctx.r7 = result_word;
      sub_82752478(ctx, base);
    }
  }
  ctx.r3 = guest::load_u32(base, result_word);
}

// Append: r4 instance, r5 list, r6 count word, r7 result word. Below 256
// entries the instance is stored and the result becomes 0.
PPC_FUNC_IMPL(__imp__sub_82752478) {
  const uint32_t list = r32(ctx.r3);
  const uint32_t instance = r32(ctx.r4), out = r32(ctx.r5), count_word = r32(ctx.r6),
                 result_word = r32(ctx.r7);
  guest::Frame frame(ctx, base, 96);
  SectionLock locked(ctx, base, list + offsetof(SoundInstanceList, lock));
  const auto count = static_cast<int32_t>(guest::load_u32(base, count_word));
  if (count < static_cast<int32_t>(kSelectionCapacity)) {
    guest::store_u32(base, out + 4 * static_cast<uint32_t>(count), instance);
    guest::store_u32(base, result_word, 0);
    guest::store_u32(base, count_word, static_cast<uint32_t>(count + 1));
  }
}

// Slot scan: r3 the wave slot pool, r4 k1, r5 k2, r6 the 8-entry list, r7
// mode. Only active slots count. The caller holds the pool lock.
PPC_FUNC_IMPL(__imp__sub_82750EC8) {
  const uint32_t pool = r32(ctx.r3);
  const uint32_t k1 = r32(ctx.r4), k2 = r32(ctx.r5), out = r32(ctx.r6), mode = r32(ctx.r7);
  uint32_t result = kNotReady, count = 0;
  for (uint32_t slot = 0; slot < 8; ++slot) {
    const uint32_t at = pool + 16 + 1712 * slot;
    if (guest::load_u32(base, at + 16) != 1) continue;
    const Selectable s{guest::load_u32(base, at + 1684),
                       guest::load_u32(base, at + 32),
                       guest::load_u32(base, at + 36),
                       static_cast<int32_t>(guest::load_u32(base, at + 528)),
                       guest::load_u32(base, at + 1672),
                       guest::load_u32(base, at + 1688),
                       true};
    if (!selected(s, mode, k1, k2) || count >= 8) continue;
    guest::store_u32(base, out + 4 * count, at);
    ++count;
    result = 0;
  }
  ctx.r3 = result;
}

// Stop selected: r4 k1, r5 k2, r6 mode. Playing instances move to stopping;
// every selected one gets the rest level at once, its sources detached.
PPC_FUNC_IMPL(__imp__sub_827524D8) {
  const uint32_t list = r32(ctx.r3);
  const uint32_t k1 = r32(ctx.r4), k2 = r32(ctx.r5), mode = r32(ctx.r6);
  guest::Frame frame(ctx, base, kSelectionFrame);
  SectionLock locked(ctx, base, list + offsetof(SoundInstanceList, lock));
  const uint32_t selection = select_instances(ctx, base, list, frame.local(96), k1, k2, mode);
  const float rest = guest::load_f32(base, kLevelRest);
  for_selected(base, selection, [&](uint32_t at) {
    auto& i = guest::at<SoundInstance>(base, at);
    detach_sources(base, i);
    if (i.state == kInstancePlaying) i.state = kInstanceStopping;
    i.target_level = rest;
    i.level = rest;
  });
}

// Stop by bank: r4 wave bank or 0, r5 sound bank or 0 (both 0 match nothing).
PPC_FUNC_IMPL(__imp__sub_82752628) {
  const uint32_t list = r32(ctx.r3);
  const uint32_t wave_bank = r32(ctx.r4), sound_bank = r32(ctx.r5);
  guest::Frame frame(ctx, base, 112);
  SectionLock locked(ctx, base, list + offsetof(SoundInstanceList, lock));
  const float rest = guest::load_f32(base, kLevelRest);
  const uint32_t sentinel = guest::at<SoundInstanceList>(base, list).sentinel;
  for (uint32_t at = guest::at<SoundInstance>(base, sentinel).next; at != 0;
       at = guest::at<SoundInstance>(base, at).next) {
    auto& i = guest::at<SoundInstance>(base, at);
    const bool match =
        wave_bank != 0 ? i.wave_bank == wave_bank && (sound_bank == 0 || i.sound_bank == sound_bank)
                       : sound_bank != 0 && i.sound_bank == sound_bank;
    if (!match) continue;
    detach_sources(base, i);
    if (i.state == kInstancePlaying) {
      i.state = kInstanceStopping;
    } else {
      i.fade_frames = 5u;
      i.stop_when_faded = 1u;
    }
    i.target_level = rest;
    i.level = rest;
  }
}

// Fade out selected: r4 k1, r6 mode, r7 fade frames (k2 = 1). A playing
// instance fades to rest over the frames and then stops; any other goes to
// rest at once with a 5-frame fade armed.
PPC_FUNC_IMPL(__imp__sub_827527A8) {
  const uint32_t list = r32(ctx.r3);
  const uint32_t k1 = r32(ctx.r4), mode = r32(ctx.r6), frames = r32(ctx.r7);
  guest::Frame frame(ctx, base, kSelectionFrame);
  SectionLock locked(ctx, base, list + offsetof(SoundInstanceList, lock));
  const uint32_t selection = select_instances(ctx, base, list, frame.local(96), k1, 1, mode);
  const float rest = guest::load_f32(base, kLevelRest);
  for_selected(base, selection, [&](uint32_t at) {
    auto& i = guest::at<SoundInstance>(base, at);
    if (i.state == kInstancePlaying) {
      i.fade_frames = frames;
    } else {
      detach_sources(base, i);
      i.level = rest;
      i.fade_frames = 5u;
    }
    i.stop_when_faded = 1u;
    i.target_level = rest;
  });
}

// Set level by handle: r4 handle, f1 target level, r8 fade frames.
PPC_FUNC_IMPL(__imp__sub_827528B8) {
  const uint32_t list = r32(ctx.r3);
  const uint32_t handle = r32(ctx.r4), frames = r32(ctx.r8);
  const auto target = static_cast<float>(ctx.f1);
  guest::Frame frame(ctx, base, kSelectionFrame);
  SectionLock locked(ctx, base, list + offsetof(SoundInstanceList, lock));
  const uint32_t selection = select_instances(ctx, base, list, frame.local(96), handle, 1, 3);
  for_selected(base, selection, [&](uint32_t at) {
    auto& i = guest::at<SoundInstance>(base, at);
    i.target_level = target;
    i.fade_frames = frames;
  });
}

// Set a cue variable on a group: r4 group key, r7 the variable's name, f1 the
// value. Cues without such a variable are left alone.
PPC_FUNC_IMPL(__imp__sub_827529E8) {
  const uint32_t list = r32(ctx.r3);
  const uint32_t group = r32(ctx.r4), name = r32(ctx.r7);
  const double value = ctx.f1;
  guest::Frame frame(ctx, base, kSelectionFrame);
  SectionLock locked(ctx, base, list + offsetof(SoundInstanceList, lock));
  const uint32_t selection = select_instances(ctx, base, list, frame.local(96), group, 1, 7);
  for_selected(base, selection, [&](uint32_t at) {
    const uint32_t cue = guest::at<SoundInstance>(base, at).cue;
    const uint32_t table = guest::load_u32(base, cue);
    ctx.r3 = cue;
    ctx.r4 = name;
    guest::call_table_slot(ctx, base, table, 9);
    const uint32_t index = r32(ctx.r3) & 0xFFFF;
    if (index == 0xFFFF) return;
    ctx.r3 = cue;
    ctx.r4 = index;
    ctx.f1 = value;
    guest::call_table_slot(ctx, base, table, 10);
  });
}

// Set distance curves by handle: r4 handle, r7 80 floats, f1 distance scale.
PPC_FUNC_IMPL(__imp__sub_82752AC0) {
  const uint32_t list = r32(ctx.r3);
  const uint32_t handle = r32(ctx.r4), points = r32(ctx.r7);
  const auto scale = static_cast<float>(ctx.f1);
  guest::Frame frame(ctx, base, kSelectionFrame);
  SectionLock locked(ctx, base, list + offsetof(SoundInstanceList, lock));
  const uint32_t selection = select_instances(ctx, base, list, frame.local(96), handle, 1, 3);
  for_selected(base, selection, [&](uint32_t at) {
    auto& i = guest::at<SoundInstance>(base, at);
    for (uint32_t k = 0; k < 80; ++k)
      i.params.curve_points[k / 16][k % 16] = guest::load_f32(base, points + 4 * k);
    i.params.distance_scale = scale;
  });
}

// Count by handle: r4 handle; r3 = the number of instances with it.
PPC_FUNC_IMPL(__imp__sub_82752C10) {
  const uint32_t list = r32(ctx.r3);
  const uint32_t handle = r32(ctx.r4);
  guest::Frame frame(ctx, base, kSelectionFrame);
  uint32_t count = 0;
  {
    SectionLock locked(ctx, base, list + offsetof(SoundInstanceList, lock));
    const uint32_t selection = select_instances(ctx, base, list, frame.local(96), handle, 1, 3);
    for_selected(base, selection, [&](uint32_t) { ++count; });
  }
  ctx.r3 = count;
}

// Highest instance limit of a group: r4 group key; r3 = the largest limit
// above 0, else 0.
PPC_FUNC_IMPL(__imp__sub_82752D10) {
  const uint32_t list = r32(ctx.r3);
  const uint32_t group = r32(ctx.r4);
  guest::Frame frame(ctx, base, kSelectionFrame);
  int32_t highest = 0;
  {
    SectionLock locked(ctx, base, list + offsetof(SoundInstanceList, lock));
    const uint32_t selection = select_instances(ctx, base, list, frame.local(96), group, 1, 7);
    for_selected(base, selection, [&](uint32_t at) {
      highest = std::max(highest, guest::at<SoundInstance>(base, at).limit.get());
    });
  }
  ctx.r3 = guest::sign_extend(highest);
}
