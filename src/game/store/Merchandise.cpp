/*
 * Keeps one batch of merchandise on display, counted as pieces still available and pieces held by
 * customers (taken). Every count change, and every layout, ends in refreshSprites. It shows one
 * piece picture for each threshold of available stock and, once nothing is left, hands the batch
 * back to its container. take, putBack and buy move single pieces between the two counts and
 * refresh the container's label, and buy also pays the sale. The item profile that holds the
 * pictures is loaded when the node enters the scene and dropped when it exits. Perfume never gets
 * a profile.
 */
#include "game/store/Merchandise.h"

#include <cmath>
#include <limits>

#include "engine/LazyTextureSprite.h"
#include "engine/ScreenProfile.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemProfile.h"
#include "game/data/SaveRange.h"
#include "game/kit/AppStatus.h"
#include "game/store/Container.h"
#include "game/store/FloorNotices.h"
#include "game/store/Level.h"

namespace boutique {

namespace {

std::string merchandiseProfileName(int id) {
    // For example, id 12 gives the profile name "item12".
    return "item" + std::to_string(id);
}

}  // namespace

Merchandise::Merchandise() = default;

Merchandise::~Merchandise() = default;

std::shared_ptr<Merchandise> Merchandise::create(int merchandiseId, int quantity) {
    auto batch = std::make_shared<Merchandise>();
    batch->initWithIdAndQuantity(merchandiseId, quantity);
    return batch;
}

// objectId_ must be set first, because initWithTitleAndQuantity reads it through
// merchandiseObject() to spot perfume.
void Merchandise::initWithIdAndQuantity(int merchandiseId, int quantity) {
    objectId_ = merchandiseId;
    initWithTitleAndQuantity(merchandiseProfileName(merchandiseId), quantity);
}

void Merchandise::initWithTitleAndQuantity(const std::string& profileName, int quantity) {
    auto record = merchandiseObject();
    bool perfume = record && record->merchClass() == kMerchClassPerfume;
    profile_ = perfume ? nullptr : ItemProfile::profileWithName(profileName);
    currentDir_ = 1;
    available_ = quantity;
    // Integer division: a quantity of 10 gives a threshold of 2, and a quantity under 4 gives 0.
    threshold_ = quantity / 4;
}

void Merchandise::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeInt32(objectId_, "objectId");
    coder.encodeInt32(currentDir_, "currentDir");
    // Pieces in customers' hands are still the store's: they go back on display.
    coder.encodeInt32(available_ + taken_, "available");
    coder.encodeInt32(threshold_, "threshold");
}

void Merchandise::initWithCoder(KeyedUnarchiver& coder) {
    int id = coder.decodeInt32("objectId", 0, std::numeric_limits<std::int32_t>::max());
    const int quantity = coder.decodeInt32("available", 0, SaveRange::kMaxCount);
    // On a failed decode or an unknown id the batch stays uninitialised; an unknown id is only
    // remembered in unknownSavedId_.
    if (coder.failed()) return;
    if (!GameProfile::get().getMerchandiseWithId(id)) {
        unknownSavedId_ = id;
        return;
    }
    initWithIdAndQuantity(id, quantity);
    currentDir_ = coder.decodeInt32("currentDir", 0, 3);
    // The saved threshold replaces the quantity/4 that initWithIdAndQuantity set.
    threshold_ = coder.decodeInt32("threshold", 0, SaveRange::kMaxCount);
    taken_ = 0;
}

std::shared_ptr<MerchandiseObject> Merchandise::merchandiseObject() const {
    return GameProfile::get().getMerchandiseWithId(objectId_);
}

const std::shared_ptr<ItemProfile>& Merchandise::profile() {
    // Perfume never gets a profile, so for perfume this returns null on every call.
    if (!profile_) acquireResources();
    return profile_;
}

void Merchandise::freeResources() {
    profile_.reset();
}

void Merchandise::acquireResources() {
    if (profile_) return;
    auto record = merchandiseObject();
    if (record && record->merchClass() == kMerchClassPerfume) return;
    profile_ = ItemProfile::profileWithName(merchandiseProfileName(objectId_));
}

void Merchandise::onEnter() {
    Node::onEnter();
    acquireResources();
}

void Merchandise::onExit() {
    Node::onExit();
    freeResources();
}

