// The floor model: coordinates, the furnished ground floor, queries, the frame tick and its
// remove queue, depth order.

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "game/store/Cashier.h"
#include "game/store/Doors.h"
#include "support/FloorFixture.h"
#include "support/LevelTestPeer.h"

namespace boutique::test {
namespace {

class LevelTest : public FloorFixture {
protected:
    // Figures on a diagonal of the floor, each pacing up or down by its own speed per frame
    // (`base` plus `step` for each figure before it; every other one goes the other way).
    std::vector<std::shared_ptr<ProbeFigure>> pacingWalkers(Level& level, int count, int base,
                                                            int step) {
        std::vector<std::shared_ptr<ProbeFigure>> walkers;
        for (int i = 0; i < count; ++i) {
            auto figure = walkOn(level, Point(float(i), float(8 - i)));
            const float speed = (i % 2 == 0 ? 1.0f : -1.0f) * float(base + step * i);
            ProbeFigure* raw = figure.get();
            figure->onUpdate = [raw, speed] {
                raw->setPosition(raw->getPosition() + Point(0, speed));
            };
            walkers.push_back(figure);
        }
        return walkers;
    }
};

TEST_F(LevelTest, TileSpaceOfA7x9GroundFloor) {
    auto level = newFloor(0);
    EXPECT_EQ(level->tileSize(), Size(128, 64));
    EXPECT_EQ(level->geometry().transformTileToTileSpace(Point(0, 0)), Point(576, 480));
    EXPECT_EQ(level->geometry().transformTilePointToTileSpace(Point(7, 9)), Point(448, 0));
    EXPECT_EQ(level->geometry().totalSize(), Size(1024, 512));
    EXPECT_EQ(level->geometry().getRealSize(), Size(1044, 747));
    for (Point tile : {Point(0, 0), Point(6, 8), Point(3, 5), Point(6, 0), Point(0, 8)}) {
        Point centre = level->geometry().transformTileToTileSpace(tile);
        EXPECT_EQ(level->geometry().transformTileSpaceToTile(centre), tile)
            << tile.x << "," << tile.y;
        EXPECT_EQ(LevelTestPeer::transformTileSpaceToTilePoint(*level, centre),
                  tile + Point(0.5f, 0.5f));
    }
    // Just outside the left corner lies column -1, not 0.
    Point leftCorner = level->geometry().transformTilePointToTileSpace(Point(0, 9));
    EXPECT_EQ(level->geometry().transformTileSpaceToTile(leftCorner - Point(8, 0)).x, -1);
    EXPECT_EQ(level->wallIdToTile(0), Point(0, 8));
    EXPECT_EQ(level->wallIdToTile(9), Point(0, 0));
    EXPECT_EQ(level->wallIdToTile(15), Point(6, 0));
}

TEST_F(LevelTest, UpperFloorsAreRaisedOnRetinaPhones) {
    ScreenProfile::initGameParameters(960, 640);
    auto level = newFloor(2);
    EXPECT_EQ(level->tileSize(), Size(64, 32));
    EXPECT_FLOAT_EQ(level->getFloorOffset(), 230.0f);
    EXPECT_EQ(level->geometry().transformTileToTileSpace(Point(0, 0)), Point(288, 240 + 230));
    EXPECT_EQ(level->geometry().transformTileSpaceToTile(Point(288, 470)), Point(0, 0));
}

TEST_F(LevelTest, GroundFloorComesFurnishedAndUpperFloorsEmpty) {
    auto ground = newFloor(0);
    EXPECT_FALSE(ground->isUnlocked());
    EXPECT_EQ(ground->mapSize(), Size(7, 9));
    EXPECT_TRUE(std::all_of(ground->tileIds().begin(), ground->tileIds().end(),
                            [](int id) { return id == 40001; }));
    EXPECT_TRUE(std::all_of(ground->wallIds().begin(), ground->wallIds().end(),
                            [](int id) { return id == 45060; }));
    EXPECT_DOUBLE_EQ(ground->lastEarningsTime(), 1.7e9);

    auto cashier = std::dynamic_pointer_cast<Cashier>(ground->contents().getCashier());
    ASSERT_NE(cashier, nullptr);
    EXPECT_EQ(cashier->objectId(), 30001);
    EXPECT_EQ(cashier->tilePosition(), Point(1, 1));
    EXPECT_EQ(cashier->currentDir(), 0);
    EXPECT_TRUE(cashier->cashLadySprite()->isVisible());
    EXPECT_TRUE(cellLists(*ground->placement().getItemsAt(Point(1, 1)), cashier.get()));

    auto doors = ground->contents().getDoors();
    ASSERT_TRUE(doors.has_value());
    ASSERT_EQ(doors->size(), 1u);
    auto door = std::dynamic_pointer_cast<Doors>(doors->front());
    EXPECT_EQ(door->objectId(), 26001);
    EXPECT_EQ(door->tilePosition(), Point(0, 3));
    EXPECT_EQ(door->currentDir(), 1);
    EXPECT_TRUE(cellLists(LevelTestPeer::wallObjectMap(*ground)[3], door.get()));
    EXPECT_EQ(spawnEngine().spawnArray(), (std::vector<std::shared_ptr<Item>>{door}));

    auto window = LevelTestPeer::wallObjectMap(*ground)[1];
    ASSERT_EQ(window.size(), 1u);
    EXPECT_EQ(window.front()->objectId(), 27013);
    EXPECT_EQ(ground->contents().itemsOnLevel().size(), 3u);
    EXPECT_TRUE(std::all_of(LevelTestPeer::itemsObjectMap(*ground).begin(),
                            LevelTestPeer::itemsObjectMap(*ground).end(), [&](const auto& cell) {
                                return cell.empty() || cell.front().get() == cashier.get();
                            }));

    for (int n = 1; n <= 3; ++n) {
        auto upper = newFloor(n);
        EXPECT_TRUE(upper->contents().itemsOnLevel().empty()) << n;
        EXPECT_FALSE(upper->contents().getCashiers().has_value()) << n;
    }
}

TEST_F(LevelTest, TutorialFloorAddsTheFirstFurniture) {
    auto level = Level::createTutorialLevel();
    auto at = [&](Point tile) {
        const auto* cell = level->placement().getItemsAt(tile);
        return cell && !cell->empty() ? cell->front()->objectId() : 0;
    };
    EXPECT_EQ(at(Point(3, 0)), 20000);
    EXPECT_EQ(at(Point(2, 0)), 25005);
    EXPECT_EQ(at(Point(5, 0)), 32003);
    EXPECT_EQ(at(Point(1, 1)), 30001);
    EXPECT_EQ(level->contents().getMirrors()->size(), 1u);
    EXPECT_EQ(LevelTestPeer::getChangingRoom(*level)->objectId(), 32003);
}

TEST_F(LevelTest, TagQueriesAnswerNoneRatherThanEmpty) {
    auto level = newFloor(1);
    EXPECT_FALSE(LevelTestPeer::getChildrenByTag(*level, Level::kTagSeller).has_value());
    EXPECT_FALSE(level->contents().getCashiers().has_value());
    EXPECT_EQ(level->contents().getCashier(), nullptr);
    EXPECT_DEATH(LevelTestPeer::getChildrenByTag(*level, -1), "Invalid tag");
}

TEST_F(LevelTest, KindQueriesSeeSubclassesAndParts) {
    auto level = newFloor(1);
    auto lower = placeProbe(*level, ObjectKind::Stairs, kDecoration, Point(1, 1), 1, 0);
    auto upper = placeProbe(*level, ObjectKind::Stairs, kDecoration, Point(3, 3), 1, 1);
    auto machine = placeProbe(*level, ObjectKind::Machine, kDecoration, Point(5, 5));
    auto rack = place(*level, kRack, Point(0, 6));
    EXPECT_EQ(level->contents().stairsOnLevel().size(), 2u);
    EXPECT_EQ(level->contents().getDownStairsOnLevel(), Level::ItemList{lower});
    EXPECT_EQ(level->contents().getUpStairsOnLevel(), Level::ItemList{upper});
    EXPECT_EQ(level->contents().machinesOnLevel(), Level::ItemList{machine});
    EXPECT_TRUE(level->contents().producingMachinesOnLevel().empty());
    EXPECT_EQ(level->contents().containersOnLevelWithType(1).size(), 1u);
    EXPECT_TRUE(level->contents().containersOnLevelWithType(0).empty());
    EXPECT_TRUE(level->hasDownStairs());

    // The archive leaves out the upper part and the object being placed.
    rack->setBeingPlaced(true);
    auto kept = LevelTestPeer::saveItemsOnLevel(*level);
    EXPECT_EQ(kept, (Level::ItemList{lower, machine}));
    EXPECT_EQ(level->contents().getItemWithPK(machine->itemPK()), machine);
    EXPECT_EQ(level->contents().getItemWithPK(-5), nullptr);
}

TEST_F(LevelTest, TickClampsTheStepAndRemovesAfterTheWalk) {
    auto level = newFloor(1);
    auto first = walkOn(*level, Point(1, 1));
    auto second = walkOn(*level, Point(2, 2));
    // The first figure removes the second during the walk: the second still gets its step
    // and leaves only once the walk is over.
    first->onUpdate = [&] {
        if (!second->getParent()) return;
        second->destroy();
        EXPECT_EQ(second->getParent(), level.get());
    };
    level->update(0.5f);
    ASSERT_EQ(first->steps.size(), 1u);
    EXPECT_FLOAT_EQ(first->steps[0], 0.15f);
    ASSERT_EQ(second->steps.size(), 1u);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(first->getParent(), level.get());
    EXPECT_FALSE(cellLists(*level->placement().getCharactersAt(Point(2, 2)), second.get()));
    level->update(0.01f);
    EXPECT_FLOAT_EQ(first->steps[1], 0.01f);
}

// A figure that notes its steps and its end in a shared log.
class LoggedFigure : public ProbeFigure {
public:
    LoggedFigure(std::string name, std::vector<std::string>& log)
        : name_(std::move(name)), log_(log) {}
    ~LoggedFigure() override { log_.push_back("gone " + name_); }
    void update(float dt) override {
        log_.push_back("step " + name_);
        ProbeFigure::update(dt);
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

TEST_F(LevelTest, ObjectsTakenOffDuringTheWalkLiveUntilItEnds) {
    // The log outlives the floor: the figures left on it note their end when it goes.
    std::vector<std::string> log;
    auto level = newFloor(1);
    auto put = [&](const std::string& name, Point tile) {
        auto figure = std::make_shared<LoggedFigure>(name, log);
        figure->setTile_position_X(static_cast<int>(tile.x));
        figure->setTile_position_Y(static_cast<int>(tile.y));
        level->addChild(figure, 1);
        return figure;
    };
    auto first = put("first", Point(1, 1));
    std::weak_ptr<Node> second = put("second", Point(2, 2));
    std::weak_ptr<Node> third = put("third", Point(3, 3));
    // The first figure takes the third and then the second off the floor at once, and brings
    // in a newcomer that it takes off again; nothing else holds them.
    first->onUpdate = [&] {
        if (first->steps.size() > 1) return;
        third.lock()->removeFromParent();
        level->removeChild(second.lock().get());
        std::weak_ptr<Node> newcomer = put("newcomer", Point(4, 4));
        level->removeChild(newcomer.lock().get());
    };
    level->update(0.1f);
    // The walked figures are still stepped, and let go of in the order of the walk once it is
    // over; the newcomer, never walked, goes at once.
    EXPECT_EQ(log, (std::vector<std::string>{"step first", "gone newcomer", "step second",
                                             "step third", "gone second", "gone third"}));
    EXPECT_TRUE(second.expired());
    EXPECT_TRUE(third.expired());
    level->update(0.1f);
    EXPECT_EQ(log.back(), "step first");
    EXPECT_EQ(level->contents().customersOnLevel().size(), 1u);
}

// The floor keeps its own note of which children are objects: every way in and out of it
// must keep that note true, or a departed object would still be stepped and still find it.
TEST_F(LevelTest, ObjectsFindAndLeaveTheirFloorByEveryWay) {
    auto level = newFloor(1);
    auto other = newFloor(2);
    auto plain = Node::create();
    level->addChild(plain);  // not an object: never stepped
    auto kept = walkOn(*level, Point(1, 1));
    auto moved = walkOn(*level, Point(2, 2));
    auto cleared = std::make_shared<ProbeFigure>();
    level->addChild(cleared);
    EXPECT_EQ(kept->getLevel(), level.get());
    EXPECT_EQ(cleared->getLevel(), level.get());

    moved->removeFromParent();
    other->addChild(moved, 1);
    EXPECT_EQ(moved->getLevel(), other.get());
    level->update(0.1f);
    EXPECT_EQ(kept->steps.size(), 1u);
    EXPECT_EQ(cleared->steps.size(), 1u);
    EXPECT_TRUE(moved->steps.empty());
    EXPECT_EQ(level->contents().customersOnLevel().size(), 2u);

    // Cleared off the floor, an object is a plain node again wherever it goes next.
    level->removeAllChildren();
    EXPECT_EQ(kept->getLevel(), nullptr);
    plain->addChild(cleared);
    EXPECT_EQ(cleared->getLevel(), nullptr);
    level->addChild(kept, 1);
    level->update(0.1f);
    EXPECT_EQ(kept->steps.size(), 2u);
    EXPECT_EQ(cleared->steps.size(), 1u);

    // An object that outlives its floor is left with none.
    other.reset();
    EXPECT_EQ(moved->getParent(), nullptr);
    EXPECT_EQ(moved->getLevel(), nullptr);
}

TEST_F(LevelTest, DepthDrawsLowerObjectsInFront) {
    auto level = newFloor(1);
    auto back = place(*level, kTable, Point(0, 0));
    auto front = place(*level, kTable, Point(6, 8));
    auto middle = place(*level, kTable, Point(3, 4));
    level->update(0);
    EXPECT_LT(back->getVertexZ(), middle->getVertexZ());
    EXPECT_LT(middle->getVertexZ(), front->getVertexZ());
    const auto& children = level->getChildren();
    auto order = [&](const std::shared_ptr<Item>& item) {
        return std::find(children.begin(), children.end(), item) - children.begin();
    };
    EXPECT_LT(order(back), order(middle));
    EXPECT_LT(order(middle), order(front));
    // The item being moved is drawn above everything.
    back->setEditing(true);
    level->update(0);
    EXPECT_GT(back->getVertexZ(), front->getVertexZ());
    EXPECT_EQ(order(back), static_cast<long>(children.size()) - 1);
}

TEST_F(LevelTest, FiguresPassingEachOtherKeepTheDrawingOrder) {
    // Figures walk up and down across furniture while others arrive and leave, so the place
    // among the children where an object was last put goes out of date under it.
    auto level = newFloor(1);
    place(*level, kTable, Point(3, 4));
    place(*level, kTable, Point(5, 2));
    auto walkers = pacingWalkers(*level, 6, 7, 5);
    std::vector<std::shared_ptr<ProbeFigure>> visitors;
    for (int frame = 0; frame < 40; ++frame) {
        if (frame % 3 == 0) visitors.push_back(walkOn(*level, Point(float(frame % 7), 1)));
        if (frame % 5 == 4 && !visitors.empty()) {
            visitors.front()->removeFromLevel();
            visitors.erase(visitors.begin());
        }
        level->update(0.05f);
        const auto& children = level->getChildren();
        for (std::size_t i = 1; i < children.size(); ++i) {
            ASSERT_LE(children[i - 1]->getZOrder(), children[i]->getZOrder())
                << "frame " << frame << ", child " << i;
        }
        // Each figure's depth follows where it stands, and the deeper one is drawn first.
        for (const auto& a : walkers) {
            float depth = (level->getFloorOffset() - a->getPosition().y) / level->tileSize().height;
            EXPECT_EQ(a->getVertexZ(), depth) << "frame " << frame;
            for (const auto& b : walkers) {
                if (a->getVertexZ() < b->getVertexZ()) {
                    EXPECT_LE(a->getZOrder(), b->getZOrder()) << "frame " << frame;
                }
            }
        }
    }
}

// Whatever changes where an object stands, the frame's walk leaves every depth and the child
// order as a full computation gives them, though it skips objects whose depth cannot change.
TEST_F(LevelTest, TheFrameKeepsEveryDepthCurrent) {
    struct Scene {
        std::shared_ptr<Level> level, other;
        std::shared_ptr<Item> table, cashier, window;
        std::shared_ptr<ProbeFigure> figure;
    };
    struct Case {
        const char* name;
        // Changes the scene between two frames; returns the object whose depth it changes.
        std::function<LevelObject*(Scene&)> change;
    };
    const Case cases[] = {
        {"moved to another tile",
         [](Scene& s) {
             s.table->moveToTile(Point(5, 6));
             return s.table.get();
         }},
        {"taken up to be moved",
         [](Scene& s) {
             s.table->setEditing(true);
             return s.table.get();
         }},
        {"wall item taken up",
         [](Scene& s) {
             s.window->setEditing(true);
             return s.window.get();
         }},
        {"tile noted without moving",
         [](Scene& s) {
             s.cashier->setTile_position_X(s.cashier->tile_position_X() + 1);
             return s.cashier.get();
         }},
        {"depth set by another",
         [](Scene& s) {
             s.figure->setVertexZ(0);
             return s.figure.get();
         }},
        {"put behind everything",
         [](Scene& s) {
             s.cashier->setLowestZ();
             return s.cashier.get();
         }},
        {"stepped",
         [](Scene& s) {
             s.figure->setPosition(s.figure->getPosition() + Point(0, 40));
             return s.figure.get();
         }},
        {"floor renumbered",
         [](Scene& s) {
             LevelTestPeer::setFloor(*s.level, 3);
             return s.table.get();
         }},
        {"floor renumbered during the frame",
         [](Scene& s) {
             // The figure stands furthest back and is walked first.
             s.figure->onUpdate = [level = s.level.get()] { LevelTestPeer::setFloor(*level, 3); };
             return s.table.get();
         }},
        {"screen scale changed",
         [](Scene&) -> LevelObject* {
             ScreenProfile::initGameParameters(960, 640);
             return nullptr;
         }},
        {"floor grown",
         [](Scene& s) {
             s.level->resizeThisLevelTo(Size(9, 11));
             return s.table.get();
         }},
        {"carried to another floor",
         [](Scene& s) {
             s.figure->removeFromLevel();
             s.other->addChild(s.figure, 1);
             return s.figure.get();
         }},
    };
    auto depths = [](const Level& level) {
        std::vector<std::tuple<const Node*, int, float>> seen;
        for (const auto& child : level.getChildren()) {
            seen.emplace_back(child.get(), child->getZOrder(), child->getVertexZ());
        }
        return seen;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenProfile::initGameParameters(480, 320);
        Scene s;
        s.level = newFloor(2);
        s.other = newFloor(4);
        s.table = place(*s.level, kTable, Point(2, 3));
        s.cashier = place(*s.level, kWideCashier, Point(4, 1), 0);
        s.window = place(*s.level, kWindow, Point(0, 4));
        s.figure = walkOn(*s.level, Point(0, 0));
        s.figure->setPosition(s.level->geometry().transformTileToTileSpace(Point(0, 0)));
        s.level->update(0);
        s.other->update(0);
        float tableDepth = s.table->getVertexZ();
        LevelObject* target = c.change(s);
        float changed = target ? target->getVertexZ() : tableDepth;
        if (!target) target = s.table.get();
        s.level->update(0);
        s.other->update(0);
        EXPECT_NE(target->getVertexZ(), changed);
        for (Level* level : {s.level.get(), s.other.get()}) {
            auto walked = depths(*level);
            for (const auto& child : std::vector(level->getChildren())) {
                if (auto* object = dynamic_cast<LevelObject*>(child.get())) object->setZ();
            }
            EXPECT_EQ(depths(*level), walked);
        }
    }
    ScreenProfile::initGameParameters(480, 320);
}

// A figure that rests after each frame it is given, counting its frames and its depth
// computations: with nothing to do it falls asleep on the floor until something wakes it.
class NappingFigure : public LevelObject {
public:
    void update(float) override {
        ++frames;
        setTakesFrames(false);
    }
    void setZ() override {
        ++depths;
        LevelObject::setZ();
    }
    void wantFrames() { setTakesFrames(true); }
    void noteTileChanged() { depthInputsChanged(); }
    int frames = 0;
    int depths = 0;
};

// The walk passes over sleeping objects, but one woken during the walk is visited as every
// object used to be: in that frame when the walk has not passed it yet, else in the next.
TEST_F(LevelTest, AnObjectWokenDuringTheWalkIsVisitedWhereTheWalkStands) {
    struct Case {
        const char* name;
        std::function<void(NappingFigure&)> wake;
        int NappingFigure::*counter;
    };
    const Case cases[] = {
        {"given frames", [](NappingFigure& f) { f.wantFrames(); }, &NappingFigure::frames},
        {"moved", [](NappingFigure& f) { f.setPosition(f.getPosition() + Point(3, -2)); },
         &NappingFigure::depths},
        {"depth set by another", [](NappingFigure& f) { f.setVertexZ(-3); },
         &NappingFigure::depths},
        {"tile noted", [](NappingFigure& f) { f.noteTileChanged(); }, &NappingFigure::depths},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto level = newFloor(1);
        auto put = [&](auto figure, float y) {
            figure->setPosition(Point(10, y));
            level->addChild(figure, 1);
            return figure;
        };
        // Further back is walked first: early, then the waker, then late.
        auto early = put(std::make_shared<NappingFigure>(), 300);
        auto waker = put(std::make_shared<ProbeFigure>(), 200);
        auto late = put(std::make_shared<NappingFigure>(), 100);
        level->update(0);
        level->update(0);
        const auto& children = level->getChildren();
        auto order = [&](const std::shared_ptr<LevelObject>& object) {
            return std::find(children.begin(), children.end(), object) - children.begin();
        };
        ASSERT_LT(order(early), order(waker));
        ASSERT_LT(order(waker), order(late));
        ASSERT_FALSE(early->isAwake());
        ASSERT_FALSE(late->isAwake());
        ASSERT_TRUE(LevelTestPeer::walkNotesHold(*level));
        const int earlyBefore = (*early).*c.counter, lateBefore = (*late).*c.counter;

        waker->onUpdate = [&] {
            c.wake(*early);
            c.wake(*late);
        };
        level->update(0);
        EXPECT_EQ((*late).*c.counter, lateBefore + 1);
        EXPECT_EQ((*early).*c.counter, earlyBefore);
        EXPECT_TRUE(LevelTestPeer::walkNotesHold(*level));
        waker->onUpdate = nullptr;
        level->update(0);
        EXPECT_EQ((*early).*c.counter, earlyBefore + 1);
        EXPECT_EQ((*late).*c.counter, lateBefore + 1);
        // Each depth ends as a full computation gives it.
        for (const auto& figure : {early, late}) {
            EXPECT_EQ(figure->getVertexZ(), (level->getFloorOffset() - figure->getPosition().y) /
                                                level->tileSize().height);
        }
        level->update(0);
        EXPECT_FALSE(early->isAwake());
        EXPECT_FALSE(late->isAwake());
        EXPECT_TRUE(LevelTestPeer::walkNotesHold(*level));
    }
}

// The floor's notes of its objects in walk order and of which sleep stay true through
// everything that moves objects among its children, and no sleeping object has work waiting.
TEST_F(LevelTest, TheWalkNotesHoldThroughABusyFloor) {
    auto level = newFloor(1);
    auto other = newFloor(2);
    place(*level, kTable, Point(3, 4));
    auto window = place(*level, kWindow, Point(0, 4));
    level->addChild(Node::create(), 5);  // a plain node among the objects
    auto walkers = pacingWalkers(*level, 5, 9, 6);
    std::vector<std::shared_ptr<NappingFigure>> nappers;
    for (int i = 0; i < 6; ++i) {
        auto napper = std::make_shared<NappingFigure>();
        napper->setPosition(
            level->geometry().transformTileToTileSpace(Point(float(i), float(i % 3))));
        level->addChild(napper, 1);
        nappers.push_back(napper);
    }
    NappingFigure* carried = nullptr;
    auto carrier = std::make_shared<ProbeFigure>();
    carrier->setPosition(level->geometry().transformTileToTileSpace(Point(2, 2)));
    level->addChild(carrier, 1);
    carrier->onUpdate = [&] {
        if (!carried) return;
        auto keep = std::static_pointer_cast<LevelObject>(carried->shared_from_this());
        carried = nullptr;
        keep->removeFromLevel();
        other->addChild(keep, 1);
        keep->removeFromLevel();
        level->addChild(keep, 1);
    };
    int sleepersSeen = 0;
    for (int frame = 0; frame < 60; ++frame) {
        SCOPED_TRACE(frame);
        NappingFigure& napper = *nappers[std::size_t(frame) % nappers.size()];
        switch (frame % 6) {
            case 0:  // woken between frames
                napper.setPosition(napper.getPosition() + Point(0, float(frame % 7) - 3));
                break;
            case 1:  // carried to another floor and back during the walk
                carried = &napper;
                break;
            case 2:
                napper.wantFrames();
                break;
            case 3:
                window->setEditing(frame % 12 == 3);
                break;
            case 4:
                if (frame == 28) LevelTestPeer::setFloor(*level, 3);
                break;
            default:
                napper.noteTileChanged();
                break;
        }
        level->update(0.05f);
        other->update(0.05f);
        ASSERT_TRUE(LevelTestPeer::walkNotesHold(*level));
        ASSERT_TRUE(LevelTestPeer::walkNotesHold(*other));
        for (const auto& n : nappers) sleepersSeen += n->isAwake() ? 0 : 1;
    }
    EXPECT_GT(sleepersSeen, 100);
}

}  // namespace
}  // namespace boutique::test
