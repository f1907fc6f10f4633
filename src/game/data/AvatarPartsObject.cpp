/*
 * Holds one catalogue id per avatar slot, maps the slot codes 100 to 118 onto those fields, and
 * writes and reads them under one archive key per slot. Lookups by code (isMerchInAvatar,
 * operator==) all go through fieldForPartCode, so a new slot needs a field, a case there, and a
 * key in both encodeWithCoder and initWithCoder.
 */
#include "game/data/AvatarPartsObject.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/MerchandiseObject.h"

namespace boutique {

// Only top, bottom, shoes, eyes, mouth, hair and body get ids here; the other twelve slots keep
// their member default of 0.
AvatarPartsObject::AvatarPartsObject()
    : topId_(16076),
      bottomId_(16055),
      shoesId_(16116),
      eyesId_(16001),
      mouthId_(16007),
      hairId_(16004),
      bodyId_(16008) {}

std::shared_ptr<AvatarPartsObject> AvatarPartsObject::empty() {
    // Plain new because make_shared cannot reach the private Empty constructor, which leaves all
    // nineteen slots at 0.
    return std::shared_ptr<AvatarPartsObject>(new AvatarPartsObject(Empty{}));
}

// One case per code, so codes and fields match one to one; e.g. 109 gives the top slot, 99 or 119
// give null.
const std::int32_t* AvatarPartsObject::fieldForPartCode(int code) const {
    switch (code) {
        case 100:
            return &hairId_;
        case 101:
            return &eyeglassesId_;
        case 102:
            return &hatId_;
        case 103:
            return &glovesId_;
        case 104:
            return &earringsId_;
        case 105:
            return &braceletId_;
        case 106:
            return &necklaceId_;
        case 107:
            return &bagId_;
        case 108:
            return &otherId_;
        case 109:
            return &topId_;
        case 110:
            return &bottomId_;
        case 111:
            return &shoesId_;
        case 112:
            return &mouthId_;
        case 113:
            return &eyesId_;
        case 114:
            return &bodyId_;
        case 115:
            return &legTattooId_;
        case 116:
            return &armTattoId_;
        case 117:
            return &beltId_;
        case 118:
            return &socksId_;
        default:
            return nullptr;
    }
}

std::int32_t* AvatarPartsObject::fieldForPartCode(int code) {
    // Reuses the const lookup; the cast only strips the const that as_const added on this same
    // non-const object.
    return const_cast<std::int32_t*>(std::as_const(*this).fieldForPartCode(code));
}

bool AvatarPartsObject::isMerchInAvatar(bool forAvatar, int avatarPart, int objectId) const {
    if (!forAvatar) return false;
    // An unknown slot code gives no field and never matches; e.g. code 109 with id 16076 matches
    // the default avatar's top, code 150 matches nothing.
    const std::int32_t* field = fieldForPartCode(avatarPart);
    return field && *field == objectId;
}

bool AvatarPartsObject::operator==(const AvatarPartsObject& o) const {
    // Compares slot by slot over the full code range; every code here has a field, so neither
    // pointer is null.
    for (int code = 100; code <= 118; ++code) {
        if (*fieldForPartCode(code) != *o.fieldForPartCode(code)) return false;
    }
    return true;
}

bool AvatarPartsObject::isMerchInAvatar(const MerchandiseObject& merch) const {
    // Hands the piece's avatar use, slot code and id to the three-argument overload.
    return isMerchInAvatar(merch.isForMerchUsage(kMerchUsageAvatar), merch.avatarPart(),
                           merch.objectId());
}

// These keys must match the ones initWithCoder reads; a slot written under one key and read under
// another loses its value on a round trip.
void AvatarPartsObject::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeInt32(topId_, "avatarTop");
    coder.encodeInt32(bottomId_, "avatarBottom");
    coder.encodeInt32(shoesId_, "avatarShoes");
    coder.encodeInt32(eyesId_, "avatarEyes");
    coder.encodeInt32(mouthId_, "avatarMouth");
    coder.encodeInt32(hairId_, "avatarHair");
    coder.encodeInt32(bodyId_, "avatarBody");
    coder.encodeInt32(eyeglassesId_, "avatarEyeglasses");
    coder.encodeInt32(hatId_, "avatarHat");
    coder.encodeInt32(bagId_, "avatarBag");
    coder.encodeInt32(necklaceId_, "avatarNecklace");
    coder.encodeInt32(braceletId_, "avatarBracelet");
    coder.encodeInt32(earringsId_, "avatarEarrings");
    coder.encodeInt32(glovesId_, "avatarGloves");
    coder.encodeInt32(otherId_, "avatarOther");
    coder.encodeInt32(armTattoId_, "avatarArmTattoo");
    coder.encodeInt32(legTattooId_, "avatarLegTattoo");
    coder.encodeInt32(beltId_, "avatarBelt");
    coder.encodeInt32(socksId_, "avatarSocks");
}

// Starts from the empty record the factory made, so a missing key stays 0 rather than
// taking a default part: that is how the dressing room tells an unset slot.
void AvatarPartsObject::initWithCoder(KeyedUnarchiver& coder) {
    *this = AvatarPartsObject(Empty{});
    // Each slot holds a catalogue id, or 0 when unset.
    const auto part = [&coder](const char* key) {
        // Accepts only values from 0 up to the largest 32-bit int.
        return coder.decodeInt32(key, 0, std::numeric_limits<std::int32_t>::max());
    };
    topId_ = part("avatarTop");
    bottomId_ = part("avatarBottom");
    shoesId_ = part("avatarShoes");
    eyesId_ = part("avatarEyes");
    mouthId_ = part("avatarMouth");
    hairId_ = part("avatarHair");
    bodyId_ = part("avatarBody");
    eyeglassesId_ = part("avatarEyeglasses");
    hatId_ = part("avatarHat");
    bagId_ = part("avatarBag");
    necklaceId_ = part("avatarNecklace");
    braceletId_ = part("avatarBracelet");
    earringsId_ = part("avatarEarrings");
    glovesId_ = part("avatarGloves");
    otherId_ = part("avatarOther");
    armTattoId_ = part("avatarArmTattoo");
    legTattooId_ = part("avatarLegTattoo");
    beltId_ = part("avatarBelt");
    socksId_ = part("avatarSocks");
}

}  // namespace boutique
