#include "game/data/CustomerObject.h"

#include <cstdio>

#include "game/data/CatalogueWords.h"

namespace boutique {

CustomerObject::CustomerObject(const Value& dict)
    : objectId_(static_cast<int>(dict.getInt("id"))),
      objectName_(dict.getString("name")),
      occasionType_(CatalogueWords::occasion(dict.getString("occasionType")).value_or(0)) {
    if (auto gender = CatalogueWords::gender(dict.getString("gender"))) {
        gender_ = *gender;
    } else {
        std::fprintf(stderr, "Unknown gender for customer.\n");
    }
}

void CustomerObject::encodeWithCoder(Value& coder) const {
    coder.set("objectId", objectId_);
    coder.set("objectName", objectName_);
    coder.set("gender", gender_);
    coder.set("occasionType", occasionType_);
}

std::shared_ptr<CustomerObject> CustomerObject::initWithCoder(const Value& coder) {
    std::shared_ptr<CustomerObject> customer(new CustomerObject());
    customer->objectId_ = static_cast<int>(coder.getInt("objectId"));
    customer->objectName_ = coder.getString("objectName");
    customer->gender_ = static_cast<int>(coder.getInt("gender"));
    customer->occasionType_ = static_cast<int>(coder.getInt("occasionType"));
    return customer;
}

}  // namespace boutique
