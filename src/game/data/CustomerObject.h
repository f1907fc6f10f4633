#pragma once
// A customer type: the look a shopper is drawn with, its gender and usual occasion.

#include <memory>
#include <string>

#include "foundation/Value.h"

namespace boutique {

class CustomerObject {
public:
    explicit CustomerObject(const Value& dict);

    int objectId() const { return objectId_; }
    const std::string& objectName() const { return objectName_; }
    int gender() const { return gender_; }
    int occasionType() const { return occasionType_; }

    // The keyed-archive form (see ProfileObject).
    void encodeWithCoder(Value& coder) const;
    static std::shared_ptr<CustomerObject> initWithCoder(const Value& coder);

private:
    CustomerObject() = default;

    int objectId_ = 0;
    std::string objectName_;
    int gender_ = 0;
    int occasionType_ = 0;
};

}  // namespace boutique
