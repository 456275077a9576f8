// The pushing contest's contact step, run once a frame of a bout after the
// platform, contestant and facing steps: where the two contestants stand, the
// reach tests of open attack windows (a landed hit that the outcome table
// counts is flagged and resolved), the separation of overlapping bodies, and
// the ring limit and commit of the frame's displacement into the characters'
// positions. All distances are horizontal: differences are masked to x and z.
#include <cmath>

#include "minigames/pushing_contests/contact_geometry.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::push_contest;
using namespace velra::game::push_contest::contact;

constexpr int32_t kSideStep = 5;  // the body widens with the opponent's facing
constexpr int32_t kSweeping = 2;  // the reach test also sweeps from the last root

constexpr uint32_t kFacingGain = 0x823EC720;
constexpr uint32_t kOverlapGain = 0x8228B9B0;
constexpr uint32_t kMinSeparation = 0x822414CC;
constexpr uint32_t kSplitThreshold = 0x823EB93C;

struct Overlap {
  bool found = false;
  float scaled = 0.0f;
  Vec4 push{};
};

class ContactStep {
 public:
  ContactStep(PPCContext& ctx, uint8_t* base, uint32_t record)
      : ctx_(ctx),
        base_(base),
        record_(record),
        contest_(guest::at<PushContestState>(base, record)) {
    const float unit = image_float(base, kConstOne), zero = image_float(base, kConstZero);
    ground_ = {unit, zero, unit, zero};
  }

  void run() {
    auto& p = contest_.players;
    for (uint32_t i = 0; i < 2; ++i)
      root_[i] = add(vec(p[i].joint_base), joint(base_, i, kJointRoot));
    const Vec4 d = horizontal(sub(root_[0], root_[1]));
    const float heading = velra::crt::math_atan2(ctx_, base_, d[0], d[2]);

    float body[2] = {p[0].body_radius, p[1].body_radius};
    if (p[0].action_state.get() == kSideStep)
      body[0] =
          widened(body[0], flush(facing_radians(base_, character_facing(base_, 1)) + heading));
    if (p[1].action_state.get() == kSideStep)
      body[1] =
          widened(body[1], flush(facing_radians(base_, character_facing(base_, 0)) - heading));

    reach_test(0, body[1]);
    reach_test(1, body[0]);
    if (p[0].landed_hit.get() != 0 || p[1].landed_hit.get() != 0) {
      ctx_.r3 = record_;
      sub_8269CBD0(ctx_, base_);
    }

    const Overlap o0 = overlap(0, body[1]), o1 = overlap(1, body[0]);
    if (o0.found || o1.found) {
      const float unit = image_float(base_, kConstOne), zero = image_float(base_, kConstZero);
      float w0 = o0.found ? unit : zero;
      float w1 = o0.found ? zero : unit;
      if (o0.found && o1.found) {
        const float sum = flush(o0.scaled + o1.scaled);
        w0 = unit;
        w1 = flush(unit - unit);
        if (sum > image_float(base_, kSplitThreshold)) {
          w0 = flush(o0.scaled / sum);
          w1 = flush(unit - w0);
        }
      }
      push(w0, w1, o0.push, o1.push);
      for (uint32_t i = 0; i < 2; ++i) limit_and_commit(i);
    }
    for (uint32_t i = 0; i < 2; ++i) put(p[i].previous_root, root_[i]);
  }

 private:
  Vec4 horizontal(const Vec4& v) const { return mul(v, ground_); }
  float distance(const Vec4& from, const Vec4& to) const {
    return length3(horizontal(sub(to, from)));
  }

  float widened(float radius, float angle) const {
    const float a = wrap_once(base_, angle);
    return flush(radius + flush(std::fabs(a) * image_float(base_, kFacingGain)));
  }

  // Attacker i's reach point against the other's body point; a sweeping
  // attack also tries the reach point of the previous root.
  void reach_test(uint32_t i, float other_body) {
    auto& attacker = contest_.players[i];
    auto& defender = contest_.players[1 - i];
    if (attacker.attack_window.get() == 0) return;
    const float reach = flush(attacker.reach_length + other_body);
    const Vec4 offset = vec(attacker.reach_offset);
    const Vec4 target = add(root_[1 - i], vec(defender.body_offset));
    bool hit = distance(add(root_[i], offset), target) < reach;
    if (!hit && attacker.action_state.get() == kSweeping)
      hit = distance(add(vec(attacker.previous_root), offset), target) < reach;
    if (!hit) return;
    ctx_.r3 = record_;
    ctx_.r4 = i;
    ctx_.r5 = 1;
    sub_8269D550(ctx_, base_);
    if (guest::r32(ctx_.r3) == 0) return;
    defender.was_hit = 1;
    attacker.landed_hit = 1;
  }

  // Contestant i's overlap point against the other's body point: the depth
  // scaled by the overlap gain, and the separation along the difference
  // (unscaled when the points nearly coincide).
  Overlap overlap(uint32_t i, float other_body) const {
    const auto& own = contest_.players[i];
    const auto& other = contest_.players[1 - i];
    const float least = flush(own.overlap_radius + other_body);
    const Vec4 a = add(root_[i], vec(own.overlap_offset));
    const Vec4 b = add(root_[1 - i], vec(other.body_offset));
    const Vec4 d = horizontal(sub(b, a));
    const float length = length3(d);
    const float depth = flush(length - least);
    Overlap out;
    if (!(depth < image_float(base_, kConstZero))) return out;
    out.found = true;
    out.scaled = flush(depth * image_float(base_, kOverlapGain));
    out.push =
        length > image_float(base_, kMinSeparation) ? scale(d, flush(out.scaled / length)) : d;
    return out;
  }

  void push(float w0, float w1, const Vec4& u0, const Vec4& u1) {
    ctx_.r3 = record_;
    ctx_.f1 = w0;
    ctx_.f2 = w1;
    for (int l = 0; l < 4; ++l) {
      guest::v128_set_element(ctx_.v[1], l, u0[l]);
      guest::v128_set_element(ctx_.v[2], l, u1[l]);
    }
    sub_8269D118(ctx_, base_);
  }

  // The ring limit and the commit of contestant i's displacement, except for
  // the contestant who is out and for a move inside its free window, which
  // keeps the displacement for a later frame.
  void limit_and_commit(uint32_t i) {
    auto& p = contest_.players[i];
    if (contest_.out.get() == static_cast<int32_t>(i + 1)) return;
    const uint32_t move = move_entry(p.move_id);
    const int32_t n = motion_frames(base_, i);
    const auto from = static_cast<int32_t>(guest::load_u32(base_, move + kMoveFreeFrom));
    const auto until = static_cast<int32_t>(guest::load_u32(base_, move + kMoveFreeUntil));
    if (from <= n && n < until) return;
    ctx_.r3 = record_;
    ctx_.r4 = i;
    sub_8269D430(ctx_, base_);
    const uint32_t character = character_address(i);
    guest::store_f32(base_, character + kCharacterX,
                     flush(character_x(base_, i) + p.displacement.x));
    guest::store_f32(base_, character + kCharacterZ,
                     flush(character_z(base_, i) + p.displacement.z));
    put(p.displacement, zero_vec(base_));
  }

  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t record_;
  PushContestState& contest_;
  Vec4 ground_;
  Vec4 root_[2];
};

}  // namespace

// Contact step: r3 = the contest record.
PPC_FUNC_IMPL(__imp__sub_8269C4C8) { ContactStep(ctx, base, guest::r32(ctx.r3)).run(); }
