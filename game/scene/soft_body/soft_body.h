// Records of the soft-body simulation: a DeformUnit is one soft part of a
// model, stored as a self-relative block inside the model's deformation data
// and bound once to a work area of the model instance (its offsets become
// guest addresses, its run-time records are laid out behind the settings).
// Every routine of the simulation reads the unit through these records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::soft_body {

using guest::be;

// ---- Signatures (strings of the game image, compared as bounded text) ----
constexpr uint32_t kUnitSignature = 0x822A7A94;
constexpr uint32_t kMeshSignature = 0x822A7AA0;
constexpr uint32_t kPinSetSignature = 0x822A7AAC;
constexpr uint32_t kGroupSignature = 0x822A7AB8;
constexpr uint32_t kChainBlockSignature = 0x822A7AC4;
constexpr uint32_t kLinkSetSignature = 0x822A7AD0;
constexpr uint32_t kChildrenSignature = 0x822A7ADC;
constexpr uint32_t kBlendSourceSignature = 0x822A7AE8;  // 4 characters
constexpr uint32_t kSignatureLength = 16;
constexpr uint32_t kBlendSourceLength = 4;

// Constants that recur in nearly every stage.
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kFrameStep = 0x833B84CC;  // f32, set by the game's frame timing

// ---- DeformUnit ----
struct DeformUnit {
  uint8_t signature[16];
  uint8_t unused16[12];
  be<uint32_t> resolved;      // +28: 1 once bound
  be<uint32_t> params;        // +32: DeformParams (the initial template)
  be<uint32_t> mesh;          // +36: DeformMesh
  be<uint32_t> points;        // +40: DeformPoint array (work area)
  be<uint32_t> pinSet;        // +44: DeformPinSet or 0
  be<uint32_t> chain;         // +48: first DeformChainBlock or 0
  be<uint32_t> linkSet;       // +52: DeformLinkSet or 0
  be<uint32_t> attachList;    // +56: first DeformAttach or 0
  be<uint32_t> word60;        // +60: converted by binding, read by no stage
  be<uint32_t> triangles;     // +64: DeformTriangle array (work area)
  be<uint32_t> anchorList;    // +68: first DeformAnchor or 0
  be<uint32_t> modifierList;  // +72: first DeformModifier or 0
  be<uint32_t> settings;      // +76: DeformSettings (work area)
  be<uint32_t> children;      // +80: children container or 0
  be<uint32_t> groupList;     // +84: first DeformGroup or 0
  be<uint32_t> blendSource;   // +88: blend source block or 0
};
static_assert(offsetof(DeformUnit, resolved) == 28 && offsetof(DeformUnit, params) == 32);
static_assert(offsetof(DeformUnit, attachList) == 56 && offsetof(DeformUnit, triangles) == 64);
static_assert(offsetof(DeformUnit, settings) == 76 && offsetof(DeformUnit, blendSource) == 88);

// Children container: +24 count, +28 table of entry pointers.
constexpr uint32_t kChildCount = 24;
constexpr uint32_t kChildTable = 28;

// ---- DeformParams (160 bytes; rebuilt and scaled at every apply) ----
struct DeformParams {
  uint8_t unused0[32];
  be<float> anchorPoint[4];    // +32 (w not read)
  be<int32_t> boneIndex;       // +48: negative = none
  be<float> verticalForce;     // +52
  be<float> flowFactor;        // +56
  be<uint32_t> flags;          // +60
  be<float> velocityKeep;      // +64
  be<float> stepLimit;         // +68
  be<float> lengthScale;       // +72
  be<float> springKind1[2];    // +76 stretched, +80 slack
  be<float> springKind2[2];    // +84, +88
  be<float> springKind3Slack;  // +92
  be<float> contactFriction;   // +96
  be<float> liftFactor;        // +100
  uint8_t unused104[8];
  be<float> constantDirection[4];  // +112 (w not read)
  uint8_t unused128[32];
};
static_assert(sizeof(DeformParams) == 160);
static_assert(offsetof(DeformParams, boneIndex) == 48 && offsetof(DeformParams, flags) == 60);
static_assert(offsetof(DeformParams, springKind3Slack) == 92 &&
              offsetof(DeformParams, constantDirection) == 112);

