#include "platform/PaymentStore.h"

#include <cmath>
#include <cstdio>

#include "foundation/Log.h"
#include "foundation/RunLoop.h"

namespace boutique {

namespace {

struct CurrencyStyle {
    const char* locale;
    const char* symbol;
    bool symbolFirst;
    char decimalMark;
    int digits;
    bool spaced = false;  // a blank between a leading symbol and the number
};

// The locales the stores we sell in answer with; any other is written plainly with two
// digits after a point.
constexpr CurrencyStyle kStyles[] = {
    {"en_US", "$", true, '.', 2},         {"en_CA", "$", true, '.', 2},
    {"en_AU", "$", true, '.', 2},         {"en_GB", "£", true, '.', 2},
    {"de_DE", "€", false, ',', 2},        {"fr_FR", "€", false, ',', 2},
    {"it_IT", "€", false, ',', 2},        {"es_ES", "€", false, ',', 2},
    {"nl_NL", "€", true, ',', 2},         {"ja_JP", "¥", true, '.', 0},
    {"ru_RU", "₽", false, ',', 0},      {"pt_BR", "R$", true, ',', 2},
    {"de_CH", "CHF", true, '.', 2, true},
};

}  // namespace

std::string StoreProduct::countryCode() const {
    const auto underscore = priceLocale.find('_');
    if (underscore == std::string::npos) return {};
    return priceLocale.substr(underscore + 1, 2);
}

std::string StoreProduct::localizedPrice() const {
    const CurrencyStyle* style = nullptr;
    for (const auto& s : kStyles) {
        if (priceLocale == s.locale) style = &s;
    }
    const int digits = style ? style->digits : 2;
    char number[64];
    std::snprintf(number, sizeof number, "%.*f", digits, std::isfinite(price) ? price : 0.0);
    std::string text = number;
    if (!style) return text;
    if (style->decimalMark != '.') {
        if (auto point = text.find('.'); point != std::string::npos)
            text[point] = style->decimalMark;
    }
    if (style->symbolFirst) {
        return std::string(style->symbol) + (style->spaced ? " " : "") + text;
    }
    return text + " " + style->symbol;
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
