#pragma once
// A pet: the player cuddles it once per period for experience. While it waits it checks
// every 3 s whether the period is over, then shows a cloud to tap; now and then it plays its
// move animation in place.

#include "game/store/Item.h"

namespace boutique {

class Pet : public Item {
public:
    static constexpr float kPollInterval = 3.0f;

    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::Pet || Item::isKindOf(kind);
    }
    std::string className() const override { return "Pet"; }

    void initWithId(int id) override;
    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;

    // Unix seconds after which the next cuddle counts.
    double nextCuddle() const { return nextCuddle_; }
    void setNextCuddle(double time) { nextCuddle_ = time; }
    const std::shared_ptr<Node>& cloudMenu() const { return cloudMenu_; }

    using Item::update;
    // The 3 s poll: once the period is over, shows the cloud and stops polling.
    void update();
    void runAnimation();
    // The tap in the player's own store: experience once per period, else a hint.
    void cuddle();
    // "once per hour", "once every 2 hours": the pet's cuddling period in the hint's words.
    static std::string cuddlePeriodText(int seconds);
    void editingModeEnter() override;
    void editingModeExit() override;
    // The pet's picture, or the cloud's button, under the point.
    bool pointInside(Point floorPoint) override;
    void followZoom(float zoom) override;

protected:
    void placedOnLevel(Level& level) override;

private:
    void startWaiting();
    void scheduleAnimation();
    void buildCloud();

    double nextCuddle_ = 0;
    std::shared_ptr<Node> cloudMenu_;
    std::shared_ptr<Sprite> cloudButton_;
};

}  // namespace boutique
