/*
 * Gates sale pop-ups with a day window that restarts after 86400 seconds and a one-minute gap, and
 * records each shown pop-up's time and count.
 */
#include "game/data/OfferPacing.h"

namespace boutique {

bool OfferPacing::isSalePopupAllowed(double now) {
    if (!salePopupPeriod || now > *salePopupPeriod + 86400) {
        salePopupPeriod = now;
        numOfDisplayedSalePopups = 0;
    }
    if (lastSalePopupTime && *lastSalePopupTime + 60 > now) return false;
    return numOfDisplayedSalePopups < 3;
}

void OfferPacing::setNumOfDisplayedSalePopups(std::int32_t count, double now) {
    lastSalePopupTime = now;
    numOfDisplayedSalePopups = count;
}

}  // namespace boutique
