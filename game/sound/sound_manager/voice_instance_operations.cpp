// Collection of the sound entries a voice's instances play, for the control
// entry's collect operation.
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kEveryCategory = 12;

}  // namespace

// Collect entries: r3 = SoundVoice, r4 = u32 array, r5 = its capacity, r6 =
// category (12 = every one), r7 = address of the array's count. The sound id
// of each instance's entry of that category that is not yet among the first
// count ids is appended; nothing is written once the count reaches the
// capacity.
PPC_FUNC_IMPL(__imp__sub_82662B60) {
  const uint32_t voice = r32(ctx.r3), array = r32(ctx.r4), capacity = r32(ctx.r5);
  const uint32_t category = r32(ctx.r6), count_word = r32(ctx.r7);
  if (guest::load_u32(base, count_word) >= capacity) return;
  for_each_node(base, voice + offsetof(SoundVoice, instances), [&](uint32_t instance) {
    const auto& entry = guest::at<SoundEntry>(base, guest::at<SoundInstance>(base, instance).entry);
    if (category != kEveryCategory && entry.category != category) return true;
    const uint32_t id = entry.sound_id;
    const uint32_t count = guest::load_u32(base, count_word);
    for (uint32_t k = 0; k < count; ++k) {
      if (guest::load_u32(base, array + 4 * k) == id) return true;
    }
    guest::store_u32(base, array + 4 * count, id);
    guest::store_u32(base, count_word, count + 1);
    return count + 1 < capacity;
  });
}
