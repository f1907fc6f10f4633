// Figures drawn where they stand behind something, read from the software renderer's pixels
// of a real floor: the clip quads of stairs and elevators hide what is below the floor, and
// the cash lady stands behind her desk or in front of it by its direction.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "engine/Quad.h"
#include "engine/Texture.h"
#include "game/store/Cashier.h"
#include "game/store/Elevator.h"
#include "game/store/Stairs.h"
#include "support/SimulationFixture.h"

namespace boutique::test {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;

// One drawn frame, rows from the top.
struct Picture {
    std::vector<std::uint8_t> rgba;
    bool same(const Picture& other, int x, int y) const { return distance(other, x, y) == 0; }
    // Sum of the differences of red, green and blue at a pixel.
    int distance(const Picture& other, int x, int y) const {
        const std::size_t at = (static_cast<std::size_t>(y) * kWidth + x) * 4;
        int sum = 0;
        for (std::size_t i = at; i < at + 3; ++i)
            sum += std::abs(int(rgba[i]) - int(other.rgba[i]));
        return sum;
    }
};

// A convex area of the screen in pixels (origin bottom left, as the world is drawn here).
struct Area {
    std::vector<Point> corners;
    // Whether the pixel's centre lies inside, at least `margin` pixels from every edge.
    bool holds(int x, int yFromTop, float margin) const {
        Point c(x + 0.5f, kHeight - yFromTop - 0.5f);
        double turn = 0;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const Point& p = corners[i];
            const Point& q = corners[(i + 1) % corners.size()];
            turn += double(p.x) * q.y - double(q.x) * p.y;
        }
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const Point& p = corners[i];
            const Point& q = corners[(i + 1) % corners.size()];
            double edge = std::hypot(double(q.x) - p.x, double(q.y) - p.y);
            double side = ((double(q.x) - p.x) * (c.y - p.y) - (double(q.y) - p.y) * (c.x - p.x));
            if ((turn > 0 ? side : -side) < margin * edge) return false;
        }
        return true;
    }
};

class FiguresBehindTest : public SimulationFixture {
protected:
    void SetUp() override {
        SimulationFixture::SetUp();
        Director::get().setRenderer(SoftwareRenderer::create(kWidth, kHeight));
        ground = newFloor(0);
        upper = newFloor(1);
        ground->unlock();
        upper->unlock();
        view->storeFloors = {ground, upper, newFloor(2), newFloor(3)};
    }

    // The floor on screen, moved so that the point `at` of `node` lies in the middle of the
    // screen.
    void look(const std::shared_ptr<Level>& level, const Node& node, Point at = Point()) {
        if (shown != level) showFloor(level);
        at = node.convertToWorldSpace(at);
        level->setPosition(level->getPosition() + Point(kWidth / 2.0f, kHeight / 2.0f) - at);
    }

    Picture picture(const std::string& name) {
        auto frame = Director::get().screenshotUIImage();
        EXPECT_NE(frame, nullptr);
        if (!frame) return {};
        // BOUTIQUE_TEST_PICTURES names a folder to keep the frames in for a look.
        if (const char* folder = std::getenv("BOUTIQUE_TEST_PICTURES")) {
            frame->savePNG(std::filesystem::path(folder) / (name + ".png"));
        }
        const auto pixels = frame->pixels();
        return Picture{{pixels.begin(), pixels.end()}};
    }

    // The depth-mask quads under a node and the areas they cover on screen.
    static std::vector<std::shared_ptr<Quad>> masksUnder(const Node& node) {
        std::vector<std::shared_ptr<Quad>> out;
        for (const auto& child : node.getChildren()) {
            if (auto quad = std::dynamic_pointer_cast<Quad>(child); quad && quad->isDepthMask()) {
                out.push_back(quad);
            }
            auto deeper = masksUnder(*child);
            out.insert(out.end(), deeper.begin(), deeper.end());
        }
        return out;
    }
    static std::vector<Area> areasOf(const std::vector<std::shared_ptr<Quad>>& quads) {
        std::vector<Area> areas;
        for (const auto& quad : quads) {
            Area area;
            for (const auto& corner : quad->vertices()) {
                area.corners.push_back(quad->convertToWorldSpace(Point(corner.x, corner.y)));
            }
            areas.push_back(area);
        }
        return areas;
    }

    struct Counts {
        int hiddenPixelsDrawn = 0;     // inside the quads, the figure's pixels on screen
        int hiddenPixelsUnmasked = 0;  // the same with the quads marking nothing
        int pixelsDrawnOutside = 0;    // outside the quads, the figure's pixels on screen
    };

    // Compares the frame with and without `figure` (made invisible) inside and outside the
    // areas of the masks, and the same with the masks switched off.
    Counts compare(Node& figure, const std::vector<std::shared_ptr<Quad>>& masks,
                   const std::string& name) {
        EXPECT_FALSE(masks.empty());
        const auto areas = areasOf(masks);
        auto withAndWithout = [&](const std::string& suffix) {
            std::pair<Picture, Picture> pictures;
            pictures.first = picture(name + suffix);
            figure.setVisible(false);
            pictures.second = picture(name + suffix + "-without");
            figure.setVisible(true);
            return pictures;
        };
        const auto [shownFigure, without] = withAndWithout("");
        for (const auto& quad : masks) quad->setDepthMask(false);
        const auto [unmasked, unmaskedWithout] = withAndWithout("-unmasked");
        for (const auto& quad : masks) quad->setDepthMask(true);

        Counts counts;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                bool inside = false, near = false;
                for (const auto& area : areas) {
                    inside = inside || area.holds(x, y, 1.5f);
                    near = near || area.holds(x, y, -1.5f);
                }
                if (inside) {
                    counts.hiddenPixelsDrawn += !shownFigure.same(without, x, y);
                    counts.hiddenPixelsUnmasked += !unmasked.same(unmaskedWithout, x, y);
                } else if (!near) {
                    counts.pixelsDrawnOutside += !shownFigure.same(without, x, y);
                }
            }
        }
        return counts;
    }

    std::shared_ptr<Level> ground, upper;
};