void Merchandise::alignWithContSizeTileSizeAndDirection(float a, float b, Size tileSize,
                                                        int direction) {
    // Removes the old piece pictures before the grid is rebuilt. With no standing frame the batch
    // has no pictures at all, and refreshSprites only checks for sell-out.
    removeAllChildren(true);
    const auto& p = profile();
    if (!p || !p->hasSpriteFrame("standing")) {
        refreshSprites();
        return;
    }
    auto container = cont();
    bool hanging = container && container->type() != 0;
    Point offset = p->spriteOffset();
    float R = ScreenProfile::getReducingScaleFactor();
    // An even direction mirrors the picture, so the sprite's x offset is mirrored too.
    float s = direction % 2 != 0 ? 1.0f : -1.0f;
    float tw = tileSize.width, th = tileSize.height;
    for (int r = 0; r < b; ++r) {
        for (int i = 0; i < a; ++i) {
            auto piece = std::make_shared<LazyTextureSprite>();
            piece->setDisplayFrame(p->getSpriteFrameIndex("standing", std::uint32_t(direction)));
            piece->setFlipX(direction % 2 == 0);
            piece->setAnchorPoint(hanging ? Point(0.5f, 1) : Point(0.5f, 0));
            // Centres the a-by-b grid on an isometric diamond. For a=2, b=1, tile 64x32 and zero
            // offset, the pieces land at (-16, 8) and (16, -8).
            piece->setPosition(
                -0.25f * tw * (a + b - 2) + s * R * offset.x + 0.5f * tw * float(i + r),
                0.25f * th * (a - b) + R * offset.y + 0.5f * th * float(r - i));
            // The z-order falls with r and rises with i, so rows with a larger r are drawn behind.
            addChild(piece, (10 - r) + i);
            piece->setVertexZ(0.1f);
        }
    }
    refreshSprites();
}

void Merchandise::refreshSprites() {
    // A sold-out batch leaves its container, which may hold the last reference to it.
    auto keepAlive = shared_from_this();
    // A batch counts as sold out only when no pieces are on display and none are in customers'
    // hands.
    if (available_ == 0 && taken_ == 0) {
        // A sold-out batch leaves its container.
        if (auto container = cont()) container->removeItem();
        return;
    }
    int sum = 0;
    bool first = true;
    for (const auto& piece : getChildren()) {
        // Child k is shown while k*threshold is below the available count. With a threshold of 2
        // and 3 available, the first two of four pieces show. The first piece also stays while
        // customers hold pieces. A threshold of 0 shows every piece while any are available.
        piece->setVisible(sum < available_ || (first && taken_ > 0));
        sum += threshold_;
        first = false;
    }
}

bool Merchandise::take() {
    // A sold-out batch leaves its container, which may hold the last reference to it.
    auto keepAlive = shared_from_this();
    auto container = cont();
    // Fails without a container, because the container's label has to follow the counts.
    if (available_ < 1 || !container) return false;
    --available_;
    ++taken_;
    refreshSprites();
    container->refreshLabel();
    return true;
}

bool Merchandise::putBack() {
    // A sold-out batch leaves its container, which may hold the last reference to it.
    auto keepAlive = shared_from_this();
    auto container = cont();
    if (taken_ < 1 || !container) return false;
    ++available_;
    --taken_;
    refreshSprites();
    container->refreshLabel();
    return true;
}

std::optional<int> Merchandise::buy() {
    // A sold-out batch leaves its container, which may hold the last reference to it.
    auto keepAlive = shared_from_this();
    auto container = cont();
    // Only a piece a customer holds can be bought; the sold piece leaves the counts without going
    // back to available.
    if (taken_ < 1 || !container) return std::nullopt;
    --taken_;
    auto record = merchandiseObject();
    auto state = GameState::get();
    // The sale pays 0 coins when the catalogue record or the game state is missing.
    const int coins = record && state ? state->salePayment(*record) : 0;
    Level* level = container->getLevel();
    if (level && !level->belongsToNeighbor() && record && state) {
        // The coins shown are the coins the player is paid.
        Point above = container->getPosition() + Point(0, 2 * level->tileSize().height);
        FloorNotices::post(FloorNotice::Kind::Coins, float(coins),
                           level->convertToWorldSpace(above));
    }
    refreshSprites();
    container->refreshLabel();
    container->changeState();
    return coins;
}

void Merchandise::addMore(int count) {
    // A sold-out batch leaves its container, which may hold the last reference to it.
    auto keepAlive = shared_from_this();
    // No container is needed to add stock; the label and state are refreshed only when there is a
    // container.
    available_ += count;
    refreshSprites();
    if (auto container = cont()) {
        container->refreshLabel();
        container->changeState();
    }
}

void Merchandise::setTint(std::uint32_t tint) {
    // Byte 0 of the tint is the colour's first channel, byte 1 the second and byte 2 the third,
    // and byte 3 becomes the opacity. For example, 0x80FF0000 gives the colour (0, 0, 255) at
    // opacity 128.
    Color3B colour{static_cast<std::uint8_t>(tint & 0xff),
                   static_cast<std::uint8_t>((tint >> 8) & 0xff),
                   static_cast<std::uint8_t>((tint >> 16) & 0xff)};
    auto opacity = static_cast<std::uint8_t>((tint >> 24) & 0xff);
    for (const auto& piece : getChildren()) {
        piece->setColor(colour);
        piece->setOpacity(opacity);
    }
}

}  // namespace boutique
