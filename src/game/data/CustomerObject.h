#pragma once
// A customer type: the look a shopper is drawn with, its gender and usual occasion.

#include <string>

#include "foundation/Value.h"

namespace boutique {

class KeyedArchiver;
class KeyedUnarchiver;

class CustomerObject {
public:
    explicit CustomerObject(const Value& dict);
    // A blank customer type, for initWithCoder to fill.
    CustomerObject() = default;

    int objectId() const { return objectId_; }
    const std::string& objectName() const { return objectName_; }
    int gender() const { return gender_; }
    int occasionType() const { return occasionType_; }

    // The keyed-archive form, written and read through ArchivedCustomerObject.
    void encodeWithCoder(KeyedArchiver& coder) const;
    void initWithCoder(KeyedUnarchiver& coder);

private:
    int objectId_ = 0;
    std::string objectName_;
    int gender_ = 0;
    int occasionType_ = 0;
};

}  // namespace boutique
