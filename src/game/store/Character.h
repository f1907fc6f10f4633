#pragma once
// A figure that walks over a store floor: drawn by one sprite from a character profile
// ("item%d" with its catalogue id), facing one of four directions, with standing, walking,
// climbing and dying animations. Customers are characters; shop assistants are items that
// walk the same way.
//
// Directions follow the tile step that turns a figure: 0 for +y, 1 for -x, 2 for -y, 3 for
// +x. Odd directions show the profile's frames as drawn, even ones mirrored.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/store/LevelObject.h"

namespace boutique {

class CharacterProfile;

class Character : public LevelObject {
public:
    static constexpr int kClimbActionTag = 7;

    Character();
    ~Character() override;

    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::Character || LevelObject::isKindOf(kind);
    }

    // The profile "item%d" of the id, then the id.
    virtual void initWithId(int id);
    // Loads the profile and shows frame 0 of its "standing" list.
    virtual void initWithTitle(const std::string& profileName);

    // The profile, loaded again when it was let go of; null when there is none.
    const std::shared_ptr<CharacterProfile>& profile();
    void setProfile(std::shared_ptr<CharacterProfile> profile) { profile_ = std::move(profile); }
    void acquireResources() override;
    void freeResources() override;

    int currentDir() const { return currentDir_; }
    // Stores the direction without redrawing.
    void setCurrentDir(int direction) { currentDir_ = direction; }
    bool isAlive() const { return isAlive_; }
    void setIsAlive(bool alive) { isAlive_ = alive; }

    // Turns the figure (modulo 4) and redraws, unless it already faces that way.
    virtual void setDirection(int direction);
    // Shows the standing pose of a direction.
    virtual void setSprite(int direction);
    Point spriteAlignment();
    Point spriteAlignmentFlip();

    // Climbs for as long as the figure exists (stairs take it away).
    void climb();
    void continueClimbing();
    // Plays the dying animation, keeping its last frame.
    virtual void die();

    // The free tiles beside the figure in the order +y, -y, +x, -x; none when all four are
    // blocked.
    std::optional<std::vector<Point>> getBorderPositions() const;

protected:
    // Shows frame `direction` of a frame list, mirrored for even directions.
    void showFrameOfList(const std::string& list, int direction);

private:
    std::shared_ptr<CharacterProfile> profile_;
    int currentDir_ = -1;
    bool isAlive_ = true;
};

}  // namespace boutique
