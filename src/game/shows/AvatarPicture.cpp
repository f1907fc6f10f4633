#include "game/shows/AvatarPicture.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/RenderTexture.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "foundation/UserDefaults.h"
#include "game/data/AvatarPartsObject.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/shows/AvatarModel.h"
#include "platform/UIImage.h"

namespace boutique {

namespace {
// What shows behind the avatar: a JPEG has no transparency.
constexpr float kBackdrop[3] = {0.96f, 0.93f, 0.95f};
// Room above the canvas's top edge, a share of the square's side, so hats are not cut at the
// very edge.
constexpr float kHeadroom = 4.0f / 80;
// How much of the canvas's height, from its top, the square shows: head, neck and the upper
// half of the top (110 of the 180 points of a phone's canvas). A share, as the canvas is
// drawn larger on a pad (its "-hd" sheet, at the pad's image scale) than the square grows.
constexpr float kShownShare = 110.0f / 180;
}  // namespace

float AvatarPicture::cropSide() {
    return ScreenProfile::isPad() && !ScreenProfile::isPadRetina() ? 160.0f : 80.0f;
}

std::shared_ptr<UIImage> AvatarPicture::render(const AvatarPartsObject& parts) {
    Renderer* renderer = Director::get().getRenderer();
    if (!renderer) {
        log("Avatar picture: no renderer to draw with");
        return nullptr;
    }
    // A model of its own, never on screen: nothing fades, nothing lies over it.
    auto model = AvatarModel::initWithAvatarPartsObjectAndClip(parts, false);
    model->finishFades();

    const float side = cropSide();
    // The pieces share the body's canvas, centred on the model's origin: the square is
    // centred across it, its top at the canvas's top (the crown of the head).
    float canvasHeight = side * 2;
    if (auto body = model->bodySprite()) {
        canvasHeight = body->getContentSize().height * body->getScaleY();
    }
    // Scaled so the square holds the same share of the figure on every screen.
    const float fit = side / (canvasHeight * kShownShare);
    model->setScale(fit);
    model->setPosition(Point(side / 2, side * (1 - kHeadroom) - canvasHeight * fit / 2));

    auto target = RenderTexture::renderTextureWithWidthHeight(int(side), int(side));
    if (!target) return nullptr;
    target->beginWithClear(kBackdrop[0], kBackdrop[1], kBackdrop[2], 1);
    target->visitNode(*model);
    target->end();
    const auto& texture = target->getTexture();
    if (!texture || !texture->readBack(*renderer)) {
        log("Avatar picture: the drawn avatar cannot be read back");
        return nullptr;
    }
    auto drawn = UIImage::imageWithTexture(*texture, 1);
    // 60 pixels a side whatever the screen's scale.
    const float scale = std::max(1.0f, ScreenProfile::screenScale());
    return drawn->resizeImageToSize(Size(kSide / scale, kSide / scale));
}

bool AvatarPicture::write(const AvatarPartsObject& parts, const std::filesystem::path& path) {
    auto picture = render(parts);
    if (!picture) return false;
    auto jpeg = picture->JPEGRepresentation(kQuality);
    if (!jpeg) return false;
    if (!PropertyList::writeBytesAtomically(path, *jpeg)) {
        log("Avatar picture: cannot write " + path.string());
        return false;
    }
    return true;
}

std::filesystem::path AvatarPicture::path() {
    return std::filesystem::path(Paths::documentsDirectory()) / kFileName;
}

void AvatarPicture::oweDrawing() {
    auto& defaults = UserDefaults::standard();
    defaults.setBoolForKey(true, kOwedKey);
    if (!defaults.synchronize()) log("Avatar picture: the user defaults cannot note it owed");
}

bool AvatarPicture::drawOwed() {
    auto& defaults = UserDefaults::standard();
    if (!defaults.boolForKey(kOwedKey)) return true;
    auto state = GameState::loaded();
    if (!state || !state->profile.avatarParts) return false;
    if (!write(*state->profile.avatarParts, path())) {
        log("Avatar picture: not drawn; it stays owed");
        return false;
    }
    defaults.removeObjectForKey(kOwedKey);
    defaults.synchronize();
    return true;
}

namespace {
// Owns the observer of the saves.
std::shared_ptr<int>& savesObserver() {
    static std::shared_ptr<int> owner;
    return owner;
}
}  // namespace

void AvatarPicture::drawAfterSaves() {
    if (savesObserver()) return;
    savesObserver() = std::make_shared<int>(0);
    NotificationCenter::defaultCenter().addObserver(savesObserver(),
                                                    GameStateBase::kSavedNotification,
                                                    [](const Notification&) { drawOwed(); });
}

void AvatarPicture::removeDrawingAfterSaves() {
    if (!savesObserver()) return;
    NotificationCenter::defaultCenter().removeObserver(std::weak_ptr<const void>(savesObserver()));
    savesObserver().reset();
}

}  // namespace boutique