// Bits of DeformParams::flags.
constexpr uint32_t kParamResampleField = 0x1;
constexpr uint32_t kParamConstantCosine = 0x2;
constexpr uint32_t kParamNoCollision = 0x4;
constexpr uint32_t kParamNoOwnDisplacement = 0x8;
constexpr uint32_t kParamChainStreams = 0x10;
constexpr uint32_t kParamConstantDirection = 0x20;
constexpr uint32_t kParamDropFirstSample = 0x40;
constexpr uint32_t kParamGroundWithoutNodes = 0x80;
constexpr uint32_t kParamClampPinned = 0x100;
constexpr uint32_t kParamFrozen = 0x400;
constexpr uint32_t kParamBit800 = 0x800;

// ---- DeformSettings (368 bytes, first region of the work area) ----
struct DeformSettings {
  DeformParams paramTemplate;  // +0
  be<float> referenceStep;     // +160
  be<float> scaleB;            // +164
  be<uint32_t> skipLimit;      // +168
  be<uint32_t> skipCounter;    // +172
  be<float> followScale[4];    // +176
  be<float> scaleA;            // +192
  be<uint32_t> flags;          // +196
  be<uint32_t> callbackArg;    // +200
  be<uint32_t> callback;       // +204: code address, 0 = none
  be<uint32_t> blendRows[2];   // +208, +212: rows of 7 f32
  uint8_t unused216[24];
  be<float> lastAnchor[16];  // +240
  uint8_t unused304[64];
};
static_assert(sizeof(DeformSettings) == 368);
static_assert(offsetof(DeformSettings, followScale) == 176 &&
              offsetof(DeformSettings, callback) == 204);
static_assert(offsetof(DeformSettings, blendRows) == 208 &&
              offsetof(DeformSettings, lastAnchor) == 240);

// Bits of DeformSettings::flags.
constexpr uint32_t kSettingsCollisionOff = 0x1;
constexpr uint32_t kSettingsUnfreeze = 0x2;
constexpr uint32_t kSettingsKeepBit800 = 0x4;
constexpr uint32_t kSettingsTwoSubSteps = 0x8;
constexpr uint32_t kSettingsCarriedOnly = 0x10;

// Callback phase codes.
constexpr uint32_t kCallbackReset = 1;
constexpr uint32_t kCallbackPinUpdate = 2;
constexpr uint32_t kCallbackFullApply = 3;

// ---- DeformMesh and its nodes ----
struct DeformMesh {
  uint8_t signature[16];
  uint8_t unused16[16];
  be<uint32_t> nodes;      // +32: DeformNode array
  be<int32_t> pointCount;  // +36
  be<uint32_t> faces;      // +40: DeformFace array
  be<int32_t> faceCount;   // +44
};
static_assert(offsetof(DeformMesh, nodes) == 32 && offsetof(DeformMesh, faceCount) == 44);

struct DeformNode {
  be<float> restPosition[4];    // +0
  be<int32_t> constraintCount;  // +16
  be<uint32_t> constraints;     // +20: DeformConstraint array
  be<int32_t> fanCount;         // +24
  be<uint32_t> fan;             // +28: pairs of DeformNode addresses
  be<int32_t> faceRefCount;     // +32
  be<uint32_t> faceRefs;        // +36: DeformFace addresses
  be<uint32_t> sortKey;         // +40
  be<uint32_t> point;           // +44: its DeformPoint (set by binding)
};
static_assert(sizeof(DeformNode) == 48);

struct DeformConstraint {
  be<uint32_t> other;  // DeformNode at the other end
  be<float> maxDistance;
  be<uint32_t> constraintKind;  // 1 = distance limit; 0..5 spring tables
  be<uint32_t> otherPoint;      // the other node's DeformPoint (set by binding)
};
static_assert(sizeof(DeformConstraint) == 16);

struct DeformFace {
  be<uint32_t> triangle;  // its DeformTriangle (set by binding)
  be<uint32_t> nodeA, nodeB, nodeC;
};
static_assert(sizeof(DeformFace) == 16);

// ---- Work-area records ----
struct DeformTriangle {
  be<uint32_t> key;
  be<uint32_t> settledCount;
  be<uint32_t> bucketNext;
  be<uint32_t> bucketPrev;
  be<uint32_t> face;
  be<uint32_t> done;
  be<uint32_t> shapeMask;
  be<uint32_t> prevShapeMask;
  be<int32_t> step;
  be<uint32_t> pointA, pointB, pointC;
};
static_assert(sizeof(DeformTriangle) == 48);

