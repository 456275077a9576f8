// Background-music state machine: starting the current slot on the system
// music player, stopping and fading it out, following the player's
// notifications, keeping the current-song texts, finishing playlist
// enumerations, and the music voice's level each frame.
//
// States (+6480): 1 ready, 2 waiting for the player to stop before a start,
// 3 and 4 start requested, 5 playing, 6 stop requested, 7 stopped (starts
// again after 10 frames), 8 fading out, 9 started (takes the song texts after
// 10 frames, then 5).
#include "core/engine/music_controller.h"
#include "platform/notify/notify.h"

namespace velra::game::engine {

bool query_player(PPCContext& ctx, uint8_t* base, uint32_t* state) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t word = frame.local(0x50);
  guest::store_u32(base, word, 0);
  ctx.r3 = word;
  sub_82995708(ctx, base);
  *state = guest::load_u32(base, word);
  return guest::r32(ctx.r3) == 0;
}

void take_song_reply(PPCContext& ctx, uint8_t* base, uint32_t address) {
  for (uint32_t i = 0; i < 5; ++i) {
    copy_wide(ctx, base, address + 6064 + 80 * i, address + 8048 + 80 * i, 40);
  }
  auto& c = music(base, address);
  c.song_word0 = guest::load_u32(base, address + 8448);
  c.song_word1 = guest::load_u32(base, address + 8452);
  c.frames_since_texts = 0;
  c.c_outstanding = 0;
}

}  // namespace velra::game::engine

namespace {

using namespace velra::game::engine;

using guest::r32;
uint32_t player_state(PPCContext& ctx, uint8_t* base) {
  uint32_t state = 0;
  query_player(ctx, base, &state);
  return state;
}

uint32_t send_stop(PPCContext& ctx, uint8_t* base, uint32_t block) {
  ctx.r3 = block;
  sub_82994E88(ctx, base);
  return r32(ctx.r3);
}

// Starts slot T's playlist: the created one, or the described one.
uint32_t start_slot(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t block) {
  if (guest::load_u32(base, slot) != 0) {
    ctx.r3 = guest::load_u32(base, slot + 824);
    ctx.r4 = 0;
    ctx.r5 = block;
    sub_82994D20(ctx, base);
  } else {
    ctx.r3 = slot + 4;
    ctx.r4 = block;
    sub_82994DD0(ctx, base);
  }
  return r32(ctx.r3);
}

void final_error(PPCContext& ctx, uint8_t* base, uint32_t block) {
  ctx.r3 = block;
  sub_82781450(ctx, base);
}

// A request on a block has completed when it was never outstanding or the
// block's status is no longer 997 (its final error is then fetched).
bool completed(PPCContext& ctx, uint8_t* base, uint32_t flag_address, uint32_t block) {
  const uint32_t outstanding = guest::load_u32(base, flag_address);
  if (outstanding == 0) return true;
  if (guest::load_u32(base, block) == kPending) return false;
  final_error(ctx, base, block);
  return true;
}

void step(PPCContext& ctx, uint8_t* base, uint32_t address) {
  ctx.r3 = address;
  sub_82744F38(ctx, base);
}

void stop(PPCContext& ctx, uint8_t* base, uint32_t address) {
  ctx.r3 = address;
  sub_827451B8(ctx, base);
}

}  // namespace

// Step: play the current slot now. r3 = controller.
PPC_FUNC_IMPL(__imp__sub_82744F38) {
  const uint32_t address = r32(ctx.r3);
  if (music(base, address).enabled == 0) {
    ctx.r3 = kMusicNotDone;
    return;
  }
  const int32_t s = music(base, address).state;
  if (s == 2 || s == 3 || s == 4 || s == 6 || s == 7 || s == 8) {
    music(base, address).deferred_step = 15;
    ctx.r3 = kMusicNotDone;
    return;
  }
  if (s != 1 && s != 5) {
    ctx.r3 = kMusicNotDone;
    return;
  }
  music(base, address).fade_level = guest::load_f32(base, kMusicL1);
  music(base, address).fade_steps = -1;
  const uint32_t q = player_state(ctx, base);
  if (q == 1 || q == 2) {
    if (send_stop(ctx, base, address + 6532) == kPending) {
      auto& c = music(base, address);
      c.b_outstanding = 1;
      c.state = 2;
      c.frames_in_state = 0;
      ctx.r3 = kMusicNotDone;
      return;
    }
  }
  const uint32_t slot = address + 912 * music(base, address).current_slot;
  if (static_cast<int32_t>(guest::load_u32(base, slot + 908)) > 0) {
    start_slot(ctx, base, slot, 0);
    for (int32_t k = 0; k < static_cast<int32_t>(guest::load_u32(base, slot + 908)); ++k) {
      ctx.r3 = 0;
      sub_82994F30(ctx, base);
    }
    music(base, address).a_outstanding = 0;
    music(base, address).state = 3;
    ctx.r3 = kMusicNotDone;
    return;
  }
  const uint32_t result = start_slot(ctx, base, slot, address + 6500);
  if (result == kPending) {
    music(base, address).state = 3;
    music(base, address).a_outstanding = 1;
  } else if (result == 0) {
    music(base, address).a_outstanding = 0;
    music(base, address).state = 3;
  }
  ctx.r3 = 0;
}

