#pragma once
// How often the game offers the player something: the twelve-hour period of a local special
// offer, at most three sale pop-ups a day, a minute apart, and the purchase lists' "disable
// ads" line, shown until the player has seen it once. Commerce and the HUD ask before they
// show one. The offer date, the sale count and period and the lines seen are saved with the
// game; the rest lives in memory. Dates are game-clock seconds since 1970.

#include <cstdint>
#include <optional>

namespace boutique {

struct OfferPacing {
    // Whether a sale pop-up may show now; starts a new day's count once the last one is over.
    bool isSalePopupAllowed(double now);
    // The day's count after a pop-up was shown (callers pass the count plus one), and when.
    void setNumOfDisplayedSalePopups(std::int32_t count, double now);

    std::optional<double> lastLocalSpecialOffer;  // start of the local special offer's period
    std::optional<double> salePopupPeriod;        // start of the sale pop-ups' day
    std::optional<double> lastSalePopupTime;      // not saved
    std::int32_t numOfDisplayedSalePopups = 0;
    bool blockPopups = false;  // pop-ups held back (shows, purchases, the title menu); not saved
    bool hideCoinsBuyDisableAdsLbl = false;  // the coins list's line was seen
    bool hideGemsBuyDisableAdsLbl = false;   // the gems list's line was seen
};

}  // namespace boutique
