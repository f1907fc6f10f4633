#pragma once
// A standing mirror: customers try shoes and accessories on in front of it.

#include "game/store/Trier.h"

namespace boutique {

class Mirror : public Trier {
public:
    static constexpr int kTag = 114;

    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::Mirror || Trier::isKindOf(kind);
    }
    std::string className() const override { return "Mirror"; }

    void initWithId(int id) override;
    void initWithCoder(KeyedUnarchiver& coder) override;
};

}  // namespace boutique