// Fade-out: r3 = controller. Playing music fades over 28 frames; a start in
// progress is stopped. 0x80004005 always.
PPC_FUNC_IMPL(__imp__sub_82745140) {
  const uint32_t address = r32(ctx.r3);
  const int32_t s = music(base, address).state;
  if (s == 5) {
    auto& c = music(base, address);
    c.fade_level = guest::load_f32(base, kMusicL1);
    c.state = 8;
    c.fade_steps = 28;
    c.deferred_step = -1;
  } else if (s == 3 || s == 9) {
    stop(ctx, base, address);
  }
  ctx.r3 = kMusicNotDone;
}

// Stop: r3 = controller. 0 when the stop is done, 0x80004005 when it runs on
// or the state has nothing to stop.
PPC_FUNC_IMPL(__imp__sub_827451B8) {
  const uint32_t address = r32(ctx.r3);
  const int32_t s = music(base, address).state;
  if (s != 5 && s != 3 && s != 8 && s != 9) {
    ctx.r3 = kMusicNotDone;
    return;
  }
  music(base, address).deferred_step = -1;
  const uint32_t result = send_stop(ctx, base, address + 6532);
  music(base, address).state = 6;
  music(base, address).b_outstanding = result == kPending ? 1 : 0;
  ctx.r3 = result == kPending ? kMusicNotDone : 0;
}

// Take the current-song texts: r3 = controller. 0 when taken.
PPC_FUNC_IMPL(__imp__sub_82745260) {
  const uint32_t address = r32(ctx.r3);
  uint32_t q = 0;
  if (!query_player(ctx, base, &q) || q != 1) {
    ctx.r3 = kMusicNotDone;
    return;
  }
  ctx.r3 = address + 7472;
  ctx.r4 = 0;
  sub_829956D8(ctx, base);
  if (r32(ctx.r3) == kPending) {
    music(base, address).c_outstanding = 1;
    ctx.r3 = kMusicNotDone;
    return;
  }
  take_song_reply(ctx, base, address);
  ctx.r3 = 0;
}

// Player option: r3 = controller, r4 = option flag. Sent at once while the
// player is idle, else kept until it becomes idle.
PPC_FUNC_IMPL(__imp__sub_82745430) {
  const uint32_t address = r32(ctx.r3), flag = r32(ctx.r4);
  if (player_state(ctx, base) == 0) {
    ctx.r3 = flag != 0 ? 1 : 0;
    ctx.r4 = 0;
    ctx.r5 = 0;
    ctx.r6 = 0;
    sub_829956F0(ctx, base);
    music(base, address).option_waiting = 0;
  } else {
    music(base, address).option_waiting = 1;
  }
  music(base, address).option = flag;
}

