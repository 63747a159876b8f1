// Our own interstitial: a full-screen card about the game, shown when the
// game shows its advert and dismissed by a click, a tap or a key.
#pragma once

#include "engine/services.h"

namespace sandtomb::desktop {

class HouseAdvert : public engine::AdvertService {
 public:
  void show() override;
  bool visible() const { return visible_; }
  void dismiss() { visible_ = false; }
  double shownAt() const { return shownAt_; }
  void setClock(const double* realSeconds) { clock_ = realSeconds; }

 private:
  bool visible_ = false;
  double shownAt_ = 0;
  const double* clock_ = nullptr;
};

}  // namespace sandtomb::desktop
