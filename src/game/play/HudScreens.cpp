/*
 * Keeps one process-wide table from screen kind to maker function and turns a kind into a screen
 * node on request. The table is a function-local static created on first use, so any install() can
 * register into it without depending on static initialization order. add, remove and clear edit
 * the table. make looks up a kind and calls its maker with the opener's arguments, answering null
 * when the kind is absent. nameOf gives each kind its name for log lines.
 */
#include "game/play/HudScreens.h"

namespace boutique {

const char* nameOf(ScreenKind kind) {
    switch (kind) {
        case ScreenKind::AchievmentsMenu:
            return "AchievmentsMenu";
        case ScreenKind::AvatarMenu:
            return "AvatarMenu";
        case ScreenKind::AvatarModel:
            return "AvatarModel";
        case ScreenKind::CatwalkMenu:
            return "CatwalkMenu";
        case ScreenKind::CityMenu:
            return "CityMenu";
        case ScreenKind::CommunityMenu:
            return "CommunityMenu";
        case ScreenKind::CrossPromotionMenu:
            return "CrossPromotionMenu";
        case ScreenKind::ExpandStoreMenu:
            return "ExpandStoreMenu";
        case ScreenKind::FBConnectMenu:
            return "FBConnectMenu";
        case ScreenKind::FashionShowIntro:
            return "FashionShowIntro";
        case ScreenKind::FortuneMenu:
            return "FortuneMenu";
        case ScreenKind::FunctionalItemsMenu:
            return "FunctionalItemsMenu";
        case ScreenKind::GiftMenu:
            return "GiftMenu";
        case ScreenKind::GuestBookMenu:
            return "GuestBookMenu";
        case ScreenKind::InAppOffersMenu:
            return "InAppOffersMenu";
        case ScreenKind::InstantFashionShowPopUp:
            return "InstantFashionShowPopUp";
        case ScreenKind::MachineMenu:
            return "MachineMenu";
        case ScreenKind::MerchStatusMenu:
            return "MerchStatusMenu";
        case ScreenKind::MysteryBoxInfoMenu:
            return "MysteryBoxInfoMenu";
        case ScreenKind::MysteryBoxMenu:
            return "MysteryBoxMenu";
        case ScreenKind::NeighborWelcomeMenu:
            return "NeighborWelcomeMenu";
        case ScreenKind::NewLevelMerchAndItemMenu:
            return "NewLevelMerchAndItemMenu";
        case ScreenKind::PrizeNotificationMenu:
            return "PrizeNotificationMenu";
        case ScreenKind::ProfileMenu:
            return "ProfileMenu";
        case ScreenKind::PurchaseCharmsMenu:
            return "PurchaseCharmsMenu";
        case ScreenKind::PurchaseCoinsMenu:
            return "PurchaseCoinsMenu";
        case ScreenKind::QuestMenu:
            return "QuestMenu";
        case ScreenKind::ReputationMenu:
            return "ReputationMenu";
        case ScreenKind::RewardItemsMenu:
            return "RewardItemsMenu";
        case ScreenKind::SettingsMenu:
            return "SettingsMenu";
        case ScreenKind::SpecialOfferMenu:
            return "SpecialOfferMenu";
        case ScreenKind::TapjoyMenu:
            return "TapjoyMenu";
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an int; every
    // named kind returns above.
    return "screen";
}

std::map<ScreenKind, HudScreens::Maker>& HudScreens::makers() {
    static std::map<ScreenKind, Maker> table;
    return table;
}

void HudScreens::add(ScreenKind kind, Maker maker) {
    // Calling an empty std::function throws std::bad_function_call, so an empty maker unregisters
    // the kind instead of being stored where make would call it.
    if (!maker) {
        remove(kind);
        return;
    }
    // operator[] inserts or overwrites, so a second add for the same kind replaces the first
    // maker.
    makers()[kind] = std::move(maker);
}

void HudScreens::remove(ScreenKind kind) {
    makers().erase(kind);
}

bool HudScreens::has(ScreenKind kind) {
    // A std::map holds at most one entry per key, so count is 0 or 1.
    return makers().count(kind) != 0;
}

std::shared_ptr<Node> HudScreens::make(ScreenKind kind, const ScreenArgs& args) {
    auto found = makers().find(kind);
    // An unregistered kind yields null rather than a default screen; the caller decides what to do
    // with none.
    if (found == makers().end()) return nullptr;
    // A copy: a maker may register or remove makers while it builds.
    Maker maker = found->second;
    return maker(args);
}

void HudScreens::clear() {
    makers().clear();
}

}  // namespace boutique
