/*
 * Covers particle systems loaded from property-list definitions: emission rate and gravity, finite
 * runs that remove themselves, free and grouped positioning, seeded repeatability, radius mode,
 * and the clamping or refusal of bad values. SetUp writes the texture and resets the shared random
 * source, so runs start from the same state. load writes a definition into the resource folder,
 * loads it by name and adds it to the scene only when loading succeeds.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/ParticleSystem.h"
#include "engine/ResourceFixture.h"
#include "foundation/PropertyList.h"
#include "foundation/Random.h"

namespace boutique::test {
namespace {

class ParticleSystemTest : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        scene = runScene();
        writePicture("spark.png", 8, 8, Color4B{255, 255, 255, 255});
        // Resetting the shared random source keeps one test's draws from changing the next test's
        // particles.
        Random::reset();
    }

    // Ten particles a second that live one second and fall, by default.
    Value definition() {
        Value d;
        d.set("maxParticles", 10);
        d.set("particleLifespan", 1.0);
        d.set("duration", -1.0);
        d.set("angle", 90.0);
        d.set("gravityy", -100.0);
        d.set("startParticleSize", 8.0);
        d.set("finishParticleSize", 2.0);
        d.set("startColorRed", 1.0);
        d.set("startColorAlpha", 1.0);
        d.set("finishColorAlpha", 0.0);
        d.set("textureFileName", "spark.png");
        return d;
    }

    std::shared_ptr<ParticleSystem> load(const Value& d, const std::string& name = "fx.plist") {
        PropertyList::writeFile(resources / name, d);
        auto system = ParticleSystem::particleWithFile(name);
        // A refused file gives null, which the caller checks, so nothing is added to the scene.
        if (system) scene->addChild(system);
        return system;
    }

    std::shared_ptr<Scene> scene;
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndGravityPullsTheParticles) {
    auto system = load(definition());
    ASSERT_TRUE(system);
    EXPECT_EQ(system->getTotalParticles(), 10u);
    // The rate is maxParticles over lifespan: 10 / 1.0 gives 10 a second.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 10.0f);
    EXPECT_EQ(system->getBlendFunc(), BlendMode::Normal);
    ASSERT_TRUE(system->getTexture());
    stepFrames(1, 0.55f);
    // 0.55 s at 10 a second gives 5.5, and only whole particles are emitted, so 5.
    EXPECT_EQ(system->particleCount(), 5u);
    stepFrames(1, 0.2f);
    for (Point p : system->particlePositions()) EXPECT_LT(p.y, 0.0f);
    stepFrames(60);
    // Once each particle lives one second, births and deaths balance at 9 or 10.
    EXPECT_LE(system->particleCount(), 10u);
    EXPECT_GE(system->particleCount(), 9u);
}

TEST_F(ParticleSystemTest, AFiniteSystemStopsAndRemovesItselfWhenItsParticlesAreGone) {
    Value d = definition();
    d.set("duration", 0.5);
    auto system = load(d);
    ASSERT_TRUE(system);
    system->setAutoRemoveOnFinish(true);
    // The 0.5 s duration has run out, so emission stops, but living particles keep the system in
    // its parent.
    stepFrames(1, 0.6f);
    EXPECT_FALSE(system->isActive());
    EXPECT_GT(system->particleCount(), 0u);
    EXPECT_EQ(system->getParent(), scene.get());
    // Another 1.2 s outlives the 1 s lifespan, so the last particles die and auto-removal detaches
    // the system.
    stepFrames(2, 0.6f);
    EXPECT_EQ(system->particleCount(), 0u);
    EXPECT_EQ(system->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, FreeParticlesStayBehindAMovingEmitterAndGroupedOnesFollow) {
    Value d = definition();
    d.set("gravityy", 0.0);
    for (auto type : {ParticleSystem::PositionType::Free, ParticleSystem::PositionType::Grouped}) {
        auto system = load(d);
        ASSERT_TRUE(system);
        system->setPositionType(type);
        stepFrames(1, 0.15f);
        // 0.15 s at 10 a second gives one particle.
        ASSERT_EQ(system->particleCount(), 1u);
        system->setPosition(system->getPosition() + Point(50, 0));
        float x = system->particlePositions()[0].x;
        if (type == ParticleSystem::PositionType::Free) {
            // Positions are reported relative to the emitter. A free particle stays where it was
            // in the world, so after the emitter moves 50 to the right it reads -50, while a
            // grouped particle moves with the emitter.
            EXPECT_FLOAT_EQ(x, -50.0f);
        } else {
            EXPECT_FLOAT_EQ(x, 0.0f);
        }
        system->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, TheSharedSeedRepeatsARun) {
    Value d = definition();
    d.set("sourcePositionVariancex", 40.0);
    d.set("angleVariance", 180.0);
    d.set("speed", 30.0);
    auto run = [&] {
        // Seeding before each run makes both runs draw the same variances.
        Random::srandom(42);
        auto system = load(d);
        stepFrames(30);
        auto positions = system->particlePositions();
        system->removeFromParent();
        return positions;
    };
    auto first = run();
    EXPECT_GT(first.size(), 2u);
    EXPECT_EQ(first, run());
}

TEST_F(ParticleSystemTest, RadiusModeCirclesTheEmitter) {
    Value d = definition();
    d.set("emitterType", 1);
    d.set("maxRadius", 30.0);
    d.set("minRadius", 30.0);
    d.set("rotatePerSecond", 90.0);
    auto system = load(d);
    stepFrames(1, 0.15f);
    stepFrames(1, 0.3f);
    // With equal minimum and maximum radius, every particle keeps a distance of 30 while it
    // circles.
    for (Point p : system->particlePositions()) EXPECT_NEAR(p.length(), 30.0f, 1e-3);
}

TEST_F(ParticleSystemTest, BadDefinitionsAreRefusedOrTamed) {
    EXPECT_EQ(ParticleSystem::particleWithFile("missing.plist"), nullptr);
    writeText("text.plist", "not a property list");
    EXPECT_EQ(ParticleSystem::particleWithFile("text.plist"), nullptr);
    Value none = definition();
    none.set("maxParticles", 0);
    // A definition with no particles is refused outright.
    EXPECT_EQ(load(none, "none.plist"), nullptr);

    Value wild = definition();
    wild.set("maxParticles", 1e12);
    wild.set("particleLifespan", 0.0);
    wild.set("startParticleSize", "lots");
    wild.set("textureFileName", "../../nowhere.png");
    wild.set("blendFuncDestination", 1);
    auto system = load(wild, "wild.plist");
    ASSERT_TRUE(system);
    // The particle count is capped, and a lifespan of 0 gives a rate of 0, so nothing is ever
    // emitted.
    EXPECT_EQ(system->getTotalParticles(), ParticleSystem::kMaxParticles);
    EXPECT_EQ(system->getEmissionRate(), 0.0f);
    EXPECT_EQ(system->getStartSize(), 0.0f);
    // A texture path that leaves the resource folder loads no texture.
    EXPECT_EQ(system->getTexture(), nullptr);
    // A destination factor of 1 selects additive blending.
    EXPECT_EQ(system->getBlendFunc(), BlendMode::Additive);
    stepFrames(10);
    EXPECT_EQ(system->particleCount(), 0u);

    // Numbers beyond every range are checked before they are converted.
    Value huge = definition();
    huge.set("maxParticles", 1e300);
    huge.set("startParticleSize", -1e300);
    huge.set("speed", 1e39);
    auto big = load(huge, "huge.plist");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->getTotalParticles(), ParticleSystem::kMaxParticles);
    // Values outside the float range are clamped to its limit: a negative size clamps to -max, and
    // the count clamps to the cap.
    EXPECT_EQ(big->getStartSize(), -std::numeric_limits<float>::max());
}

}  // namespace
}  // namespace boutique::test
