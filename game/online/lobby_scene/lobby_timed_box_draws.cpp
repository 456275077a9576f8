// The message boxes that timed lobby flow steps draw: a caption and the
// legend of A, at an opacity that follows the step's timer (fading in, fully
// shown, fading out). The drawer bounds the opacity; nothing but the shared
// text buffer is written.
#include "online/lobby_scene/lobby_flow.h"
#include "online/lobby_scene/lobby_legends.h"
#include "velra_pch.h"

using namespace velra::game::online;

namespace {

constexpr uint32_t kOpacityRate = 0x82064494;  // f32: opacity per unit of the step's timer
constexpr uint32_t kContinueText = 755;        // the label of A

enum class Opacity { fading_in, shown, fading_out };

struct TimedBox {
  uint32_t caption;
  Opacity opacity;
};

// Draws the box of the step r3.
void draw_timed_box(PPCContext& ctx, uint8_t* base, const TimedBox& box) {
  const uint32_t step = guest::r32(ctx.r3);
  static constexpr LegendButton kContinue[] = {{kButtonA, kContinueText}};
  format_legend(ctx, base, kLegendOneFormat, kContinue);
  const float full = guest::load_f32(base, kFlowFull);
  float opacity = full;
  if (box.opacity != Opacity::shown) {
    const float timer = guest::load_f32(base, step + kStepTimer);
    const float rate = guest::load_f32(base, kOpacityRate);
    // The fused form rounds its exact result to double, then to single.
    opacity =
        box.opacity == Opacity::fading_in
            ? timer * rate
            : static_cast<float>(guest::fma(-static_cast<double>(timer), static_cast<double>(rate),
                                            static_cast<double>(full)));
  }
  ctx.r4 = legend_text(base, box.caption);
  ctx.r5 = kLegendBuffer;
  ctx.r6 = 0;
  ctx.f1 = opacity;
  sub_8257FA10(ctx, base);
}

constexpr TimedBox kFirstIn{1363, Opacity::fading_in}, kFirstShown{1363, Opacity::shown},
    kFirstOut{1363, Opacity::fading_out};
constexpr TimedBox kSecondIn{1364, Opacity::fading_in}, kSecondShown{1364, Opacity::shown},
    kSecondOut{1364, Opacity::fading_out};

}  // namespace

// Draw of a timed step (r3) with caption 1363, fading in: timer x rate.
PPC_FUNC_IMPL(__imp__sub_825879B0) { draw_timed_box(ctx, base, kFirstIn); }
// Caption 1363, fully shown; the timer is not read.
PPC_FUNC_IMPL(__imp__sub_82587A58) { draw_timed_box(ctx, base, kFirstShown); }
// Caption 1363, fading out: full - timer x rate, fused.
PPC_FUNC_IMPL(__imp__sub_82587B80) { draw_timed_box(ctx, base, kFirstOut); }
// Caption 1364, fading in.
PPC_FUNC_IMPL(__imp__sub_82587C30) { draw_timed_box(ctx, base, kSecondIn); }
// Caption 1364, fully shown.
PPC_FUNC_IMPL(__imp__sub_82587DB8) { draw_timed_box(ctx, base, kSecondShown); }
// Caption 1364, fading out.
PPC_FUNC_IMPL(__imp__sub_82587E88) { draw_timed_box(ctx, base, kSecondOut); }
