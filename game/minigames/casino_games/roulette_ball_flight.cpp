// The roulette ball's flight step: one frame of the full simulation, cut into
// sub-steps at the moments something happens (a ring boundary crossed, a
// deflector wedge left, a surface touched). A touch reflects the velocity
// with a restitution factor; while the ball rests on a surface, friction,
// rolling spin and the surface's own turning (the pockets turn with the
// wheel) shape its accelerations. After the frame the ball is pushed out of
// any surface it still penetrates, held in its pocket once caught, and the
// rolling, clack and pocket sounds are managed.
//
// The airborne and contact frame counters (0x83DC88B8, 0x83DC88B9) persist
// across frames and spins.
#include <cmath>
#include <cstdint>
#include <utility>

#include "minigames/casino_games/event_voice_stops.h"
#include "minigames/casino_games/roulette_ball.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games::ball_sim;
using guest::load_f32;
using guest::load_u8;
using guest::store_f32;

constexpr uint32_t kAirborneFrames = 0x83DC88B8;
constexpr uint32_t kContactFrames = 0x83DC88B9;

constexpr uint32_t kTrackRestitution = 0x823EC700;
constexpr uint32_t kDeflectorRestitution = 0x823EC6F0;
constexpr uint32_t kNormalGravity = 0x823EC6F4;
constexpr uint32_t kSpinGain = 0x823EC6F8;
constexpr uint32_t kFreeFall = 0x823EC6FC;
constexpr uint32_t kAngularCoupling = 0x821CB124;
constexpr uint32_t kFriction = 0x821CB0B8;
constexpr uint32_t kSecondCoupling = 0x821CE4A4;
constexpr uint32_t kFloorSnap = 0x823EC6E8;  // f64
constexpr uint32_t kSlotAngle = 0x823EC6E0;
constexpr uint32_t kPocketPull = 0x823EC6DC;

// The table's presentation word: 7 once the ball has dropped into a pocket.
constexpr uint32_t kTablePresentation = 0x83A763CC;
constexpr uint32_t kTablePresentationFlag = 0x83A763D4;
constexpr uint32_t kBallDropped = 7;

constexpr uint32_t kSoundManagerWord = 0x83986698;
constexpr uint32_t kCurrentMatrix = 0x834C1230;
constexpr uint32_t kIdentity = 0x82B77110;

constexpr unsigned kMostSubSteps = 250;
constexpr unsigned kMostPushRounds = 255;
// The pocket window's reflections shrink the offset's excess by the window's
// width each pass; an empty or inverted window would never end, so the
// passes are bounded.
constexpr unsigned kMostWindowPasses = 255;
constexpr uint8_t kRollingAfterAirborne = 7, kRollingAfterContact = 4, kQuietAfterAirborne = 3;
constexpr uint8_t kTurningZoneByte = 5;

// Stack locals of the step's guest frame.
constexpr uint32_t kFrameSize = 0x100;
constexpr uint32_t kLo = 0x50, kHi = 0x51, kNearest = 0x52;
constexpr uint32_t kP3 = 0x60, kV3 = 0x70, kP2 = 0x80, kV2 = 0x88, kQ = 0x90, kN = 0xA0,
                   kAxis = 0xB0;

struct Vec3 {
  float x, y, z;
};
Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(const Vec3& a, float k) { return {a.x * k, a.y * k, a.z * k}; }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float length(const Vec3& v) { return std::sqrt(dot(v, v)); }
Vec3 load3(const uint8_t* base, uint32_t a) {
  return {load_f32(base, a), load_f32(base, a + 4), load_f32(base, a + 8)};
}
void store3(uint8_t* base, uint32_t a, const Vec3& v) {
  store_f32(base, a, v.x);
  store_f32(base, a + 4, v.y);
  store_f32(base, a + 8, v.z);
}

uint32_t sector_record(uint32_t sector) {
  return cg::kDeflectorSectors + cg::kDeflectorSectorSize * sector;
}

// Feature ids: 0 and 1 are the zone's track features, 4s + j + 2 face j of
// deflector sector s (8 bits, as the step keeps them).
uint8_t face_id(uint32_t sector, uint32_t face) {
  return static_cast<uint8_t>(4 * sector + face + 2);
}

