#include "level/flow_report.h"

#include <cmath>

#include "common/json_text.h"
#include "engine/components.h"

namespace sandtomb {


std::string levelFlowJsonFields(const engine::Engine& e) {
  // The services are only read here; the engine hands them out non-const.
  auto& adverts = const_cast<engine::Engine&>(e).adverts();
  std::string s = "\"adverts\": {\"loads\": " + std::to_string(adverts.loads()) +
                  ", \"shows\": " + std::to_string(adverts.shows()) +
                  ", \"warnings\": " + std::to_string(adverts.warnings()) + "}, \"camera\": ";
  const engine::Camera* cam = engine::mainCamera(e);
  if (!cam) return s + "null";
  const engine::Vec3 p = cam->object().position();
  s += "{\"x\": ";
  putJsonFloat(s, p.x);
  s += ", \"y\": ";
  putJsonFloat(s, p.y);
  s += ", \"z\": ";
  putJsonFloat(s, p.z);
  s += ", \"pitch\": ";
  // Whole degrees are what the views are made of; keep the text stable.
  putJsonFloat(s, std::round(cam->object().eulerAngles().x * 1000.0f) / 1000.0f);
  return s + "}";
}

}  // namespace sandtomb
