// The avatar figure: each slot's sprite at its depth (the bag behind the body, the necklace
// over everything), the slot set last on top among equal depths, an unknown id drawing the
// rest and answering isLoaded NO, a 0 that leaves a slot as it is, and what putting pieces
// on and taking them off does (fades for clothes and accessories, base parts that stay).

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Sprite.h"
#include "game/data/AvatarPartsObject.h"
#include "game/shows/AvatarModel.h"
#include "support/AvatarFixture.h"

namespace boutique::test {
namespace {

struct SlotCase {
    int code;
    const char* slot;
    int id;     // a catalogue piece of that slot
    int depth;  // where it lies among the figure's sprites
    bool fades;
    bool stays;
};

constexpr SlotCase kSlots[] = {
    {100, "hair", 16004, 8, false, true},       {101, "eyeglasses", 16130, 10, true, false},
    {102, "hat", 16140, 11, true, false},       {103, "gloves", 16150, 4, true, false},
    {104, "earrings", 16160, 9, true, false},   {105, "bracelet", 16170, 6, true, false},
    {106, "necklace", 16180, 20, true, false},  {107, "bag", 16190, -1, true, false},
    {108, "other", 16240, 12, true, false},     {109, "top", 16076, 7, true, false},
    {110, "bottom", 16055, 3, true, false},     {111, "shoes", 16116, 2, true, false},
    {112, "mouth", 16007, 1, false, true},      {113, "eyes", 16001, 1, false, true},
    {114, "body", 16008, 0, false, true},       {115, "leg tattoo", 16220, 1, true, false},
    {116, "arm tattoo", 16230, 1, true, false}, {117, "belt", 16200, 9, true, false},
    {118, "socks", 16210, 1, true, false},
};

AvatarPartsObject everySlotFilled() {
    AvatarPartsObject parts;
    for (const SlotCase& c : kSlots) *parts.fieldForPartCode(c.code) = c.id;
    return parts;
}

int indexOf(const AvatarModel& model, const std::shared_ptr<Sprite>& sprite) {
    const auto& children = model.getChildren();
    auto it = std::find(children.begin(), children.end(), sprite);
    return it == children.end() ? -1 : static_cast<int>(it - children.begin());
}

class AvatarModelTest : public AvatarFixture {};

TEST_F(AvatarModelTest, EverySlotDrawsItsPieceAtItsDepth) {
    auto model = AvatarModel::initWithAvatarPartsObjectAndClip(everySlotFilled(), false);
    EXPECT_TRUE(model->isLoaded());
    EXPECT_EQ(model->getChildrenCount(), std::size(kSlots));
    for (const SlotCase& c : kSlots) {
        SCOPED_TRACE(c.slot);
        auto sprite = model->spriteOf(c.code);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getZOrder(), c.depth);
        EXPECT_EQ(sprite->getPosition(), Point(0, 0));
        EXPECT_EQ(sprite->getOpacity(), 255);
        EXPECT_EQ(AvatarModel::fadesIn(c.code), c.fades);
        EXPECT_EQ(AvatarModel::staysOnRemoval(c.code), c.stays);
    }
    // Drawn in child order: the bag first, behind the body; the necklace last, over the hat.
    EXPECT_EQ(indexOf(*model, model->spriteOf(107)), 0);
    EXPECT_EQ(indexOf(*model, model->bodySprite()), 1);
    EXPECT_EQ(indexOf(*model, model->spriteOf(106)), int(std::size(kSlots)) - 1);
    EXPECT_LT(indexOf(*model, model->spriteOf(102)), indexOf(*model, model->spriteOf(106)));
}

TEST_F(AvatarModelTest, AnUnknownHatDrawsTheRestAndIsNotLoaded) {
    AvatarPartsObject parts;
    parts.setHatId(99999);
    auto model = AvatarModel::initWithAvatarPartsObjectAndClip(parts, false);
    EXPECT_FALSE(model->isLoaded());
    EXPECT_EQ(model->spriteOf(102), nullptr);
    for (int code : {109, 110, 111, 112, 113, 100, 114}) {
        EXPECT_NE(model->spriteOf(code), nullptr) << code;
    }
    EXPECT_EQ(model->getChildrenCount(), 7u);

    // Once NO it stays NO, whatever comes after.
    model->setAvatarHat(16140);
    EXPECT_NE(model->spriteOf(102), nullptr);
    EXPECT_FALSE(model->isLoaded());
}

TEST_F(AvatarModelTest, AKnownPieceWithoutArtLeavesItsSlotEmptyAndStaysLoaded) {
    AvatarPartsObject parts;
    parts.setHatId(10401);  // a perfume: in the catalogue, but no figure art
    ASSERT_NE(GameProfile::get().getMerchandiseWithId(10401), nullptr);
    auto model = AvatarModel::initWithAvatarPartsObjectAndClip(parts, false);
    EXPECT_EQ(model->spriteOf(102), nullptr);
    EXPECT_TRUE(model->isLoaded());
    EXPECT_EQ(model->getChildrenCount(), 7u);
}

TEST_F(AvatarModelTest, ZeroLeavesASlotAsItIs) {
    AvatarPartsObject parts;
    EXPECT_EQ(AvatarModel::initWithAvatarPartsObjectAndClip(parts, false)->spriteOf(102), nullptr);
    auto model = AvatarModel::initWithAvatarPartsObjectAndClip(parts, false);
    auto top = model->spriteOf(109);
    model->setAvatarTop(0);
    EXPECT_EQ(model->spriteOf(109), top);
    EXPECT_EQ(top->getParent(), model.get());
}

TEST_F(AvatarModelTest, AmongEqualDepthsTheSlotSetLastLiesOnTop) {
    AvatarPartsObject parts;
    parts.setSocksId(16210);
    // Built in the model's order: eyes before socks.
    auto model = AvatarModel::initWithAvatarPartsObjectAndClip(parts, false);
    EXPECT_LT(indexOf(*model, model->spriteOf(113)), indexOf(*model, model->spriteOf(118)));
    // Set again, the eyes go over the socks, and the mouth over both.
    model->setAvatarEyes(16002);
    EXPECT_GT(indexOf(*model, model->spriteOf(113)), indexOf(*model, model->spriteOf(118)));
    model->setAvatarMouth(16011);
    EXPECT_GT(indexOf(*model, model->spriteOf(112)), indexOf(*model, model->spriteOf(113)));
    // One sprite per slot all the same.
    EXPECT_EQ(model->getChildrenCount(), 8u);
}

TEST_F(AvatarModelTest, PuttingOnFadesClothesAndShowsBasePartsAtOnce) {
    AvatarPartsObject parts;
    auto model = AvatarModel::initWithAvatarPartsObjectAndClip(parts, false);
    scene->addChild(model);

    model->setAvatarPart(*piece(16077));  // a top
    model->setAvatarPart(*piece(16005));  // a hair
    auto top = model->spriteOf(109);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(model->spriteOf(100)->getOpacity(), 255);
    EXPECT_EQ(top->getOpacity(), 0);
    advance(0.25f);
    EXPECT_GT(top->getOpacity(), 60);
    EXPECT_LT(top->getOpacity(), 200);
    advance(0.3f);
    EXPECT_EQ(top->getOpacity(), 255);
}

TEST_F(AvatarModelTest, TakingOffEmptiesClothesButBasePartsStay) {
    AvatarPartsObject parts;
    auto model = AvatarModel::initWithAvatarPartsObjectAndClip(parts, false);
    model->removeAvatarPart(*piece(16076));
    EXPECT_EQ(model->spriteOf(109), nullptr);
    for (int id : {16004, 16007, 16001, 16008}) {
        const int code = piece(id)->avatarPart();
        model->removeAvatarPart(*piece(id));
        ASSERT_NE(model->spriteOf(code), nullptr) << id;
        EXPECT_EQ(model->spriteOf(code)->getOpacity(), 255) << id;
    }
    EXPECT_EQ(model->getChildrenCount(), 6u);
}

TEST_F(AvatarModelTest, PiecesWithoutTheAvatarUseChangeNothing) {
    AvatarPartsObject parts;
    auto model = AvatarModel::initWithAvatarPartsObjectAndClip(parts, false);
    // A store piece given the top's slot code: not worn, whatever its code says.
    Dictionary d;
    d["id"] = Value(16077);
    d["merchUsage"] = Value(Array{Value(std::string("store"))});
    d["avatarPart"] = Value(std::string("tops"));
    MerchandiseObject storePiece{Value(std::move(d))};
    ASSERT_EQ(storePiece.avatarPart(), 109);
    auto top = model->spriteOf(109);
    model->setAvatarPart(storePiece);
    EXPECT_EQ(model->spriteOf(109), top);
}

}  // namespace
}  // namespace boutique::test