struct Face {
  uint32_t apex, b, c;
};
Face face_of(uint8_t id) {
  const uint32_t sector = static_cast<uint32_t>(id - 2) >> 2, j = static_cast<uint32_t>(id - 2) & 3;
  const uint32_t d = sector_record(sector);
  return {d + cg::kFaceApex, d + 16 * j, d + 16 * ((j + 1) & 3)};
}

class FlightStep {
 public:
  FlightStep(PPCContext& ctx, uint8_t* base)
      : ctx_(ctx), base_(base), ball_(cg::roulette_ball(base)), frame_(ctx, base, kFrameSize) {
    zero_ = load_f32(base, cg::kZero);
    unit_ = load_f32(base, cg::kUnitStep);
    no_contact_ = load_f32(base, cg::kNoContact);
    gravity_ = load_f32(base, kNormalGravity);
    friction_ = load_f32(base, kFriction);
    coupling2_ = load_f32(base, kSecondCoupling);
  }

  uint32_t run();

 private:
  uint32_t local(uint32_t offset) const { return frame_.local(offset); }
  float radius(int ring) const { return load_f32(base_, cg::kRingRadii + 4 * ring); }

  void bracket() {
    ctx_.r4 = local(kLo);
    ctx_.r5 = local(kHi);
    sub_82450470(ctx_, base_);
    lo_ = static_cast<int8_t>(load_u8(base_, local(kLo)));
    hi_ = load_u8(base_, local(kHi));
  }
  float clearance(uint32_t nearest) {
    ctx_.r4 = static_cast<uint64_t>(static_cast<int64_t>(lo_));
    ctx_.r5 = hi_;
    ctx_.r6 = nearest;
    sub_82451C20(ctx_, base_);
    return static_cast<float>(ctx_.f1);
  }
  // The unit normal (n.r, n.h) of track feature k of zone hi.
  std::pair<float, float> track_normal(uint8_t k) {
    ctx_.r3 = cg::kRouletteBall;
    ctx_.r4 = hi_;
    ctx_.r5 = k;
    ctx_.r6 = local(kQ);
    sub_82450670(ctx_, base_);
    return {load_f32(base_, local(kQ)), load_f32(base_, local(kQ + 4))};
  }
  // A face's normal, scaled to unit length when it has one.
  Vec3 face_normal(const Face& f) {
    ctx_.r3 = f.apex;
    ctx_.r4 = f.b;
    ctx_.r5 = f.c;
    ctx_.r6 = local(kN);
    sub_82452150(ctx_, base_);
    Vec3 n = load3(base_, local(kN));
    const float len = length(n);
    if (len > 0.0f) n = n * (unit_ / len);
    return n;
  }
  void velocity(uint32_t out) {
    ctx_.r3 = cg::kRouletteBall;
    ctx_.r4 = out;
    sub_824505D0(ctx_, base_);
  }
  void compete(float t, uint8_t id) {
    if (t < 0.0f) {
      if (-t > pen_) {
        pen_ = -t;
        pen_id_ = id;
      }
    } else if (t < t_contact_) {
      t_contact_ = t;
      hit_id_ = id;
    }
  }

  void sub_step(bool forced);
  void scan_deflectors();
  void scan_track(uint8_t k);
  void impact();
  void accelerations(float dt);
  void rest_on_track(float dt, float centripetal);
  void rest_on_face(float dt, float centripetal);
  void capture_pocket();
  void set_spin(const Vec3& normal, const Vec3& direction, float speed);
  void integrate(float dt);
  bool push_out(bool pushed);
  void hold_in_pocket();
  void manage_sounds(bool pushed);
  void play(uint32_t event);

  PPCContext& ctx_;
  uint8_t* base_;
  velra::game::casino_games::RouletteBall& ball_;
  guest::Frame frame_;
  float zero_, unit_, no_contact_, gravity_, friction_, coupling2_;

  bool contact_seen_ = false, deflector_hit_ = false;
  float t_acc_ = 0.0f;
  int lo_ = 0;
  uint8_t hi_ = 0;
  float t_boundary_ = 0.0f, t_contact_ = 0.0f, pen_ = 0.0f;
  uint8_t hit_id_ = 0, pen_id_ = 0;
};

