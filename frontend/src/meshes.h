// The shapes the renderer draws for each Renderable mesh name, modelled in
// world units (a cell is 10 across), facing +z at yaw 0. A Renderable's
// `size` multiplies them per axis.
#pragma once

#include <string>
#include <vector>

namespace sandtomb::frontend {

struct MeshVertex {
  float pos[3];
  float normal[3];
  // Base colour; `shade` > 0 marks a part that takes the Renderable's colour
  // (times `shade`) when that colour is not plain white.
  float color[3];
  float shade;
  // Legs and arms swing about the x axis through height `pivot` while walking.
  float swing;
  float pivot;
};

struct MeshData {
  std::vector<MeshVertex> vertices;  // triangles
  bool walks = false;                // has swinging parts
};

// A mummy kind's colour, which its headwear wears on the board and its
// drawing in the interface shares.
struct MummyKindLook {
  const char* colourName;
  float badge[3];
};
const MummyKindLook& mummyKindLook(int kind);

// Every shape by name; unknown names fall back to "box".
MeshData buildMesh(const std::string& name);
// The names with a shape of their own.
const std::vector<std::string>& knownMeshNames();

}  // namespace sandtomb::frontend
