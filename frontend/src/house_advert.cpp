/*
 * Raises the card, stamped with the clock's time or 0 without one.
 */
#include "house_advert.h"

namespace sandtomb::desktop {

void HouseAdvert::show() {
  AdvertService::show();
  visible_ = true;
  shownAt_ = clock_ ? *clock_ : 0;
}

}  // namespace sandtomb::desktop