struct DeformPoint {
  be<float> position[4];         // +0
  be<float> stepVector[4];       // +16
  be<float> normal[4];           // +32
  be<float> prevPosition[4];     // +48
  be<uint32_t> positionMask[4];  // +64
  be<uint32_t> normalMask[4];    // +80
  be<uint32_t> meshNode;         // +96
  be<uint32_t> pointFlags;       // +100
  be<int32_t> settleRank;        // +104
  be<uint32_t> touched;          // +108
  be<uint32_t> hitMask;          // +112
  be<uint32_t> word116;          // +116: cleared by the reset
  uint8_t unused120[8];
};
static_assert(sizeof(DeformPoint) == 128);
static_assert(offsetof(DeformPoint, positionMask) == 64 && offsetof(DeformPoint, meshNode) == 96);
static_assert(offsetof(DeformPoint, hitMask) == 112);

// Bits of DeformPoint::pointFlags.
constexpr uint32_t kPointPositionPin = 0x1;
constexpr uint32_t kPointDirectionPin = 0x2;
constexpr uint32_t kPointSeed = 0x4;

// ---- Pins ----
struct DeformPinSet {
  uint8_t signature[16];
  be<uint32_t> version;        // +16: the exchange needs 2 or more
  be<uint32_t> headerBytes;    // +20: the exchange needs exactly 48
  be<uint32_t> pins;           // +24: DeformPin array
  be<int32_t> pinCount;        // +28
  be<uint32_t> exchangeFlags;  // +32: bit 0 = pins take part in the exchange
  be<uint32_t> meshSelector;   // +36
  be<uint32_t> vertexCodes;    // +40: pinCount VertexRef codes
};
static_assert(offsetof(DeformPinSet, pins) == 24 && offsetof(DeformPinSet, vertexCodes) == 40);

struct DeformPin {
  be<float> pinVector[4];  // +0
  be<int32_t> pinBone;     // +16: negative = none
  be<uint32_t> pinNode;    // +20: DeformNode
  be<uint32_t> pinFlags;   // +24: bit 0 direction pin, bit 1 seed
  uint8_t unused28[4];
};
static_assert(sizeof(DeformPin) == 32);

// ---- Links ----
struct DeformLinkSet {
  uint8_t signature[16];
  uint8_t unused16[8];
  be<uint32_t> linksA;     // +24
  be<int32_t> linkCountA;  // +28
  be<uint32_t> linksB;     // +32
  be<int32_t> linkCountB;  // +36
  be<uint32_t> word40;     // +40: read by no stage
};
static_assert(offsetof(DeformLinkSet, linksA) == 24 && offsetof(DeformLinkSet, linkCountB) == 36);

struct DeformLink {
  be<uint32_t> kind;  // 1 first fixed; 2, 5 both ends fixed; 3 loop; 4 open
  uint8_t unused4[4];
  be<uint32_t> entries;       // +8: DeformLinkEntry array
  be<int32_t> entryCount;     // +12
  be<uint32_t> linkRefs;      // +16: DeformLinkRule addresses
  be<uint32_t> linkRefCount;  // +20
};
static_assert(sizeof(DeformLink) == 24);

struct DeformLinkEntry {
  be<uint32_t> node;            // DeformNode
  be<uint32_t> nextConstraint;  // constraint index towards the next entry
  be<uint32_t> prevConstraint;  // towards the previous entry
};
static_assert(sizeof(DeformLinkEntry) == 12);

// ---- Collision nodes ----
struct DeformAttach {
  be<uint32_t> kind;  // 1, 2, 3, 4, 8 or 9
  be<int32_t> bone;   // +4: bone palette entry; negative = none (identity)
  be<uint32_t> next;  // +8
  uint8_t unused12[8];
  be<uint32_t> groupFlag;  // +20
  be<uint32_t> skip;       // +24
  be<uint32_t> hitBit;     // +28
  uint8_t unused32[16];
  be<float> pointB[4];      // +48: the first vector of the kind's solid (bone space)
  be<uint32_t> shapeKind2;  // +64
  uint8_t unused68[12];
  be<uint32_t> shapeKind34;  // +80
  uint8_t unused84[12];
  be<uint32_t> shapeKind1;  // +96
  uint8_t unused100[12];
  be<uint32_t> shapeKind89;  // +112
};
static_assert(offsetof(DeformAttach, bone) == 4 && offsetof(DeformAttach, pointB) == 48);
static_assert(offsetof(DeformAttach, skip) == 24 && offsetof(DeformAttach, shapeKind2) == 64);
static_assert(offsetof(DeformAttach, shapeKind34) == 80 &&
              offsetof(DeformAttach, shapeKind1) == 96 &&
              offsetof(DeformAttach, shapeKind89) == 112);

