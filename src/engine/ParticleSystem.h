#pragma once
// Particles from a particle-designer property list: an emitter that sends out textured
// quads at a rate, each with its own life, colour, size and spin, moved either by gravity
// with radial and tangential pulls, or round the emitter on a shrinking or growing radius.
// Chance comes from the game's shared random() stream, so seeded runs repeat exactly.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/render/Renderer.h"
#include "foundation/Value.h"

namespace boutique {

class Texture;

class ParticleSystem : public Node {
public:
    enum class EmitterMode { Gravity = 0, Radius = 1 };
    // Free: particles stay where they were born in the world; relative: they stay put
    // relative to the emitter's parent; grouped: they move with the emitter.
    enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };
    static constexpr float kDurationInfinity = -1;
    static constexpr float kSameAsStart = -1;
    // More particles than this is no effect of ours; a file asking for more gets this.
    static constexpr std::size_t kMaxParticles = 5000;

    struct Color4F {
        float r = 0, g = 0, b = 0, a = 0;
    };

    explicit ParticleSystem(std::size_t totalParticles = 0);
    // Null (logged) when the file cannot be read or is not a particle definition; its
    // texture is found beside it.
    static std::shared_ptr<ParticleSystem> particleWithFile(const std::string& plist);
    bool initWithDictionary(const Value& dictionary, const std::string& directory);

    void stopSystem();
    void resetSystem();
    bool isActive() const { return active_; }
    bool isFull() const { return particles_.size() >= totalParticles_; }
    std::size_t particleCount() const { return particles_.size(); }
    std::size_t getTotalParticles() const { return totalParticles_; }

    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    float getEmissionRate() const { return emissionRate_; }
    void setEmissionRate(float rate) { emissionRate_ = rate; }
    PositionType getPositionType() const { return positionType_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    EmitterMode getEmitterMode() const { return emitterMode_; }
    Point getGravity() const { return gravity_; }
    void setGravity(Point gravity) { gravity_ = gravity; }
    Point getPosVar() const { return posVar_; }
    void setPosVar(Point var) { posVar_ = var; }
    float getLife() const { return life_; }
    float getStartSize() const { return startSize_; }
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    BlendMode getBlendFunc() const { return blend_; }
    void setBlendFunc(BlendMode blend) { blend_ = blend; }

    // One live particle's place in the emitter's space (for tests and debugging).
    std::vector<Point> particlePositions() const;

    void update(float dt) override;
    void draw(DrawContext& context) override;

private:
    struct Particle {
        Point pos;
        Point startPos;
        Color4F color;
        Color4F deltaColor;
        float size = 0;
        float deltaSize = 0;
        float rotation = 0;
        float deltaRotation = 0;
        float timeToLive = 0;
        // Gravity mode.
        Point dir;
        float radialAccel = 0;
        float tangentialAccel = 0;
        // Radius mode.
        float angle = 0;
        float degreesPerSecond = 0;
        float radius = 0;
        float deltaRadius = 0;
    };

    void addParticle();
    Point currentPosition() const;
    Point drawnPosition(const Particle& p) const;

    std::vector<Particle> particles_;
    std::size_t totalParticles_ = 0;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    float duration_ = kDurationInfinity;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    float emissionRate_ = 0;
    EmitterMode emitterMode_ = EmitterMode::Gravity;
    PositionType positionType_ = PositionType::Free;
    Point sourcePosition_;
    Point posVar_;
    float angle_ = 0, angleVar_ = 0;
    float life_ = 0, lifeVar_ = 0;
    float startSize_ = 0, startSizeVar_ = 0, endSize_ = 0, endSizeVar_ = 0;
    Color4F startColor_, startColorVar_, endColor_, endColorVar_;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    Point gravity_;
    float speed_ = 0, speedVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0;
    float tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    float startRadius_ = 0, startRadiusVar_ = 0, endRadius_ = 0, endRadiusVar_ = 0;
    float rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;
    std::shared_ptr<Texture> texture_;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace boutique
