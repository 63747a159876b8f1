#include "level/flow_report.h"

#include <charconv>
#include <cmath>

#include "engine/components.h"

namespace sandtomb {

namespace {
// Fixed notation, shortest round trip, always with a decimal point.
void putFloat(std::string& s, float v) {
  if (v == 0.0f) v = 0.0f;
  if (!std::isfinite(v)) {
    s += "null";
    return;
  }
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  s += text;
  if (text.find('.') == std::string_view::npos) s += ".0";
}
}  // namespace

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
  putFloat(s, p.x);
  s += ", \"y\": ";
  putFloat(s, p.y);
  s += ", \"z\": ";
  putFloat(s, p.z);
  s += ", \"pitch\": ";
  // Whole degrees are what the views are made of; keep the text stable.
  putFloat(s, std::round(cam->object().eulerAngles().x * 1000.0f) / 1000.0f);
  return s + "}";
}

}  // namespace sandtomb
