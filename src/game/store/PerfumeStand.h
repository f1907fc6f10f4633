#pragma once
// A perfume stand: holds perfume batches without drawing their pieces; its own picture shows
// how full it is.

#include "game/store/Container.h"

namespace boutique {

class PerfumeStand : public Container {
public:
    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::PerfumeStand || Container::isKindOf(kind);
    }
    std::string className() const override { return "PerfumeStand"; }
    void initWithCoder(KeyedUnarchiver& coder) override;

    // Takes the batch in place of any held one, as it is: no pieces drawn, no new threshold.
    void setNewContainedItem(const std::shared_ptr<Merchandise>& batch) override;
    // "full" above twice the threshold, "standing" when empty, "halffull" between.
    void changeState() override;
    int type() const override { return kPerfumeStandType; }
    void editingModeEnter() override;
    void editingModeExit() override;

private:
    void showStock(const std::string& list, const std::string& animation);
};

}  // namespace boutique