uint32_t FlightStep::run() {
  t_acc_ = zero_;
  for (unsigned n = 0; t_acc_ < unit_; ++n) {
    // From the 250th sub-step on the rest of the frame is one sub-step,
    // which ends the frame.
    const bool forced = n >= kMostSubSteps;
    sub_step(forced);
    if (forced) break;
  }
  const bool pushed = push_out(contact_seen_);
  const float floor = load_f32(base_, cg::kFloorHeight);
  if (static_cast<double>(ball_.h - floor) < guest::load_f64(base_, kFloorSnap)) ball_.h = floor;
  if (ball_.pocket_slot >= 0) {
    hold_in_pocket();
  } else {
    manage_sounds(pushed);
  }
  uint8_t airborne = load_u8(base_, kAirborneFrames), contact = load_u8(base_, kContactFrames);
  if (!pushed) {
    ++airborne;
    contact = 0;
  } else {
    ++contact;
    airborne = 0;
  }
  guest::store_u8(base_, kAirborneFrames, airborne);
  guest::store_u8(base_, kContactFrames, contact);
  if (airborne >= kQuietAfterAirborne) {
    velra::game::casino_games::stop_event_voices(ctx_, base_, cg::kRollingSound,
                                                 cg::kVoiceStopLevel);
    ball_.rolling_sound = 0;
  }
  return pushed ? 1 : 0;
}

void FlightStep::sub_step(bool forced) {
  bracket();
  if (lo_ == -1) {
    ball_.r = radius(0);
    if (ball_.dr > 0.0f) ball_.dr = zero_;
  }
  ctx_.r4 = local(kP3);
  sub_82450550(ctx_, base_);
  velocity(local(kV3));
  const float r = ball_.r, dr = ball_.dr;
  store_f32(base_, local(kP2), r);
  store_f32(base_, local(kP2 + 4), ball_.h);
  store_f32(base_, local(kV2), dr);
  store_f32(base_, local(kV2 + 4), ball_.dh);

  if (dr > 0.0f && hi_ >= 1) {
    t_boundary_ = (radius(hi_ - 1) - r) / dr;
  } else if (dr < 0.0f && lo_ < 6) {
    t_boundary_ = (radius(lo_ + 1) - r) / dr;
  } else {
    t_boundary_ = no_contact_;
  }
  t_contact_ = no_contact_;
  hit_id_ = 0;
  pen_ = zero_;
  pen_id_ = 0;

  const int span = hi_ - lo_;
  if (span == 0 || span == 1) {
    for (int k = 0; k <= lo_ - hi_ + 1; ++k) {
      if (k == 0 && lo_ == 1 && span != 0) scan_deflectors();
      scan_track(static_cast<uint8_t>(k));
    }
  }

  const float remaining = unit_ - t_acc_;
  float dt = remaining;
  if (!forced) {
    if (pen_ > 0.0f) {
      dt = t_boundary_;
      if (remaining < dt) dt = remaining;
      if (pen_ < dt) dt = pen_;
      if (t_contact_ < dt) dt = t_contact_;
    } else {
      dt = t_contact_;
      if (t_boundary_ < dt) dt = t_boundary_;
      if (remaining < dt) dt = remaining;
    }
  }

  if (t_contact_ == zero_) {
    contact_seen_ = true;
    impact();
  }
  if (dt == zero_) return;
  accelerations(dt);
  integrate(dt);
  t_acc_ = t_acc_ + dt;
}

void FlightStep::scan_deflectors() {
  const uint32_t sector =
      static_cast<uint8_t>(guest::to_s64(ball_.theta * load_f32(base_, cg::kDeflectorSectorScale)));
  const uint32_t d = sector_record(sector);
  for (uint32_t j = 0; j < 4; ++j) {
    const uint32_t b = d + 16 * j, c = d + 16 * ((j + 1) & 3);
    ctx_.r3 = local(kP3);
    ctx_.r4 = d + cg::kWedgeApex;
    ctx_.r5 = b;
    ctx_.r6 = c;
    sub_82452238(ctx_, base_);
    if (guest::r32(ctx_.r3) != 1) continue;
    ctx_.r3 = local(kP3);
    ctx_.r4 = d + cg::kWedgeApex;
    ctx_.r5 = b;
    ctx_.r6 = c;
    ctx_.r7 = local(kV3);
    sub_82452320(ctx_, base_);
    const float exit = static_cast<float>(ctx_.f1);
    if (exit <= t_boundary_) t_boundary_ = exit;
    ctx_.r3 = local(kP3);
    ctx_.r4 = d + cg::kFaceApex;
    ctx_.r5 = b;
    ctx_.r6 = c;
    ctx_.r7 = local(kV3);
    sub_824524F8(ctx_, base_);
    compete(static_cast<float>(ctx_.f1), face_id(sector, j));
  }
}

