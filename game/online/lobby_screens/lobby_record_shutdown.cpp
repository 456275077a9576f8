// The kana session's close and the exit-time release of its request queue.
#include "online/lobby_screens/kana_input.h"
#include "online/lobby_screens/wide_text.h"
#include "velra_pch.h"

using namespace velra::game::online;
using guest::r32;

// Close: r3 = session. While the kana method is active the engine is closed
// and the session returns to its closed state (+44 = 1, +40 = 3, nothing
// committed, not composing); r3 = the engine's answer, 0 when the method was
// not active.
PPC_FUNC_IMPL(__imp__sub_82556EE8) {
  const uint32_t session = r32(ctx.r3);
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = session;
  sub_82556CB8(ctx, base);
  if (r32(ctx.r3) == 0) return;
  sub_82995AC0(ctx, base);
  const uint32_t answer = r32(ctx.r3);
  auto& s = guest::at<KanaSession>(base, session);
  s.open_mode = 1;
  s.state = kStateNone;
  s.committed_available = 0;
  wide_text_clear(base, session + offsetof(KanaSession, committed));
  s.learning = 0;
  s.ready = 0;
  ctx.r3 = answer;
}

// Exit-time release of the static session's request queue: every node and
// the sentinel are freed, the count and the sentinel word become 0.
PPC_FUNC_IMPL(__imp__sub_825588F0) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = kKanaSession;
  sub_8252C498(ctx, base);
}
