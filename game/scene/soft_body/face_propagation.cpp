// Face propagation: the last stage of every sub-step of a full apply. The
// unit's points are settled one at a time, from the seed points outward
// across the mesh's triangles. A point is settled when a triangle with two
// settled points names it as its third; before that it is pulled back within
// its distance limits towards settled neighbours and run, with every triangle
// it closes, through the unit's collision nodes.
//
// The order is kept in four buckets of triangles, one per number of settled
// points. The stage always takes the triangle of the smallest key (among
// equal keys the one filed first) from the bucket of two settled points; a
// triangle whose three points are settled before it was run counts as having
// two, so it is run later and settles its third point once more.
#include <cmath>
#include <cstring>
#include <vector>

#include "core/engine/shader_state.h"
#include "scene/soft_body/attach_kinds.h"
#include "scene/soft_body/soft_body.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::soft_body;
namespace engine = velra::game::engine;
using engine::Vec4;
using guest::r32;

constexpr uint32_t kLengthFactor = 0x82200B94;  // f32, factor of lengthScale
constexpr uint32_t kPlaneThreshold = kZero;     // f32, a plane test hits below it

constexpr int32_t kSeedRank = 0x7FFF0000;
constexpr int32_t kFirstRank = 0x7EFFFFFF;
constexpr uint32_t kBuckets = 4;
constexpr uint32_t kDistanceLimit = 1;

constexpr uint32_t kFrameBytes = 0x100;
constexpr uint32_t kSentinels = 0x40;  // four DeformTriangle-shaped records

// Three-lane dot product, the products summed in lane order, rounded only
// by the single-precision steps and flushed once at the end.
float dot3_flushed_once(const Vec4& a, const Vec4& b) {
  float s = a[0] * b[0];
  s = s + a[1] * b[1];
  s = s + a[2] * b[2];
  return guest::flush_denormal(s);
}

DeformTriangle& triangle_at(uint8_t* base, uint32_t address) {
  return guest::at<DeformTriangle>(base, address);
}
DeformPoint& point_at(uint8_t* base, uint32_t address) {
  return guest::at<DeformPoint>(base, address);
}
int32_t rank(uint8_t* base, uint32_t point) { return point_at(base, point).settleRank; }

// The number of a triangle's points that are settled (or seeds).
uint32_t settled_points(uint8_t* base, const DeformTriangle& t) {
  return (rank(base, t.pointA) != 0) + (rank(base, t.pointB) != 0) + (rank(base, t.pointC) != 0);
}

// Puts a point of the lowest rank into pointC.
void reorder(uint8_t* base, DeformTriangle& t) {
  if (rank(base, t.pointC) > rank(base, t.pointB)) {
    const uint32_t p = t.pointB;
    t.pointB = t.pointC.get();
    t.pointC = p;
  }
  if (rank(base, t.pointC) > rank(base, t.pointA)) {
    const uint32_t p = t.pointA;
    t.pointA = t.pointC.get();
    t.pointC = p;
  }
}

// The four buckets: each a list ended by its sentinel, whose bucketPrev is
// the bucket's last real triangle.
class Buckets {
 public:
  Buckets(uint8_t* base, uint32_t sentinels) : base_(base), sentinels_(sentinels) {
    for (uint32_t c = 0; c < kBuckets; ++c) {
      DeformTriangle& s = triangle_at(base, sentinel(c));
      std::memset(&s, 0, sizeof(s));
      s.settledCount = c;
      s.step = -1;
      heads_[c] = sentinel(c);
    }
  }

  uint32_t sentinel(uint32_t c) const { return sentinels_ + sizeof(DeformTriangle) * c; }
  // The last real triangle of a bucket, or 0 when it is empty.
  uint32_t last(uint32_t c) const { return triangle_at(base_, sentinel(c)).bucketPrev; }