void FlightStep::scan_track(uint8_t k) {
  const uint32_t zone = cg::zone_record(hi_);
  const uint8_t type = load_u8(base_, zone + 2 * k);
  ctx_.r3 = local(kP2);
  if (cg::is_corner_type(type)) {
    ctx_.r4 = cg::profile_point(type);
    ctx_.r5 = local(kV2);
    ctx_.f1 = load_f32(base_, cg::kCornerRadius);
    sub_82450088(ctx_, base_);
  } else {
    ctx_.r4 = cg::profile_point(load_u8(base_, zone + k));
    ctx_.r5 = cg::profile_point(load_u8(base_, zone + k + 1));
    ctx_.r6 = local(kV2);
    ctx_.f1 = load_f32(base_, cg::kBallRadius);
    sub_824501A0(ctx_, base_);
  }
  compete(static_cast<float>(ctx_.f1), k);
}

void FlightStep::impact() {
  if (hit_id_ < 2) {
    const auto [qr, qh] = track_normal(hit_id_);
    const float d = clearance(0);
    const float dr = ball_.dr, dh = ball_.dh;
    const float vn = qr * dr + qh * dh;
    if (d <= 0.0f && vn < 0.0f) {
      const float c = load_f32(base_, kTrackRestitution) * vn;
      ball_.dr = dr + c * qr;
      ball_.dh = dh + c * qh;
    }
    return;
  }
  const Face f = face_of(hit_id_);
  const Vec3 n = face_normal(f);
  ctx_.r3 = local(kP3);
  ctx_.r4 = f.apex;
  ctx_.r5 = f.b;
  ctx_.r6 = f.c;
  sub_82452658(ctx_, base_);
  const float d = static_cast<float>(ctx_.f1);
  const float vn = dot(n, load3(base_, local(kV3)));
  if (!(d <= 0.0f && vn < 0.0f)) return;
  deflector_hit_ = true;
  const Vec3 delta = n * (load_f32(base_, kDeflectorRestitution) * vn);
  const float s = cg::crt_sin(ctx_, base_, ball_.theta), c = cg::crt_cos(ctx_, base_, ball_.theta);
  ball_.dh = ball_.dh + delta.y;
  ball_.dr = ball_.dr + (delta.x * s + delta.z * c);
  ball_.omega = ball_.omega + (delta.x * c - delta.z * s);
}

void FlightStep::accelerations(float dt) {
  const float r = ball_.r, omega = ball_.omega;
  const float centripetal = r * (omega * omega);
  if (!(pen_ > 0.0f)) {
    ball_.ddr = centripetal;
    ball_.ddh = load_f32(base_, kFreeFall);
    ball_.alpha = load_f32(base_, kAngularCoupling) * (omega / r) * ball_.dr;
    ball_.scratch = zero_;
  } else if (pen_id_ < 2) {
    rest_on_track(dt, centripetal);
  } else {
    rest_on_face(dt, centripetal);
  }
}

