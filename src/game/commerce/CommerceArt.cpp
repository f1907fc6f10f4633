#include "game/commerce/CommerceArt.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "game/kit/ui/MenuLayerBlackBackground.h"
#include "game/kit/ui/ScrollLayer.h"
#include "game/kit/ui/TextColors.h"

namespace boutique::commerceart {

float tall(float x, float tallX) {
    return ScreenProfile::isIPhone5() ? tallX : x;
}

float cellStep() {
    return 110 * art::d();
}

Point labelAt(Point local) {
    return local * ScreenProfile::getImageScaleFactor();
}

std::shared_ptr<Sprite> listCell(float x) {
    auto cell = art::picture("special_offer_cell.png");
    cell->setAnchorPoint(Point(0, 0));
    cell->setPosition(Point(x, -2));
    return cell;
}

void finishRow(ScrollLayer& list, float end) {
    // A short row left at the window's left end would leave the tray's right part an empty
    // slot: it stands in the middle instead.
    float right = 0;
    for (const auto& cell : list.getChildren()) {
        right = std::max(right, cell->getPosition().x +
                                    cell->getContentSize().width * std::abs(cell->getScaleX()));
    }
    const float spare = list.getViewSize().width - right;
    if (right > 0 && spare > 0) {
        for (const auto& cell : list.getChildren())
            cell->setPosition(cell->getPosition() + Point(spare / 2, 0));
        end += spare / 2;
    }
    list.setLayerBottom(Point(end, 0));
}

OfferFrame offerFrame(Node& popUpNode, const OfferFrameLayout& layout, MenuItem::Callback close) {
    const float k = art::k();
    const float i = ScreenProfile::getImageScaleFactor();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    OfferFrame frame;
    frame.background = art::picture("bg_big.png");
    frame.background->setAnchorPoint(Point(0.5f, 0.5f));
    frame.background->setPosition(popUpNode.getPosition());
    frame.background->setScale(i);
    popUpNode.addChild(frame.background, 1);

    frame.header = art::picture("header_quest.png");
    frame.header->setAnchorPoint(Point(0.5f, 0.5f));
    frame.header->setPosition(Point(tall(265, 255) * k, 285 * k));
    frame.header->setScale(0.9f);
    frame.background->addChild(frame.header, 3);
    // The title in the middle of the ribbon's band, its descenders clear of the stitches.
    if (auto title = frame.header->addLabelWithBMFontPositionWidthAlignmentZ(
            layout.title,
            art::font("Cooper Std_black_white_18.fnt", "Cooper Std_black_white_36.fnt"),
            Point(176 * k, 31 * k), 300 * e, MultilineBitmapFontLabel::kCenter, 10)) {
        title->setColor(kInkText);
    }

    auto backdrop = art::picture("special_offer_scrollbg.png");
    backdrop->setAnchorPoint(Point(0.5f, 0.5f));
    backdrop->setPosition(Point(tall(268, 258) * k, 142 * k));
    backdrop->setScaleY(0.75f);
    // The tray a shade deeper than the cream cards on it, so that each card reads as one.
    backdrop->setColor(Color3B{238, 228, 246});
    frame.background->addChild(backdrop, 1);

    if (layout.footRibbon) {
        auto footer = art::picture("quest_footer.png");
        footer->setAnchorPoint(Point(0.5f, 0));
        footer->setPosition(Point(224 * k, 9 * k));
        frame.background->addChild(footer, 1);
    }

    auto figure = art::picture(layout.figure);
    figure->setAnchorPoint(Point(0, 0));
    figure->setPosition(Point(tall(layout.figureX, layout.figureTallX) * k, 0));
    popUpNode.addChild(figure, 2);

    frame.textPlate = art::picture("special_offer_txtbg.png");
    frame.textPlate->setAnchorPoint(Point(0, 0.5f));
    frame.textPlate->setPosition(Point(tall(115, 105) * k, 230 * k));
    frame.background->addChild(frame.textPlate, 2);
    // The text wraps inside the plate (the picture's upper 43 of its 56 points) and is drawn
    // smaller where its lines would reach the plate's rim, which it keeps 5 points clear of.
    const float plateWidth = 300, plateTop = 56, plateBottom = 13;
    const float room = std::min(layout.textWidth, plateWidth - layout.textAt.x - 8);
    frame.text = frame.textPlate->addLabelWithBMFontPositionWidthAlignmentZ(
        layout.text, art::font(layout.textFont, "Myriad_Pro_White_Bold_22.fnt"),
        Point(layout.textAt.x * k, (plateTop + plateBottom) / 2 * k), room * k,
        MultilineBitmapFontLabel::kLeft, 10);
    if (frame.text) {
        const float height = frame.text->getContentSize().height * frame.text->getScale();
        const float fits = (plateTop - plateBottom - 10) * k;
        if (height > fits) frame.text->setScale(frame.text->getScale() * fits / height);
    }

    frame.closeButton = art::button("x_button_round.png", "x_button_round_selected.png", close);
    frame.closeButton->setAnchorPoint(Point(0, 0));
    frame.closeButton->setPosition(Point(420 * k, 272 * k));
    frame.menu = Menu::menuWithItems({frame.closeButton});
    frame.menu->setPosition(Point(0, 0));
    frame.background->addChild(frame.menu, 20);

    const float d = art::d();
    // The list lies on the backdrop drawn on the background: where the background is drawn
    // larger than its pixels (the pad), the list's place grows with it about the background's
    // middle, a little lower so that the cells (not drawn larger) clear the text plate.
    Point listAt(tall(144, 178) * k, 70 * k);
    Size listSize(278 * d, 161 * d);
    if (i != 1) {
        const Size drawn = frame.background->getContentSize() * i;
        listAt = frame.background->getPosition() - Point(drawn.width / 2, drawn.height / 2) +
                 listAt * i - Point(0, 5 * d);
        listSize = listSize * i;
    }
    frame.list = ScrollLayer::menuWithPositionAndSize(listAt, listSize);
    frame.list->setIsVerticalScrolling(false);
    frame.list->setIsBounceEnabled(true);
    frame.list->setVisible(false);
    popUpNode.addChild(frame.list, 25);
    return frame;
}

void showPaymentDimmer(Node& screen, int tag) {
    if (screen.getChildByTag(tag)) return;
    auto dimmer = MenuLayerBlackBackground::makeBackdrop();
    dimmer->setOpacity(0);
    dimmer->setAnchorPoint(Point(0, 0));
    dimmer->setPosition(Point(0, 0));
    screen.addChild(dimmer, 100, tag);
    dimmer->runAction(FadeTo::create(0.5f, 140));
}

}  // namespace boutique::commerceart