  // Files a triangle in front of the first element whose key is not above
  // its own, so that the bucket runs from the largest key down.
  void insert_sorted(uint32_t c, uint32_t t) {
    const uint32_t key = triangle_at(base_, t).key;
    uint32_t at = heads_[c];
    if (triangle_at(base_, at).key > key) {
      while (triangle_at(base_, at).key > key) at = triangle_at(base_, at).bucketNext;
      DeformTriangle& next = triangle_at(base_, at);
      DeformTriangle& self = triangle_at(base_, t);
      self.bucketPrev = next.bucketPrev.get();
      self.bucketNext = at;
      triangle_at(base_, next.bucketPrev).bucketNext = t;
      next.bucketPrev = t;
    } else {
      insert_front(c, t);
    }
  }

  void insert_front(uint32_t c, uint32_t t) {
    DeformTriangle& self = triangle_at(base_, t);
    self.bucketNext = heads_[c];
    self.bucketPrev = 0;
    triangle_at(base_, heads_[c]).bucketPrev = t;
    heads_[c] = t;
  }

  void unlink(uint32_t c, uint32_t t) {
    const DeformTriangle& self = triangle_at(base_, t);
    const uint32_t next = self.bucketNext, prev = self.bucketPrev;
    if (next != 0) triangle_at(base_, next).bucketPrev = prev;
    if (prev != 0) triangle_at(base_, prev).bucketNext = next;
    if (heads_[c] == t) heads_[c] = next;
  }

 private:
  uint8_t* base_;
  uint32_t sentinels_;
  uint32_t heads_[kBuckets];
};

// The plane test: a hit at the first corner that lies below the plane.
bool below_plane(uint8_t* base, uint32_t shape, const DeformTriangle& t) {
  const Vec4 n = load_vec(base, shape + kPlaneNormal), p = load_vec(base, shape + kPlanePoint);
  const float threshold = guest::load_f32(base, kPlaneThreshold);
  for (const uint32_t point : {t.pointA.get(), t.pointB.get(), t.pointC.get()}) {
    const Vec4 q = load_vec(base, point + offsetof(DeformPoint, position));
    const Vec4 d = {q[0] - p[0], q[1] - p[1], q[2] - p[2], q[3] - p[3]};
    if (dot3_flushed_once(d, n) < threshold) return true;
  }
  return false;
}

// The routines' first argument for a node: its shape data or the node.
uint32_t shape_argument(const uint8_t* base, uint32_t node, const AttachKindInfo& kind) {
  return kind.shapeInR3 ? guest::load_u32(base, node + kind.shapeOffset) : node;
}

bool node_hits(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t triangle) {
  const AttachKindInfo* kind = attach_kind(guest::at<DeformAttach>(base, node).kind);
  if (kind == nullptr) return false;
  switch (kind->triangleTestForm) {
    case TriangleTestForm::kGuest:
      ctx.r3 = shape_argument(base, node, *kind);
      ctx.r4 = triangle;
      guest::call_indirect(ctx, base, kind->triangleTest);
      return r32(ctx.r3) != 0;
    case TriangleTestForm::kPlane:
      return below_plane(base, guest::load_u32(base, node + kind->shapeOffset),
                         triangle_at(base, triangle));
    case TriangleTestForm::kNone: break;
  }
  return false;
}

void run_contact(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t triangle) {
  const AttachKindInfo* kind = attach_kind(guest::at<DeformAttach>(base, node).kind);
  if (kind == nullptr || kind->contactKernel == 0) return;
  const DeformTriangle& t = triangle_at(base, triangle);
  ctx.r3 = shape_argument(base, node, *kind);
  ctx.r4 = t.pointC.get();
  ctx.r5 = t.pointA.get();
  ctx.r6 = t.pointB.get();
  guest::call_indirect(ctx, base, kind->contactKernel);
}

// The bit of a node in the triangle masks: a 32-bit shift by the low six
// bits of hitBit, so 32 to 63 set no bit.
uint32_t hit_bit(uint32_t hitBit) {
  const uint32_t shift = hitBit & 63;
  return shift < 32 ? 1u << shift : 0u;
}