void FlightStep::rest_on_track(float dt, float centripetal) {
  const auto [qr, qh] = track_normal(pen_id_);
  const float r = ball_.r, dr = ball_.dr, dh = ball_.dh, omega = ball_.omega;
  const float load = qh * gravity_ - qr * centripetal;
  float f = load > 0.0f ? friction_ * load : zero_;
  const float drive = -qh * centripetal - qr * gravity_;
  const float vt = dh * qr - dr * qh;
  const uint8_t zone_byte = load_u8(base_, cg::zone_record(hi_) + pen_id_);
  const float surface = zone_byte >= kTurningZoneByte ? load_f32(base_, cg::kWheelRate) : zero_;
  const float s = cg::crt_sin(ctx_, base_, ball_.theta), c = cg::crt_cos(ctx_, base_, ball_.theta);
  const float a = -qh * vt, e = qr * vt, b = r * (omega - surface);
  Vec3 v{a * s + b * c, e, a * c - b * s};
  const float w = length(v);
  if (w > 0.0f) v = v * (unit_ / w);
  set_spin({s * qr, qh, c * qr}, v, w);
  if (f * dt > w) f = w / dt;
  const float along = drive - f * vt;
  ball_.ddr = -qh * along;
  ball_.ddh = qr * along;
  ball_.alpha = -(coupling2_ * dr * omega) / r - f * (omega - surface);
  ball_.scratch = zero_;
  if (lo_ >= cg::kSettleRing) capture_pocket();
}

void FlightStep::rest_on_face(float dt, float centripetal) {
  const Vec3 n = face_normal(face_of(pen_id_));
  velocity(local(kV3));
  const Vec3 v = load3(base_, local(kV3));
  Vec3 t = v - n * dot(v, n);
  const float w = length(t);
  if (w > 0.0f) t = t * (unit_ / w);
  const float load = n.y * gravity_;
  float f = load > 0.0f ? friction_ * n.y * gravity_ : zero_;
  set_spin(n, t, w);
  if (f * dt > w) f = w / dt;
  const float ax = n.x * n.y * gravity_ - f * t.x;
  const float ay = (unit_ - n.y * n.y) * load_f32(base_, kFreeFall) - f * t.y;
  const float az = n.y * n.z * gravity_ - f * t.z;
  const float s = cg::crt_sin(ctx_, base_, ball_.theta), c = cg::crt_cos(ctx_, base_, ball_.theta);
  ball_.ddr = ax * s + az * c + centripetal;
  ball_.ddh = ay;
  ball_.alpha = (ax * c - az * s - coupling2_ * ball_.dr * ball_.omega) / ball_.r;
  ball_.scratch = zero_;
}

// Resting in the pocket ring: the ball stops turning on its own, and the
// first such rest catches it in the slot under it.
void FlightStep::capture_pocket() {
  ball_.alpha = zero_;
  const float rel = cg::wrap_turn(ctx_, base_, ball_.theta - load_f32(base_, cg::kWheelAngle));
  if (ball_.pocket_slot >= 0) return;
  const uint8_t low =
      static_cast<uint8_t>(guest::to_s64(rel * load_f32(base_, cg::kPocketSlotScale)));
  ball_.pocket_slot = static_cast<int8_t>(low % cg::kWheelSlots);
  velra::game::casino_games::stop_event_voices(ctx_, base_, cg::kRollingSound, cg::kVoiceStopLevel);
  play(cg::kPocketSound);
  if (guest::load_u32(base_, kTablePresentation) != kBallDropped) {
    guest::store_u32(base_, kTablePresentation, kBallDropped);
    guest::store_u8(base_, kTablePresentationFlag, 1);
  }
}

// The spin axis becomes normal x direction, passed through the vector
// transform with the identity as the stack's current matrix; the spin rate
// follows the sliding speed.
void FlightStep::set_spin(const Vec3& normal, const Vec3& direction, float speed) {
  store3(base_, local(kAxis), cross(normal, direction));
  ctx_.r3 = 0;
  sub_8262CC10(ctx_, base_);
  guest::copy_guest(base_, kCurrentMatrix, kIdentity, 64);
  ctx_.r3 = cg::kBallSpinBlock;
  ctx_.r4 = local(kAxis);
  ctx_.r5 = kCurrentMatrix;
  sub_8278D880(ctx_, base_);
  ctx_.r3 = 1;
  sub_8262CC70(ctx_, base_);
  ball_.spin_axis[3] = zero_;
  ball_.spin_rate = speed * load_f32(base_, kSpinGain);
}

