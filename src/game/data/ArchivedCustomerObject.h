#pragma once
// Carries a customer type through a keyed archive as a "CustomerObject".

#include <memory>
#include <string>
#include <utility>

#include "foundation/Archivable.h"
#include "game/data/CustomerObject.h"

namespace boutique {

class ArchivedCustomerObject : public Archivable {
public:
    // A blank one, for a decoder.
    ArchivedCustomerObject() : record_(std::make_shared<CustomerObject>()) {}
    explicit ArchivedCustomerObject(std::shared_ptr<CustomerObject> record)
        : record_(std::move(record)) {}

    const std::shared_ptr<CustomerObject>& record() const { return record_; }

    std::string className() const override { return "CustomerObject"; }
    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;

private:
    std::shared_ptr<CustomerObject> record_;
};

}  // namespace boutique
