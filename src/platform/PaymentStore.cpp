#include "platform/PaymentStore.h"

#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "foundation/Log.h"
#include "foundation/RunLoop.h"

namespace boutique {

namespace {

// The price as ICU's number formatter writes it in the currency style of the locale: the
// locale's currency, symbol, grouping, decimal mark and spacing.
std::string currencyText(double amount, const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    UNumberFormat* format = unum_open(UNUM_CURRENCY, nullptr, 0, locale.c_str(), nullptr, &status);
    std::string text;
    if (U_SUCCESS(status)) {
        UChar written[128];
        const std::int32_t length =
            unum_formatDouble(format, amount, written, std::size(written), nullptr, &status);
        char utf8[512];
        std::int32_t bytes = 0;
        if (U_SUCCESS(status)) u_strToUTF8(utf8, sizeof utf8, &bytes, written, length, &status);
        if (U_SUCCESS(status)) text.assign(utf8, static_cast<std::size_t>(bytes));
    }
    if (format) unum_close(format);
    if (text.empty()) {
        log(std::string("The price could not be written for the locale \"") + locale +
            "\": " + u_errorName(status));
        char plain[64];
        std::snprintf(plain, sizeof plain, "%.2f", amount);
        text = plain;
    }
    return text;
}

// The Japanese store writes its yen sign full-width (U+FFE5), which none of our faces draws;
// the yen sign of the same meaning (U+00A5) they all do.
void narrowTheYenSign(std::string& text) {
    static const std::string fullWidth = "\xef\xbf\xa5", narrow = "\xc2\xa5";
    for (auto at = text.find(fullWidth); at != std::string::npos; at = text.find(fullWidth, at))
        text.replace(at, fullWidth.size(), narrow);
}

}  // namespace

std::string StoreProduct::countryCode() const {
    const auto underscore = priceLocale.find('_');
    if (underscore == std::string::npos) return {};
    return priceLocale.substr(underscore + 1, 2);
}

std::string StoreProduct::localizedPrice() const {
    std::string text = currencyText(std::isfinite(price) ? price : 0.0, priceLocale);
    narrowTheYenSign(text);
    return text;
}

std::string DesktopPaymentStore::unavailableReason() const {
    return "Purchases are not available on this computer.";
}

void DesktopPaymentStore::requestProducts(const std::vector<std::string>& productIds,
                                          ProductsHandler handler) {
    log("The store is not available on the desktop: no products");
    ProductsResponse response;
    response.invalidProductIds = productIds;
    RunLoop::main().post([handler = std::move(handler), response] {
        if (handler) handler(response);
    });
}

void DesktopPaymentStore::addPayment(const std::string& productId) {
    log("The store is not available on the desktop: no payment for " + productId);
}

}  // namespace boutique