// A climber on the upper part of a staircase, coming up or going down, in both mirrorings of
// the clip quads: below the floor it is hidden, the stairs and the floor show there instead,
// and above the floor it is drawn.
TEST_F(FiguresBehindTest, StairsHideTheClimberBelowTheFloor) {
    struct Case {
        const char* name;
        int direction;
        bool comingUp;
        double seconds;
    };
    // Coming up the climber rises out of the floor; going down it sinks into it at once.
    for (const Case& c : {Case{"up-even", 0, true, 0.75}, Case{"up-odd", 1, true, 0.75},
                          Case{"down-odd", 1, false, 0.05}}) {
        SCOPED_TRACE(c.name);
        auto lower = place<Stairs>(*ground, 36000, {3, 5}, c.direction);
        ASSERT_NE(lower, nullptr);
        lower->addUpPartToLevel(*upper);
        auto top = lower->counterpart();
        ASSERT_NE(top, nullptr);
        look(upper, *top, Point(0, -60));
        std::shared_ptr<Customer> climber;
        if (c.comingUp) {
            ASSERT_TRUE(top->spawnCharacter());
            climber = top->customers().at(0);
        } else {
            climber = customerAt(*upper, top->footTile());
            ASSERT_TRUE(top->exitCharacter(climber));
        }
        run(c.seconds);
        ASSERT_EQ(climber->getParent(), top.get());

        Counts counts = compare(*climber, masksUnder(*top), std::string("stairs-") + c.name);
        EXPECT_GT(counts.hiddenPixelsUnmasked, 100) << "the climber reaches below the floor";
        EXPECT_EQ(counts.hiddenPixelsDrawn, 0);
        EXPECT_GT(counts.pixelsDrawnOutside, 100) << "and shows above it";
        lower->destroy();
        run(0.1);
    }
}

// A leaving customer rides the cabin down: the cabin and the rider sink out of sight below
// the floor while what stands above it is still drawn.
TEST_F(FiguresBehindTest, ElevatorHidesTheCabinSinkingBelowTheFloor) {
    auto elevator = place<Elevator>(*upper, 37002, {3, 3});
    ASSERT_NE(elevator, nullptr);
    elevator->addToLevels(view->storeFloors);
    look(upper, *elevator);
    auto rider = customerAt(*upper, elevator->getMainAccessPoint());
    ASSERT_TRUE(elevator->exitCharacter(rider));
    run(1.5);  // one second waiting, then a quarter of the ride down
    ASSERT_EQ(elevator->cabinState(), Elevator::kTakingAway);
    ASSERT_EQ(rider->getParent(), elevator->cabin().get());
    ASSERT_LT(elevator->cabin()->getPosition().y, -30.0f);

    Counts cabinCounts = compare(*elevator->cabin(), masksUnder(*elevator), "elevator");
    EXPECT_GT(cabinCounts.hiddenPixelsUnmasked, 100);
    EXPECT_EQ(cabinCounts.hiddenPixelsDrawn, 0);
    EXPECT_GT(cabinCounts.pixelsDrawnOutside, 100) << "the cabin's top is still above the floor";
}

// The lady stands behind her desk facing 0 and 3 (her pixels give way to the desk's where
// both are drawn) and in front of it facing 1 and 2.
TEST_F(FiguresBehindTest, CashLadyStandsBehindTheDeskFacingZeroAndThree) {
    auto desk = place<Cashier>(*upper, kCashier, {3, 3}, 0);
    ASSERT_NE(desk, nullptr);
    desk->editingModeExit();
    const auto& lady = desk->cashLadySprite();
    ASSERT_TRUE(lady->isVisible());
    for (int direction : {0, 1, 2, 3}) {
        SCOPED_TRACE(direction);
        desk->setDirection(direction);
        ASSERT_EQ(desk->currentDir(), direction);
        look(upper, *desk);
        const std::string name = "desk-" + std::to_string(direction);
        const Picture both = picture(name);
        lady->setVisible(false);
        const Picture deskOnly = picture(name + "-desk");
        desk->sprite()->setVisible(false);
        const Picture empty = picture(name + "-empty");
        lady->setVisible(true);
        const Picture ladyOnly = picture(name + "-lady");
        desk->sprite()->setVisible(true);

        // Where both pictures cover a pixel and its four neighbours with colours of their
        // own, the one in front shows: the frame is nearer to its picture than to the other
        // (the softened corners of the one in front let a little of the other through).
        auto covered = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < kWidth && y < kHeight && !deskOnly.same(empty, x, y) &&
                   !ladyOnly.same(empty, x, y) && !deskOnly.same(ladyOnly, x, y);
        };
        int overlap = 0, deskShows = 0, ladyShows = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!covered(x, y) || !covered(x - 1, y) || !covered(x + 1, y) ||
                    !covered(x, y - 1) || !covered(x, y + 1)) {
                    continue;
                }
                ++overlap;
                const int toDesk = both.distance(deskOnly, x, y);
                const int toLady = both.distance(ladyOnly, x, y);
                deskShows += toDesk < toLady;
                ladyShows += toLady < toDesk;
            }
        }
        ASSERT_GT(overlap, 100) << "the lady and the desk share pixels";
        const bool behind = direction == 0 || direction == 3;
        EXPECT_EQ(behind ? deskShows : ladyShows, overlap);
        EXPECT_EQ(behind ? ladyShows : deskShows, 0);
    }
}

}  // namespace
}  // namespace boutique::test
