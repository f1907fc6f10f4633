#pragma once
// A kind of fashion-show invitation that neighbours send each other.

#include <string>

#include "foundation/Value.h"

namespace boutique {

class InvitationObject {
public:
    explicit InvitationObject(const Value& dict);

    int objectId() const { return objectId_; }
    const std::string& name() const { return name_; }
    // Picture number: drawn with "gift_invitation_%d.png".
    int type() const { return type_; }
    int dailyCount() const { return dailyCount_; }

private:
    int objectId_ = 0;
    std::string name_;
    int type_ = 0;
    int dailyCount_ = 0;
};

}  // namespace boutique