// Runs a triangle through the collision nodes: a group that misses sends
// the walk to its skip; a leaf that hits moves the triangle's third point.
void walk_attach_list(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t triangle) {
  uint32_t node = list;
  while (node != 0) {
    const bool hit = node_hits(ctx, base, node, triangle);
    const DeformAttach& n = guest::at<DeformAttach>(base, node);
    if (hit) triangle_at(base, triangle).shapeMask |= hit_bit(n.hitBit);
    if (n.groupFlag != 0) {
      node = hit ? n.next.get() : n.skip.get();
      continue;
    }
    if (hit) {
      run_contact(ctx, base, node, triangle);
      point_at(base, triangle_at(base, triangle).pointC).touched = 1;
    }
    node = guest::at<DeformAttach>(base, node).next;
  }
}

// Pulls the point back within its distance limits towards the anchors that
// are corners of the collected triangles.
void apply_distance_limits(uint8_t* base, uint32_t point, uint32_t mesh_node, float scale,
                           const std::vector<uint32_t>& collected) {
  const DeformNode& node = guest::at<DeformNode>(base, mesh_node);
  for (int32_t c = 0; c < node.constraintCount; ++c) {
    const DeformConstraint& limit =
        guest::at<DeformConstraint>(base, node.constraints + sizeof(DeformConstraint) * c);
    if (limit.constraintKind != kDistanceLimit) continue;
    const uint32_t anchor = guest::at<DeformNode>(base, limit.other).point;
    bool shared = false;
    for (const uint32_t t : collected) {
      const DeformTriangle& tri = triangle_at(base, t);
      if (tri.pointA == anchor || tri.pointB == anchor) shared = true;
    }
    if (!shared) continue;
    const Vec4 p = load_vec(base, point + offsetof(DeformPoint, position));
    const Vec4 a = load_vec(base, anchor + offsetof(DeformPoint, position));
    const Vec4 d = {p[0] - a[0], p[1] - a[1], p[2] - a[2], p[3] - a[3]};
    const float d2 = dot3_flushed_once(d, d);
    const float length = limit.maxDistance * scale;
    if (!(d2 > length * length)) continue;
    const float e0 = 1.0f / std::sqrt(d2);
    const float e = e0 - e0 * ((0.5f * d2) * (e0 * e0) - 0.5f);
    const float f = e * length;
    store_locked(base, point, {a[0] + f * d[0], a[1] + f * d[1], a[2] + f * d[2], a[3] + f * d[3]});
  }
}

}  // namespace

