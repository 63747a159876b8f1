// The game's colours, as docs/art.md names them and gives their contrast.
#pragma once

#include "engine/math.h"

namespace sandtomb::palette {

constexpr engine::Color hex(unsigned rgb, float alpha = 1) {
  return {static_cast<float>((rgb >> 16) & 255) / 255.0f, static_cast<float>((rgb >> 8) & 255) / 255.0f,
          static_cast<float>(rgb & 255) / 255.0f, alpha};
}

inline constexpr engine::Color kNight = hex(0x1C1422);      // the sky's top, dark backdrops
inline constexpr engine::Color kTomb = hex(0x2B1D16);       // the dark around the board
inline constexpr engine::Color kUmber = hex(0x5A3A22);      // edges, carved lines
inline constexpr engine::Color kInk = hex(0x2A180B);        // text on light grounds
inline constexpr engine::Color kBone = hex(0xFBF0D9);       // text on dark grounds
inline constexpr engine::Color kPapyrus = hex(0xF3E3BF);    // panels and windows
inline constexpr engine::Color kSandstone = hex(0xEBD3A2);  // every button's face
inline constexpr engine::Color kSandLip = hex(0xA8773F);    // a button's thickness
inline constexpr engine::Color kGold = hex(0xF2B33A);       // the accent
inline constexpr engine::Color kBronze = hex(0xB27D2F);     // won tiles
inline constexpr engine::Color kLockstone = hex(0x3B2C22);  // locked tiles
inline constexpr engine::Color kLockMark = hex(0xC7AE8A);   // marks on locked tiles
inline constexpr engine::Color kCarnelian = hex(0x7E2414);  // a failed save
inline constexpr engine::Color kUnusable = hex(0xCDBFA5);   // a button that cannot be pressed

// Backdrops that dim what lies beneath a window or a panel.
inline constexpr engine::Color kDimming = hex(0x1C1422, 0.78f);

}  // namespace sandtomb::palette
