// Release of a whole voice list.
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

// Releases every voice of the SoundList r3 (each node's next is read before
// the node is released with the list's heap word) and leaves the list empty
// with count 0.
PPC_FUNC_IMPL(__imp__sub_82668178) {
  const uint32_t list = r32(ctx.r3);
  guest::Frame frame(ctx, base, 112);
  for_each_node(base, list, [&](uint32_t voice) {
    ctx.r3 = list + offsetof(SoundList, heap);
    ctx.r4 = voice;
    sub_826681F8(ctx, base);
    return true;
  });
  make_list_empty(guest::at<SoundList>(base, list), list);
}