constexpr uint32_t kAttachWorkBytes = 320;    // work block of a kind 1..9 node
constexpr uint32_t kShapeMotionMatrix = 256;  // shape data +256

// First 128 bytes of a kind-1, -8 or -9 work block.
struct CylinderFrame {
  be<float> outerFromLocal[16];
  be<float> localFromOuter[16];
};
static_assert(sizeof(CylinderFrame) == 128);

// Kind-3 shape data: +16 planeNormal, +48 planePoint.
constexpr uint32_t kPlaneNormal = 16;
constexpr uint32_t kPlanePoint = 48;

// ---- Anchors and modifiers (nodes of other subsystems' kinds) ----
struct DeformAnchor {
  be<uint32_t> kind;  // 1 or 2
  be<uint32_t> next;  // +4
  uint8_t unused8[8];
  be<uint32_t> owner;  // +16: the unit, written before every sub-step
};
static_assert(offsetof(DeformAnchor, owner) == 16);

struct DeformModifier {
  be<uint32_t> kind;  // 1..9
  be<uint32_t> next;  // +4
};

// ---- Output chain and groups ----
struct DeformChainBlock {
  uint8_t signature[16];
  uint8_t unused16[4];
  be<uint32_t> blockKind;  // +20: 96 = transform block
  be<uint32_t> stream;     // +24
  be<uint32_t> payload;    // +28: command words ended by 0xFFFFFFFF
  uint8_t unused32[8];
  be<uint32_t> nextBlock;  // +40
  be<uint32_t> options;    // +44: bit 0 = normals negated
  be<int32_t> boneIndex;   // +48: -2 = the unit's own boneIndex
};
static_assert(offsetof(DeformChainBlock, payload) == 28 &&
              offsetof(DeformChainBlock, boneIndex) == 48);
constexpr uint32_t kTransformBlock = 96;

struct DeformGroup {
  uint8_t signature[16];
  uint8_t unused16[36];
  be<int32_t> memberCount;  // +52
  be<uint32_t> members;     // +56: 64-byte members, +4 a DeformNode
  be<uint32_t> next;        // +60
};
static_assert(offsetof(DeformGroup, memberCount) == 52 && offsetof(DeformGroup, next) == 60);

// Blend source: word +36 points to the blend groups of the vertex write-out.
constexpr uint32_t kBlendGroups = 36;

// ---- VertexRef and vertex access ----
constexpr uint32_t kVertexRefNone = 0xFFFFFFFFu;  // no vertex / end of a list
constexpr uint32_t kVertexRefGroupStart = 0x80000000u;
constexpr uint32_t vertex_record(uint32_t ref) { return (ref >> 24) & 0x7F; }
constexpr uint32_t vertex_offset(uint32_t ref) { return ref & 0x00FFFFFF; }

struct VertexAccessRecord {
  be<uint32_t> buffer;  // +0: non-zero = release it
  be<uint32_t> data;    // +4: guest address of the accessible vertex data
  uint8_t other[24];
  be<uint32_t> hasNormal;     // +32
  be<uint32_t> packedNormal;  // +36
};
static_assert(sizeof(VertexAccessRecord) == 40);
constexpr uint32_t kVertexAccessRecords = 32;

// ---- Entry test ----

// True when the text at `address` reads, as at most `length` characters,
// as the text at `signature` (the library's bounded compare). Address 0 is
// never signed.
inline bool signed_as(const uint8_t* base, uint32_t address, uint32_t signature,
                      uint32_t length = kSignatureLength) {
  if (address == 0) return false;
  for (uint32_t i = 0; i < length; ++i) {
    const uint8_t a = guest::load_u8(base, address + i);
    if (a != guest::load_u8(base, signature + i)) return false;
    if (a == 0) return true;
  }
  return true;
}

// Every entry point's test: a unit address, the unit signature, bound.
inline bool unit_usable(const uint8_t* base, uint32_t unit) {
  return signed_as(base, unit, kUnitSignature) &&
         guest::load_u32(base, unit + offsetof(DeformUnit, resolved)) != 0;
}

}  // namespace velra::game::soft_body