void FlightStep::integrate(float dt) {
  cg::integrate_triple(base_, cg::kRouletteBall + 12, dt);
  cg::integrate_triple(base_, cg::kRouletteBall, dt);
  ball_.theta = cg::wrap_turn(ctx_, base_, ball_.theta);
  cg::integrate_triple(base_, cg::kRouletteBall + 24, dt);
  ctx_.r3 = cg::kBallSpinBlock;
  ctx_.f1 = dt;
  sub_82450358(ctx_, base_);
}

// Pushes the ball out along the nearest feature's normal while it still
// penetrates; true when it touched or was pushed in this frame.
bool FlightStep::push_out(bool pushed) {
  bracket();
  guest::store_u8(base_, local(kNearest), 0);
  float d = clearance(local(kNearest));
  for (unsigned round = 0; d < 0.0f && round < kMostPushRounds; ++round) {
    const auto [qr, qh] = track_normal(load_u8(base_, local(kNearest)));
    pushed = true;
    ball_.r = ball_.r - qr * d;
    ball_.h = ball_.h - qh * d;
    bracket();
    d = clearance(local(kNearest));
  }
  return pushed;
}

// A caught ball is kept within the window about its slot: each pass reflects
// the offset about the bound it breaks, moves the ball with it and pulls its
// rate toward the wheel's.
void FlightStep::hold_in_pocket() {
  const float wheel = load_f32(base_, cg::kWheelAngle);
  const float slot = static_cast<float>(ball_.pocket_slot);
  float d = cg::wrap_turn(ctx_, base_, (ball_.theta - wheel) - slot * load_f32(base_, kSlotAngle));
  const float low = load_f32(base_, cg::kPocketWindowLow),
              high = load_f32(base_, cg::kPocketWindowHigh);
  const float pull = load_f32(base_, kPocketPull), wheel_rate = load_f32(base_, cg::kWheelRate);
  float theta = ball_.theta;
  for (unsigned pass = 0; (d < low || d > high) && pass < kMostWindowPasses; ++pass) {
    const float bound = d < low ? low : high;
    const float next = guest::fma(coupling2_, bound, -d);
    theta = guest::fma(coupling2_, bound - d, theta);
    const float omega = ball_.omega;
    ball_.omega = omega - pull * (omega - wheel_rate);
    d = next;
  }
  ball_.theta = cg::wrap_turn(ctx_, base_, theta);
}

void FlightStep::manage_sounds(bool pushed) {
  if (deflector_hit_) {
    velra::game::casino_games::stop_event_voices(ctx_, base_, cg::kRollingSound,
                                                 cg::kVoiceStopLevel);
    play(cg::kDeflectorSound);
    ball_.rolling_sound = 0;
    guest::store_u8(base_, kAirborneFrames, 0);
    return;
  }
  if (ball_.rolling_sound != 0) return;
  if ((load_u8(base_, kAirborneFrames) >= kRollingAfterAirborne && pushed) ||
      load_u8(base_, kContactFrames) >= kRollingAfterContact)
    cg::start_rolling_sound(ctx_, base_);
}

void FlightStep::play(uint32_t event) {
  ctx_.r3 = guest::load_u32(base_, kSoundManagerWord);
  ctx_.r4 = event;
  ctx_.r6 = 1;
  ctx_.r7 = guest::sign_extend(-1);
  ctx_.f1 = unit_;
  sub_82666DA0(ctx_, base_);
}

}  // namespace

namespace velra::game::casino_games::ball_sim {

// Starts the rolling loop of the ball's sound at the table's sound position;
// the launch and the flight step share it.
void start_rolling_sound(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kRollingSound;
  ctx.v[1] = guest::load_v128(base, kSoundPosition);
  ctx.f1 = load_f32(base, kUnitStep);
  ctx.r5 = 1;
  ctx.r6 = guest::sign_extend(-1);
  sub_82668FB8(ctx, base);
  roulette_ball(base).rolling_sound = 1;
}

}  // namespace velra::game::casino_games::ball_sim

// r3 = the ball (0x82E226A8, the fixed record is used); one frame of the
// full simulation. r3 = 1 when the ball touched or was pushed out of the
// track in the frame, else 0.
PPC_FUNC_IMPL(__imp__sub_82450790) {
  uint32_t pushed;
  {
    FlightStep step(ctx, base);
    pushed = step.run();
  }
  ctx.r3 = pushed;
}
