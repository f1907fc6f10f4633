// A store product's price as the player reads it: written in the currency style of the
// store's price locale, with that locale's grouping, decimal mark, symbol and spacing, and
// drawable by the face the purchase lists and the offer pop-up write prices in.

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/TextLabel.h"
#include "platform/PaymentStore.h"

namespace boutique::test {
namespace {

struct PriceCase {
    const char* locale;
    double price;
    const char* text;
};

// "\u00a0" is the no-break space, "\u202f" the narrow one.
const std::vector<PriceCase>& priceCases() {
    static const std::vector<PriceCase> cases = {
        {"en_US", 1999.99, "$1,999.99"},
        {"en_US", 0.99, "$0.99"},
        {"en_US", 1000000, "$1,000,000.00"},
        {"en_CA", 4.99, "$4.99"},
        {"en_GB", 1499.99, "\u00a31,499.99"},
        {"ja_JP", 12000, "\u00a512,000"},
        {"ja_JP", 120, "\u00a5120"},
        {"de_DE", 1999.99, "1.999,99\u00a0\u20ac"},
        {"fr_FR", 1999.99, "1\u202f999,99\u00a0\u20ac"},
        {"nl_NL", 5.49, "\u20ac\u00a05,49"},
        {"sv_SE", 19, "19,00\u00a0kr"},
        {"sv_SE", 1099, "1\u00a0099,00\u00a0kr"},
        {"en_IN", 99, "\u20b999.00"},
        {"hi_IN", 149, "\u20b9149.00"},
        {"ru_RU", 1490, "1\u00a0490,00\u00a0\u20bd"},
        {"pt_BR", 1999.99, "R$\u00a01.999,99"},
        {"de_CH", 1999.99, "CHF\u00a01\u2019999.99"},
    };
    return cases;
}

TEST(StorePrice, IsWrittenInTheCurrencyStyleOfItsLocale) {
    for (const auto& c : priceCases()) {
        StoreProduct product;
        product.price = c.price;
        product.priceLocale = c.locale;
        EXPECT_EQ(product.localizedPrice(), c.text) << c.locale << " " << c.price;
    }
}

// What no store sends still reads as a price and never as garbage.
TEST(StorePrice, AnOddPriceOrLocaleStillReadsAsAPrice) {
    struct Odd {
        const char* locale;
        double price;
        const char* text;
    };
    for (const Odd& c : {Odd{"en_US", std::numeric_limits<double>::quiet_NaN(), "$0.00"},
                         Odd{"en_US", std::numeric_limits<double>::infinity(), "$0.00"},
                         Odd{"", 2.5, "\u00a4\u00a02.50"}, Odd{"xx_YY", 2.5, "\u00a4\u00a02.50"}}) {
        StoreProduct product;
        product.price = c.price;
        product.priceLocale = c.locale;
        EXPECT_EQ(product.localizedPrice(), c.text) << "'" << c.locale << "' " << c.price;
    }
}

// The code points of a UTF-8 text.
std::vector<char32_t> codePoints(const std::string& text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        char32_t point = length == 1 ? lead : lead & (0x3f >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return points;
}

// Every sign of every price above has a glyph in the face the price labels are drawn in: no
// box stands for a currency sign or a space.
TEST(StorePrice, EverySignOfAPriceHasAGlyphInThePriceFace) {
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0) << TTF_GetError();
    const std::string file = TextLabel::fontFileForName("Helvetica-Bold");
    TTF_Font* font = TTF_OpenFont(file.c_str(), 22);
    ASSERT_NE(font, nullptr) << file << ": " << TTF_GetError();
    for (const auto& c : priceCases()) {
        StoreProduct product;
        product.price = c.price;
        product.priceLocale = c.locale;
        const std::string text = product.localizedPrice();
        for (char32_t point : codePoints(text)) {
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, point))
                << c.locale << ": U+" << std::hex << static_cast<unsigned>(point) << " of " << text;
        }
    }
    TTF_CloseFont(font);
}

}  // namespace
}  // namespace boutique::test
