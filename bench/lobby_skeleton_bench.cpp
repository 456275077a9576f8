// The skeleton evaluation of the lobby characters: 17 characters of 24
// bones, every one blending with last frame's local matrices (blend counter
// 3), evaluated by the translated evaluators as the per-character chain calls
// them (the full-pose one for kind 2, the rotation-only one for the others),
// against a plain host evaluation over host-order arrays doing the same
// steps with the host's sine, cosine, arc cosine and square root.
//
// Every character shares one model whose bone j has parent (j - 1) / 2; its
// bone records are stored in reverse bone order. Even characters are of kind
// 2 (full pose), odd ones carry rotations only over their bind matrices.
//
// The pair is lobby_skeleton/{ours,host}.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/engine/shader_state.h"
#include "guest_world.h"
#include "online/lobby_scene/lobby_actor.h"

namespace velra::bench {
namespace {

using game::engine::Mat4;
namespace online = game::online;

// make_world sets up poses, bind matrices and starting local matrices, and put_world writes them
// to guest memory in the two pose layouts. Evaluating a character blends each bone's local matrix
// towards the pose and multiplies it by its parent's world matrix, with the root placed by the
// character's position and yaw. The local matrices are both input and output, so a host pass
// depends on the one before it. For that reason LobbySkeleton_Ours compares after exactly one pass
// on each side, from equal starting matrices, and only then starts timing.
constexpr uint32_t kCharacters = 17, kBones = 24;
constexpr int32_t kBlendCounter = 3;
constexpr uint32_t kRecord = kBufferA, kHandle = kBufferA + 0x10, kData = kBufferA + 0x100;
constexpr uint32_t kSection = kData + 12 + 0x200;
constexpr uint32_t kRecordArray = kBufferA + 0x1000, kRecords = kBufferA + 0x2000;  // 0x50 each
constexpr uint32_t kHeaders = kBufferA + 0x4000;  // 16 bytes a character
// A full pose takes 24 * 24 = 576 bytes and a compact one 12 * 25 = 300, so both fit in the 0x400
// bytes.
constexpr uint32_t kPoses = kBufferA + 0x5000;    // 0x400 a character
// World matrices start at offset 0, local ones at 1536 and bind ones at 3072. With 24 bones of 64
// bytes the last block ends at 4608, inside the 0x1400 bytes.
constexpr uint32_t kSkeletons = kBufferB;         // 0x1400 a character
// Radians in one yaw step, with 65536 steps to a full turn.
constexpr float kTurnUnit = 6.28318530717958647692f / 65536;

struct Quat {
  float x, y, z, w;
};

struct HostCharacter {
  bool full;
  // pos and yaw place the character in the world, while root is the root bone's own offset within
  // the pose. axis_flag and mode decide which parts of root run_host keeps.
  float pos[3];
  uint32_t yaw;
  uint8_t axis_flag, mode;
  float z_offset;
  float root[3];
  // In this host array the angles are at indexes 3 to 5 for both kinds. run_host reads indexes 0
  // to 2 only for bones of full characters other than the root, whose position comes from the root
  // field.
  std::array<std::array<float, 6>, kBones> pose;  // full: x, y, z, rx, ry, rz; compact: rx, ry, rz
  std::array<Mat4, kBones> bind, local, world;
};
struct HostWorld {
  std::vector<HostCharacter> characters;
  // Holds bone numbers; put_world turns them into places in the reversed record array.
  std::array<int, kBones> parent;
};

Mat4 host_multiply(const Mat4& a, const Mat4& b) {
  Mat4 o{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      o.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                  a.m[i][3] * b.m[3][j];
  return o;
}
Mat4 moved(float x, float y, float z) {
  return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}
// Turns about x first, then y, then z, since the left factor applies first to row vectors.
Mat4 euler(float ax, float ay, float az) {
  const float cx = std::cos(ax), sx = std::sin(ax), cy = std::cos(ay), sy = std::sin(ay);
  const float cz = std::cos(az), sz = std::sin(az);
  const Mat4 x{{{1, 0, 0, 0}, {0, cx, sx, 0}, {0, -sx, cx, 0}, {0, 0, 0, 1}}};
  const Mat4 y{{{cy, 0, -sy, 0}, {0, 1, 0, 0}, {sy, 0, cy, 0}, {0, 0, 0, 1}}};
  const Mat4 z{{{cz, sz, 0, 0}, {-sz, cz, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  return host_multiply(host_multiply(x, y), z);
}
// Expects a pure rotation in the upper 3x3. The branch picks a component that is well away from
// zero to divide by: w when the trace is positive, otherwise the one with the largest diagonal
// element. A half turn about x has diagonal 1, -1, -1, so s = 4 and x = 1, where dividing by w
// would divide by zero.
Quat quaternion(const Mat4& m) {
  const float trace = m.m[0][0] + m.m[1][1] + m.m[2][2];
  if (trace > 0) {
    const float s = std::sqrt(trace + 1) * 2;
    return {(m.m[1][2] - m.m[2][1]) / s, (m.m[2][0] - m.m[0][2]) / s, (m.m[0][1] - m.m[1][0]) / s,
            s / 4};
  }
  if (m.m[0][0] >= m.m[1][1] && m.m[0][0] >= m.m[2][2]) {
    const float s = std::sqrt(1 + m.m[0][0] - m.m[1][1] - m.m[2][2]) * 2;
    return {s / 4, (m.m[0][1] + m.m[1][0]) / s, (m.m[0][2] + m.m[2][0]) / s,
            (m.m[1][2] - m.m[2][1]) / s};
  }
  if (m.m[1][1] >= m.m[2][2]) {
    const float s = std::sqrt(1 + m.m[1][1] - m.m[0][0] - m.m[2][2]) * 2;
    return {(m.m[0][1] + m.m[1][0]) / s, s / 4, (m.m[1][2] + m.m[2][1]) / s,
            (m.m[2][0] - m.m[0][2]) / s};
  }
  const float s = std::sqrt(1 + m.m[2][2] - m.m[0][0] - m.m[1][1]) * 2;
  return {(m.m[0][2] + m.m[2][0]) / s, (m.m[1][2] + m.m[2][1]) / s, s / 4,
          (m.m[0][1] - m.m[1][0]) / s};
}
Quat slerp(Quat a, Quat b, float t) {
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // A quaternion and its negative are the same rotation, so flipping one makes the blend take the
  // shorter way round. It also keeps d from being negative for the arc cosine.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  float wa = 1 - t, wb = t;
  // For nearly equal rotations sin(omega) is close to zero and the division would break down, so
  // the plain linear weights stay in use.
  if (d < 0.9999847f) {
    const float omega = std::acos(d), s = std::sin(omega);
    wa = std::sin(wa * omega) / s;
    wb = std::sin(wb * omega) / s;
  }
  return {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}
Mat4 blend(const Mat4& previous, const Mat4& n, float t) {
  // Only the rotation passes through quaternions. The 3x3 part is rebuilt from the result, so
  // scale in the inputs would not survive; the matrices in this benchmark carry none.
  const Quat q = slerp(quaternion(previous), quaternion(n), t);
  const float x = q.x, y = q.y, z = q.z, w = q.w, u = 1 - t;
  Mat4 o{{{1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0},
          {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0},
          {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0},
          {}}};
  // The translation row is mixed linearly. With t = 0.25, a previous 0.01 and a new 0.05 give
  // 0.02, and the corner element stays 1.
  for (int j = 0; j < 4; ++j) o.m[3][j] = t * n.m[3][j] + u * previous.m[3][j];
  return o;
}

HostWorld make_world() {
  HostWorld w;
  // A parent's number is lower than its child's, so one rising loop finds the parent's world
  // matrix already computed.
  for (uint32_t j = 0; j < kBones; ++j) w.parent[j] = j == 0 ? -1 : static_cast<int>((j - 1) / 2);
  for (uint32_t c = 0; c < kCharacters; ++c) {
    HostCharacter h{};
    const float f = static_cast<float>(c);
    h.full = c % 2 == 0;
    h.pos[0] = 0.5f * f;
    h.pos[1] = 0.1f;
    h.pos[2] = -0.25f * f;
    h.yaw = 1000 * c;
    // The remainder of c by 3 covers the three root cases in run_host: flag set, mode 1, and
    // neither. Fullness goes by c % 2, so six characters in a row cover the combinations.
    h.axis_flag = c % 3 == 0 ? 1 : 0;
    h.mode = c % 3 == 1 ? 1 : 2;
    h.z_offset = 0.05f;
    h.root[0] = 0.2f, h.root[1] = 0.9f, h.root[2] = 0.1f * f;
    for (uint32_t j = 0; j < kBones; ++j) {
      const float g = static_cast<float>(j) + 0.3f * f;
      h.pose[j] = {0.01f * g, 0.1f, 0.02f, 0.05f * g, -0.03f * g, 0.02f * g};
      h.bind[j] = host_multiply(euler(0.02f * g, 0, 0.01f * g), moved(0, 0.1f, 0.01f * g));
      // The starting local matrices use other angles than the poses above, which gives the blend a
      // real distance to cover.
      h.local[j] = host_multiply(euler(0.04f * g, 0.01f, -0.02f * g), moved(0.01f, 0.1f, 0));
    }
    w.characters.push_back(h);
  }
  return w;
}

uint32_t skeleton_of(uint32_t c) { return kSkeletons + 0x1400 * c; }

void put_world(GuestWorld& g, const HostWorld& w) {
  uint8_t* b = g.base;
  using guest::store_f32;
  using guest::store_u16;
  using guest::store_u32;
  put_sine_cosine_constants(b);
  store_f32(b, 0x82050334, 6.28318530717958647692f);  // the vector sine's period
  store_f32(b, 0x8205033C, 1 / 6.28318530717958647692f);
  store_f32(b, 0x823E9434, 0.0f);
  store_f32(b, 0x82063DE0, 1.0f);
  store_f32(b, 0x823EB9AC, kTurnUnit);
  store_u32(b, kRecord, kHandle);
  store_u32(b, kHandle, kData);
  store_u32(b, kData + 20, 0x100);                 // section 0: the directory
  store_u32(b, kData + 12 + 0x100 + 4, 4);         // four sections
  store_u32(b, kData + 12 + 0x100 + 32 + 12, 16);  // section 3 is the bone section
  store_u32(b, kData + 20 + 16, 0x300);            // section 1: the bone count
  store_u32(b, kData + 12 + 0x300 + 20, kBones);
  store_u32(b, kData + 20 + 48, 0x200);
  store_u32(b, kSection + 20, kBones);
  store_u32(b, kSection + 32, kRecordArray);
  for (uint32_t k = 0; k < kBones; ++k) {
    const uint32_t j = kBones - 1 - k;  // reverse bone order
    const uint32_t record = kRecords + 0x50 * k;
    store_u32(b, kRecordArray + 4 * k, record);
    store_u16(b, record + 64, static_cast<uint16_t>(j));
    // Bone 5 has parent 2, stored at 23 - 2 = 21, so 21 is written; the root's -1 becomes 0xFFFF.
    const int parent = w.parent[j];
    store_u16(b, record + 66,
              static_cast<uint16_t>(parent < 0 ? -1 : static_cast<int>(kBones - 1) - parent));
  }
  for (uint32_t c = 0; c < kCharacters; ++c) {
    const HostCharacter& h = w.characters[c];
    store_u32(b, 0x839471B8 + 4 * c, kRecord);
    online::LobbyActor& a = online::lobby_actor(b, c);
    a.present = 1;
    a.index = static_cast<uint8_t>(c);
    // run_ours reads this field back to choose the evaluator, so it must agree with the pose
    // layout written below.
    a.body_flag = h.full ? 2 : 0;
    // The host fields have other names than the actor's: axis_flag goes to walking, mode to
    // running_action and z_offset to body_value4.
    a.walking = h.axis_flag;
    a.running_action = h.mode;
    a.x = h.pos[0];
    a.y = h.pos[1];
    a.z = h.pos[2];
    a.yaw = h.yaw;
    a.body_value4 = h.z_offset;
    a.matrix_block = skeleton_of(c);
    const uint32_t actor = online::lobby_actor_address(c);
    const uint32_t header = kHeaders + 16 * c, pose = kPoses + 0x400 * c;
    store_u32(b, actor + 108, header);
    store_u32(b, actor + 112, pose);
    store_u32(b, actor + 200, 0);
    store_u32(b, actor + 224, static_cast<uint32_t>(kBlendCounter));
    // The size of the pose data in bytes. The compact form has one more triple than there are
    // bones because the root position comes first.
    store_u32(b, header + 4, h.full ? 24 * kBones : 12 * (kBones + 1));
    if (h.full) {
      // For bone 0 the first three floats are the root position and not the values in pose[0],
      // which matches how run_host builds the root.
      for (uint32_t j = 0; j < kBones; ++j)
        for (uint32_t e = 0; e < 6; ++e)
          store_f32(b, pose + 24 * j + 4 * e, j == 0 && e < 3 ? h.root[e] : h.pose[j][e]);
    } else {
      for (uint32_t e = 0; e < 3; ++e) store_f32(b, pose + 4 * e, h.root[e]);
      // Bone j's angles start at 12 * (j + 1), just behind the root position at offset 0.
      for (uint32_t j = 0; j < kBones; ++j)
        for (uint32_t e = 0; e < 3; ++e)
          store_f32(b, pose + 12 * (j + 1) + 4 * e, h.pose[j][3 + e]);
    }
    for (uint32_t j = 0; j < kBones; ++j) {
      // Gives the guest the same previous matrices as the host; a difference here would show up in
      // the blended result.
      game::engine::store_mat4(b, skeleton_of(c) + 1536 + 64 * j, h.local[j]);
      game::engine::store_mat4(b, skeleton_of(c) + 3072 + 64 * j, h.bind[j]);
    }
  }
}

void run_ours(GuestWorld& g) {
  for (uint32_t c = 0; c < kCharacters; ++c) {
    g.ctx.r3 = online::lobby_actor_address(c);
    if (online::lobby_actor(g.base, c).body_flag == 2) {
      sub_8256E520(g.ctx, g.base);
    } else {
      sub_825708E8(g.ctx, g.base);
    }
  }
}

void run_host(HostWorld& w) {
  // The weight of the new pose: a counter of 3 gives 1/4, leaving 3/4 for the previous matrices.
  const float t = 1.0f / static_cast<float>(kBlendCounter + 1);
  for (HostCharacter& h : w.characters) {
    // Adds a quarter turn, 16384 steps, to the yaw. Character 3 has yaw 3000, so its angle is
    // 19384 steps, about 106.5 degrees.
    const float angle = static_cast<float>(h.yaw + 16384) * kTurnUnit;
    const Mat4 placement = host_multiply(euler(0, angle, 0), moved(h.pos[0], h.pos[1], h.pos[2]));
    float x = h.root[0], y = h.root[1], z = h.root[2];
    // With the flag set the root keeps x and y, with mode 1 it keeps all three, and otherwise only
    // y. The flag is tested first, so it wins over the mode.
    if (h.axis_flag == 1) {
      z = 0;
    } else if (h.mode != 1) {
      x = z = 0;
    }
    // Added after the axes are cleared, so the offset remains in each case: character 2 ends with
    // z = 0.05, character 1 with 0.1 + 0.05 = 0.15.
    z += h.z_offset;
    const auto& r0 = h.pose[0];
    h.local[0] = blend(h.local[0], host_multiply(euler(r0[3], r0[4], r0[5]), moved(x, y, z)), t);
    h.world[0] = host_multiply(h.local[0], placement);
    for (uint32_t j = 1; j < kBones; ++j) {
      const auto& r = h.pose[j];
      // Full characters take the bone's translation from the pose. The others put the pose's
      // rotation in front of the bind matrix, which supplies the translation.
      const Mat4 next = h.full ? host_multiply(euler(r[3], r[4], r[5]), moved(r[0], r[1], r[2]))
                               : host_multiply(euler(r[3], r[4], r[5]), h.bind[j]);
      h.local[j] = blend(h.local[j], next, t);
      // Uses the local matrix just blended, so the order of these two lines matters.
      h.world[j] = host_multiply(h.local[j], h.world[static_cast<uint32_t>(w.parent[j])]);
    }
  }
}

// The allowed difference is 0.001 near zero and grows with the expected value, to 0.005 for an
// element of 4.
bool close(const Mat4& a, const Mat4& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(a.m[i][j] - b.m[i][j]) > 1e-3f * (1.0f + std::fabs(b.m[i][j]))) return false;
  return true;
}

void LobbySkeleton_Ours(benchmark::State& state) {
  GuestWorld world;
  HostWorld want = make_world();
  put_world(world, want);
  // Blending moves the local matrices, so both sides must run the same number of passes before the
  // comparison; an extra one on either side would shift its result.
  run_host(want);
  run_ours(world);
  for (uint32_t c = 0; c < kCharacters; ++c) {
    for (uint32_t j = 0; j < kBones; ++j) {
      // Checks the local matrices as well as the world ones, because they are the input of the
      // next blend.
      if (!close(game::engine::load_mat4(world.base, skeleton_of(c) + 64 * j),
                 want.characters[c].world[j]) ||
          !close(game::engine::load_mat4(world.base, skeleton_of(c) + 1536 + 64 * j),
                 want.characters[c].local[j])) {
        state.SkipWithError("the translated skeleton differs from the host evaluation's");
        return;
      }
    }
  }
  for (auto _ : state) {
    run_ours(world);
    benchmark::DoNotOptimize(world.base[kSkeletons]);
  }
}

void LobbySkeleton_Host(benchmark::State& state) {
  HostWorld world = make_world();
  // The world is built once outside the loop, so each iteration blends on from the local matrices
  // the last one left.
  for (auto _ : state) {
    run_host(world);
    benchmark::DoNotOptimize(world.characters.data());
  }
}

}  // namespace

BENCHMARK(LobbySkeleton_Ours)->Name("lobby_skeleton/ours");
BENCHMARK(LobbySkeleton_Host)->Name("lobby_skeleton/host");

}  // namespace velra::bench