// Face propagation stage of a full apply's sub-step: r3 = the DeformUnit
// (already validated by the dispatcher). Resets the points' ranks, touched
// flags and hit masks; with collision nodes, settles the points front by
// front from the seeds, applying the distance limits and the collision nodes
// to each point before it is settled. Each collected triangle records the
// bits of the nodes that hit it in shapeMask (the previous run's mask is kept
// in prevShapeMask) and its points gather them in hitMask. No result.
PPC_FUNC_IMPL(__imp__sub_82495FE8) {
  const DeformUnit& unit = guest::at<DeformUnit>(base, r32(ctx.r3));
  const uint32_t points = unit.points, triangles = unit.triangles, list = unit.attachList;
  const DeformMesh& mesh = guest::at<DeformMesh>(base, unit.mesh);
  const int32_t point_count = mesh.pointCount;
  for (int32_t i = 0; i < point_count; ++i) {
    DeformPoint& p = point_at(base, points + sizeof(DeformPoint) * i);
    p.settleRank = (p.pointFlags & kPointSeed) != 0 ? kSeedRank : 0;
    p.touched = 0;
    p.hitMask = 0;
  }
  if (list == 0) return;

  const int32_t face_count = mesh.faceCount;
  const uint32_t faces = mesh.faces;
  for (int32_t i = 0; i < face_count; ++i) {
    DeformTriangle& t = triangle_at(base, triangles + sizeof(DeformTriangle) * i);
    const DeformFace& f = guest::at<DeformFace>(base, faces + sizeof(DeformFace) * i);
    t.prevShapeMask = t.shapeMask.get();
    t.shapeMask = 0;
    t.bucketNext = 0;
    t.bucketPrev = 0;
    t.done = 0;
    t.step = -1;
    t.settledCount = settled_points(base, t);
    t.pointA = guest::at<DeformNode>(base, f.nodeA).point.get();
    t.pointB = guest::at<DeformNode>(base, f.nodeB).point.get();
    t.pointC = guest::at<DeformNode>(base, f.nodeC).point.get();
    reorder(base, t);
  }

  guest::Frame frame(ctx, base, kFrameBytes);
  Buckets buckets(base, frame.local(kSentinels));
  for (int32_t i = 0; i < face_count; ++i) {
    const uint32_t t = triangles + sizeof(DeformTriangle) * i;
    buckets.insert_sorted(triangle_at(base, t).settledCount, t);
  }

  const float scale =
      guest::load_f32(base, kLengthFactor) * guest::at<DeformParams>(base, unit.params).lengthScale;
  int32_t next_rank = kFirstRank;
  int32_t step = 0;
  std::vector<uint32_t> collected;
  for (uint32_t cur = buckets.last(2); cur != 0; cur = buckets.last(2)) {
    const uint32_t point = triangle_at(base, cur).pointC;
    const uint32_t mesh_node = point_at(base, point).meshNode;
    const DeformNode& node = guest::at<DeformNode>(base, mesh_node);
    const int32_t refs = node.faceRefCount;
    const uint32_t face_refs = node.faceRefs;
    auto ref_triangle = [&](int32_t j) {
      return guest::at<DeformFace>(base, guest::load_u32(base, face_refs + 4 * j)).triangle.get();
    };

    // Every triangle of the node that already has two settled points and
    // closes on this point; the list holds as many as the node has faces.
    collected.clear();
    collected.reserve(refs > 0 ? static_cast<size_t>(refs) : 0);
    for (int32_t j = 0; j < refs; ++j) {
      const uint32_t t = ref_triangle(j);
      const DeformTriangle& tri = triangle_at(base, t);
      if (static_cast<int32_t>(tri.settledCount.get()) >= 2 && tri.pointC == point) {
        collected.push_back(t);
      }
    }

    apply_distance_limits(base, point, mesh_node, scale, collected);

    for (const uint32_t t : collected) {
      walk_attach_list(ctx, base, list, t);
      DeformTriangle& tri = triangle_at(base, t);
      const uint32_t mask = tri.shapeMask;
      point_at(base, tri.pointA).hitMask |= mask;
      point_at(base, tri.pointB).hitMask |= mask;
      point_at(base, tri.pointC).hitMask |= mask;
      tri.done = 1;
      tri.step = step;
    }

    point_at(base, point).settleRank = next_rank;

    bool refiled = false;
    for (int32_t j = 0; j < refs; ++j) {
      const uint32_t t = ref_triangle(j);
      refiled = refiled || t == cur;
      DeformTriangle& tri = triangle_at(base, t);
      const uint32_t old = tri.settledCount;
      uint32_t count = settled_points(base, tri);
      reorder(base, tri);
      if (count == 3 && tri.done == 0) count = 2;
      tri.settledCount = count;
      if (count == old) continue;
      buckets.unlink(old, t);
      if (count == 2) {
        buckets.insert_sorted(count, t);
      } else {
        buckets.insert_front(count, t);
      }
    }
    // A triangle missing from its own point's face list is never re-filed
    // above, so it would stay last in bucket 2 and be taken again for ever:
    // it leaves the bucket, its links cleared so that a later re-filing
    // unlinks nothing.
    if (!refiled) {
      buckets.unlink(2, cur);
      DeformTriangle& dropped = triangle_at(base, cur);
      dropped.bucketNext = 0;
      dropped.bucketPrev = 0;
    }
    --next_rank;
    ++step;
  }
}
