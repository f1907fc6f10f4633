#pragma once
// The avatar as nineteen merchandise ids, one per slot of the figure; 0 leaves a slot empty.
// Travels inside every save, so a neighbour's save carries that neighbour's avatar too.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Archivable.h"

namespace boutique {

class MerchandiseObject;

class AvatarPartsObject : public Archivable {
public:
    // The default avatar: body, eyes, mouth, hair and the three clothes set, no accessories.
    AvatarPartsObject();

    // A record with every slot empty, as the decoder starts from.
    static std::shared_ptr<AvatarPartsObject> empty();
    std::shared_ptr<AvatarPartsObject> copy() const {
        return std::make_shared<AvatarPartsObject>(*this);
    }

    // Whether a piece (whether it has the avatar use 22, its slot code, its id) is the one worn
    // in its slot; codes outside 100..118 name no slot.
    bool isMerchInAvatar(const MerchandiseObject& merch) const;
    bool isMerchInAvatar(bool forAvatar, int avatarPart, int objectId) const;

    // The field that holds the slot with this AvatarPartCode, null outside 100..118.
    std::int32_t* fieldForPartCode(int code);
    const std::int32_t* fieldForPartCode(int code) const;

    std::string className() const override { return "AvatarPartsObject"; }
    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;

    bool operator==(const AvatarPartsObject& other) const;

#define BOUTIQUE_AVATAR_FIELD(getter, setter) \
    std::int32_t getter() const {             \
        return getter##_;                     \
    }                                         \
    void setter(std::int32_t value) {         \
        getter##_ = value;                    \
    }
    BOUTIQUE_AVATAR_FIELD(topId, setTopId)
    BOUTIQUE_AVATAR_FIELD(bottomId, setBottomId)
    BOUTIQUE_AVATAR_FIELD(shoesId, setShoesId)
    BOUTIQUE_AVATAR_FIELD(eyesId, setEyesId)
    BOUTIQUE_AVATAR_FIELD(mouthId, setMouthId)
    BOUTIQUE_AVATAR_FIELD(hairId, setHairId)
    BOUTIQUE_AVATAR_FIELD(bodyId, setBodyId)
    BOUTIQUE_AVATAR_FIELD(eyeglassesId, setEyeglassesId)
    BOUTIQUE_AVATAR_FIELD(hatId, setHatId)
    BOUTIQUE_AVATAR_FIELD(glovesId, setGlovesId)
    BOUTIQUE_AVATAR_FIELD(necklaceId, setNecklaceId)
    BOUTIQUE_AVATAR_FIELD(braceletId, setBraceletId)
    BOUTIQUE_AVATAR_FIELD(earringsId, setEarringsId)
    BOUTIQUE_AVATAR_FIELD(bagId, setBagId)
    BOUTIQUE_AVATAR_FIELD(legTattooId, setLegTattooId)
    BOUTIQUE_AVATAR_FIELD(armTattoId, setArmTattoId)
    BOUTIQUE_AVATAR_FIELD(beltId, setBeltId)
    BOUTIQUE_AVATAR_FIELD(socksId, setSocksId)
    BOUTIQUE_AVATAR_FIELD(otherId, setOtherId)
#undef BOUTIQUE_AVATAR_FIELD

private:
    struct Empty {};
    explicit AvatarPartsObject(Empty) {}

    std::int32_t topId_ = 0;
    std::int32_t bottomId_ = 0;
    std::int32_t shoesId_ = 0;
    std::int32_t eyesId_ = 0;
    std::int32_t mouthId_ = 0;
    std::int32_t hairId_ = 0;
    std::int32_t bodyId_ = 0;
    std::int32_t eyeglassesId_ = 0;
    std::int32_t hatId_ = 0;
    std::int32_t glovesId_ = 0;
    std::int32_t necklaceId_ = 0;
    std::int32_t braceletId_ = 0;
    std::int32_t earringsId_ = 0;
    std::int32_t bagId_ = 0;
    std::int32_t legTattooId_ = 0;
    std::int32_t armTattoId_ = 0;
    std::int32_t beltId_ = 0;
    std::int32_t socksId_ = 0;
    std::int32_t otherId_ = 0;
};

}  // namespace boutique