// Per-frame service: r3 = controller.
PPC_FUNC_IMPL(__imp__sub_827449F0) {
  const uint32_t address = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t id_word = frame.local(0x50), parameter_word = frame.local(0x54);
  const uint32_t count_word = frame.local(0x58);

  // 1. Voice level: base level through the game's music scales and the fade.
  {
    const uint32_t o = guest::load_u32(base, kMusicScaleRecordWord);
    const uint32_t s = guest::load_u32(base, kAudioSystemWord);
    float v = music(base, address).base_level * guest::load_f32(base, o + 48);
    v = v * guest::load_f32(base, o + 64);
    v = (v * guest::load_f32(base, o + 16)) * guest::load_f32(base, s + 8);
    v = v * music(base, address).fade_level;
    ctx.r3 = music(base, address).voice;
    ctx.f1 = v;
    sub_82713FF0(ctx, base);
  }

  // 2. Frame counters.
  music(base, address).frames_in_state += 1;
  if (music(base, address).c_outstanding == 0) music(base, address).frames_since_texts += 1;

  // 3. One system notification.
  guest::store_u32(base, id_word, 0);
  guest::store_u32(base, parameter_word, 0);
  ctx.r3 = music(base, address).listener;
  ctx.r4 = 0;
  ctx.r5 = id_word;
  ctx.r6 = parameter_word;
  XNotifyGetNext(ctx, base);
  if (r32(ctx.r3) != 0) {
    const uint32_t q1 = player_state(ctx, base);
    if (guest::load_u32(base, kNotificationLatch) != 0) {
      guest::store_u32(base, kNotificationLatch, 0);
    } else {
      const uint32_t id = guest::load_u32(base, id_word);
      if (id == 0x0A000001) {
        if (q1 == 1 && music(base, address).state == 5) {
          guest::store_u32(base, count_word, 0);
          ctx.r3 = count_word;
          sub_82995718(ctx, base);
          if (guest::load_u32(base, count_word) == 1) music(base, address).state = 3;
        }
        if (q1 == 0 && music(base, address).option_waiting == 1) {
          ctx.r3 = address;
          ctx.r4 = music(base, address).option;
          sub_82745430(ctx, base);
        }
      } else if (id == 0x0A000003) {
        if (q1 == 0 && music(base, address).enabled != 0) {
          music(base, address).state = 1;
          music(base, address).frames_in_state = 0;
          step(ctx, base, address);
        }
        if (q1 == 1 || q1 == 2) send_stop(ctx, base, 0);
      }
    }
  }

  // 4. Completion of outstanding starts and stops, and the timed states.
  {
    const uint32_t q2 = player_state(ctx, base);
    const int32_t s = music(base, address).state;
    bool changed = false;
    if (q2 == 1 && (s == 3 || s == 4)) {
      if (completed(ctx, base, address + 6528, address + 6500)) {
        auto& c = music(base, address);
        c.a_outstanding = 0;
        c.deferred_step = -1;
        c.frames_in_state = 0;
        c.state = 9;
        c.slots[c.current_slot].starts += 1;
        changed = true;
      }
    } else if (q2 == 0 && s == 2) {
      if (completed(ctx, base, address + 6560, address + 6532)) {
        auto& c = music(base, address);
        c.state = 7;
        c.b_outstanding = 0;
        c.frames_in_state = 0;
        changed = true;
      }
    }
    if (!changed) {
      const int32_t now = music(base, address).state;
      const int32_t frames = music(base, address).frames_in_state;
      if (now == 7 && frames > 10) {
        music(base, address).state = 1;
        music(base, address).frames_in_state = 0;
        step(ctx, base, address);
      } else if (now == 9 && frames >= 11) {
        ctx.r3 = address;
        sub_82745260(ctx, base);
        music(base, address).state = 5;
        music(base, address).frames_in_state = 0;
      } else if (q2 == 0 && now == 6) {
        if (completed(ctx, base, address + 6560, address + 6532)) {
          auto& c = music(base, address);
          c.state = 1;
          c.b_outstanding = 0;
          c.frames_in_state = 0;
        }
      }
    }
  }

  // 5. Deferred step.
  {
    const int32_t d = music(base, address).deferred_step;
    if (d > 0) {
      music(base, address).deferred_step = d - 1;
    } else if (d == 0) {
      music(base, address).deferred_step = -1;
      step(ctx, base, address);
    }
  }

  // 6. Current-song request finished.
  if (music(base, address).c_outstanding != 0 &&
      guest::load_u32(base, address + 6564) != kPending) {
    take_song_reply(ctx, base, address);
  }

  // 7. Enumeration: keep the records of the window, one read a frame.
  if (music(base, address).enum_running != 0) {
    guest::store_u32(base, count_word, 0);
    ctx.r3 = address + 6600;
    ctx.r4 = count_word;
    ctx.r5 = 0;
    sub_82781998(ctx, base);
    if (r32(ctx.r3) == 0) {
      const uint32_t a = music(base, address).window_start;
      const uint32_t m = music(base, address).window_length;
      uint32_t j = music(base, address).enum_index;
      auto finish = [&] {
        // An enumeration that ended before the window start found nothing
        // for the window: the count is never below 0.
        const uint32_t found = j >= a ? j - a : 0;
        guest::store_u32(base, music(base, address).enum_count_word, found);
        ctx.r3 = address + 6596;
        sub_82744568(ctx, base);
      };
      if (guest::load_u32(base, count_word) == 0) {
        finish();
      } else {
        const uint32_t dest = music(base, address).enum_destination;
        if (j >= a && j < a + m && dest != 0) {
          ctx.r3 = dest + 820 * (j - a);
          ctx.r4 = address + 6632;
          ctx.r5 = 820;
          sub_829EFE60(ctx, base);
        }
        j += 1;
        music(base, address).enum_index = j;
        if (j >= a + m) {
          finish();
        } else {
          ctx.r3 = music(base, address).enum_handle;
          ctx.r4 = address + 6632;
          ctx.r5 = 820;
          ctx.r6 = 0;
          ctx.r7 = address + 6600;
          sub_82A04470(ctx, base);
          if (r32(ctx.r3) == kPending) {
            music(base, address).enum_running = 1;
          } else {
            ctx.r3 = address + 6596;
            sub_82744568(ctx, base);
          }
        }
      }
    }
  }

  // 8. Fade.
  if (music(base, address).state == 8) {
    const int32_t steps = music(base, address).fade_steps;
    if (steps > 0) {
      music(base, address).fade_level =
          guest::load_f32(base, kMusicFadeStep) * static_cast<float>(steps);
      music(base, address).fade_steps = steps - 1;
    } else if (steps == 0) {
      music(base, address).fade_steps = -1;
      music(base, address).fade_level = guest::load_f32(base, kMusicL0);
      const bool deferred = music(base, address).deferred_step >= 0;
      stop(ctx, base, address);
      if (deferred) music(base, address).deferred_step = 15;
    }
  }
}
