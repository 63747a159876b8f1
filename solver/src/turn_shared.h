// Inside the turn model: what its three forms share beyond the public
// header, chiefly when a one-step and a two-step mummy touch.
#pragma once

#include <array>
#include <cstdint>

#include "solver/turn_model.h"

namespace sandtomb::solver {

// Pieces' trigger volumes (the explorer and the mummies), half-extent in
// world units, centred on the piece: two pieces touch when closer than twice
// this on both axes.
inline constexpr int kPieceHalf = 2;

// Unit steps by direction (Up, Down, Left, Right, none).
inline constexpr int kDirX[5] = {0, 0, -1, 1, 0}, kDirZ[5] = {1, -1, 0, 0, 0};

// First t in [0, 10] at which two pieces moving linearly from (ax, az) and
// (bx, bz) by (avx, avz) and (bvx, bvz) units a frame are touching, or -1.
int firstClose(int ax, int az, int avx, int avz, int bx, int bz, int bvx, int bvz);

// When a one-step and a two-step mummy that start at most four cells apart
// first touch, by the two-step mummy's offset (kTouchOffsets of them) and
// the three steps (kTouchSteps): the frame after D, plus one, or kNoTouch.
// Both fast forms ask this for every such pair and move, so it is a lookup.
// Paths that never come next to each other do not touch.
inline constexpr int kTouchOffsets = 81, kTouchSteps = 125;
inline constexpr std::uint8_t kNoTouch = 255;
// One more block of offsets, all kNoTouch, for pairs too far apart to
// touch and pairs with a mummy out of play: playTurns() reads it rather
// than branching.
inline constexpr int kFarTouch = kTouchOffsets * kTouchSteps;
inline int touchOffset(int dx, int dz) { return (dz + 4) * 9 + dx + 4; }
inline int touchSteps(int da, int d1, int d2) { return da * 25 + d1 * 5 + d2; }
extern const std::array<std::uint8_t, (kTouchOffsets + 1) * kTouchSteps> kTouches;
// The touch table's block for a pair's offset anywhere on a board (kFarTouch
// beyond four cells), by (dz + 11) * 23 + dx + 11.
extern const std::array<std::int16_t, 23 * 23> kTouchBlocks;

}  // namespace sandtomb::solver
