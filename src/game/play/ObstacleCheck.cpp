/*
 * Checks, one stage per tick, that customers can still use a floor. `tick` switches on `stage_` to
 * run one check and then advances `stage_`. Each check reads the level, reports anything wrong
 * through `say` and answers whether it found a problem, which ends the run. Reachability is always
 * tested from the door tiles: each door must reach at least one target tile by a `TileWalk`
 * search. The targets are container access points or the forward tiles of mirrors, changing rooms
 * or cash registers. `restart` must come before any tick does work, because `stage_` starts past
 * `kLastStage`.
 */
#include "game/play/ObstacleCheck.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "game/store/Cashier.h"
#include "game/store/Container.h"
#include "game/store/Doors.h"
#include "game/store/Level.h"
#include "game/store/Merchandise.h"
#include "game/store/Stairs.h"
#include "game/store/TileWalk.h"
#include "game/store/Trier.h"
#include "game/store/WallMirror.h"

namespace boutique {

namespace {

// Compares tiles by truncating both coordinates to int, so (2.7, 3.1) and (2.0, 3.9) are the same
// tile (2, 3).
bool sameTile(Point a, Point b) {
    return int(a.x) == int(b.x) && int(a.y) == int(b.y);
}

// The tile a customer stands on to use a mirror, a changing room or a cash register.
std::optional<Point> forwardTileOf(LevelObject& object) {
    // Only these three kinds have a forward tile; any other object gives nullopt and
    // `forwardTiles` drops it.
    if (auto* trier = dynamic_cast<Trier*>(&object)) return trier->getForwardPosition();
    if (auto* mirror = dynamic_cast<WallMirror*>(&object)) return mirror->getForwardPosition();
    if (auto* cashier = dynamic_cast<Cashier*>(&object)) return cashier->getForwardPosition();
    return std::nullopt;
}

std::vector<Point> doorTiles(const Level& level) {
    std::vector<Point> tiles;
    // With no door list the result is empty, and every caller treats an empty list as nothing to
    // test.
    if (auto doors = level.contents().getDoors()) {
        for (const auto& door : *doors) tiles.push_back(door->tilePosition());
    }
    return tiles;
}

// Whether every door reaches at least one of the targets; a door passes at the first.
bool everyDoorReachesOneOf(const Level& level, const std::vector<Point>& doors,
                           const std::vector<Point>& targets) {
    // A door passes at its first reachable target, so two doors and three targets cost at most six
    // searches. With doors but no targets, `any_of` is false and the check fails.
    return std::all_of(doors.begin(), doors.end(), [&](Point door) {
        return std::any_of(targets.begin(), targets.end(), [&](Point target) {
            return ObstacleCheck::reaches(level, door, target);
        });
    });
}

std::vector<Point> forwardTiles(const std::optional<Level::ObjectList>& places) {
    std::vector<Point> tiles;
    if (!places) return tiles;
    for (const auto& place : *places) {
        // Null entries in the object list are skipped instead of dereferenced.
        if (!place) continue;
        if (auto tile = forwardTileOf(*place)) tiles.push_back(*tile);
    }
    return tiles;
}

}  // namespace

bool ObstacleCheck::reaches(const Level& level, Point from, Point to) {
    // A target on the starting tile counts as reached without running a search.
    if (sameTile(from, to)) return true;
    // The customers' own search: four-way steps over the same walkable tiles.
    TileWalk walk;
    return walk.findPath(level, from, to);
}

bool ObstacleCheck::tick(const Level& level, const Level* upper, const Say& say) {
    // Before the first `restart`, or once `stage_` is past the last stage, a tick does nothing,
    // leaves `stage_` as it is and answers false.
    if (stage_ > kLastStage) return false;
    bool problem = false;
    switch (stage_) {
        case 0:
            problem = upperFloor(upper, say);
            break;
        case 1:
            problem = stairs(level, say);
            break;
        case 2:
            problem = doors(level, say);
            break;
        case 3:
            problem = goods(level, say);
            break;
        case 4:
            problem = triers(level, Container::kTableType, say);
            break;
        case 5:
            problem = triers(level, Container::kRackType, say);
            break;
        // The default case is stage 6, which is `kLastStage`.
        default:
            problem = cashiers(level, say);
            break;
    }
    // `stage_` advances even when a check finds a problem, so the false answer, not `stage()`,
    // tells the caller to stop. After stage 6 passes, `goesOn` is false and `stage_` becomes 7.
    const bool goesOn = !problem && stage_ < kLastStage;
    ++stage_;
    return goesOn;
}

bool ObstacleCheck::upperFloor(const Level* upper, const Say& say) {
    // A floor not bought yet is nobody's concern.
    if (!upper || !upper->isUnlocked() || upper->isReachable()) return false;
    say("Customers can not reach the floor above. You should buy new stairs or an elevator.");
    return true;
}

bool ObstacleCheck::stairs(const Level& level, const Say& say) {
    bool problem = false;
    // The loop does not stop at the first blocked staircase: each one says the message again, and
    // the problem flag stays set.
    for (const auto& item : level.contents().stairsOnLevel()) {
        auto* staircase = dynamic_cast<Stairs*>(item.get());
        if (!staircase || !staircase->shouldReportBlocked()) continue;
        say("Customers can not use your stairs because they are blocked. You should either move "
            "stairs or move item which is blocking them.");
        problem = true;
    }
    return problem;
}

bool ObstacleCheck::doors(const Level& level, const Say& say) {
    // Doors are checked only on the ground floor, floor 0.
    if (level.floor() != 0) return false;
    auto doors = level.contents().getDoors();
    if (!doors || doors->empty()) {
        // Said, but not a problem that ends the run: the goods are still worth a look.
        say("Not a single customer can enter your store because you removed all the doors! You "
            "should have at least one door.");
        return false;
    }
    int opening = 0;
    for (const auto& object : *doors) {
        auto* door = dynamic_cast<Doors*>(object.get());
        if (door && door->canOpen()) ++opening;
    }
    // With three doors of which one opens, the "some of the doors" text is said. With none
    // opening, the "all the doors" text is said.
    if (opening == int(doors->size())) return false;
    say(opening == 0 ? "Not a single customer can enter your store because all the doors are "
                       "blocked!"
                     : "Some customers can not enter your store because some of the doors are "
                       "blocked!");
    return true;
}

bool ObstacleCheck::goods(const Level& level, const Say& say) {
    const auto merch = level.contents().merchOnLevel();
    const auto doors = doorTiles(level);
    // The access test needs both goods and doors. If the containers give no access points,
    // `access` stays empty, every door fails, and the problem is reported.
    if (!merch.empty() && !doors.empty()) {
        std::vector<Point> access;
        for (const auto& lot : merch) {
            auto container = lot ? lot->cont() : nullptr;
            if (!container) continue;
            if (auto points = container->getAccessPoints()) {
                access.insert(access.end(), points->begin(), points->end());
            }
        }
        if (!everyDoorReachesOneOf(level, doors, access)) {
            say("Some of your customers are unable to reach certain items on this floor. You "
                "should rearrange those tables/racks.");
            return true;
        }
    }
    // Empty tables and racks; perfume stands alone are not what customers come for.
    const bool showsGoods =
        !level.contents().containersOnLevelWithType(Container::kTableType).empty() ||
        !level.contents().containersOnLevelWithType(Container::kRackType).empty();
    // Tables or racks that hold no merchandise at all count as a problem.
    if (showsGoods && merch.empty()) {
        say("Customers can not find anything to buy on this floor! You should sew something "
            "using machines.");
        return true;
    }
    return false;
}

bool ObstacleCheck::triers(const Level& level, int merchType, const Say& say) {
    const auto doors = doorTiles(level);
    // Tables are paired with mirrors and racks with changing rooms. The stage passes when the
    // floor has no doors or holds no goods of that type.
    if (doors.empty() || level.contents().merchOnLevelWithType(merchType).empty()) return false;
    const bool mirrors = merchType == Container::kTableType;
    const auto places =
        forwardTiles(mirrors ? level.contents().getMirrors() : level.contents().getChangingRooms());
    // Having no mirror or changing room at all is reported the same way as having none that can be
    // reached.
    if (!places.empty() && everyDoorReachesOneOf(level, doors, places)) return false;
    say(mirrors ? "Some customers can not find any mirrors on this floor. You should buy a new "
                  "one or rearrange the existing ones."
                : "Some customers can not find any changing rooms on this floor. You should buy a "
                  "new one or rearrange the existing ones.");
    return true;
}

bool ObstacleCheck::cashiers(const Level& level, const Say& say) {
    const auto doors = doorTiles(level);
    // Cash registers are required only on the ground floor, and only when it has doors.
    if (level.floor() != 0 || doors.empty()) return false;
    const auto desks = forwardTiles(level.contents().getCashiers());
    if (!desks.empty() && everyDoorReachesOneOf(level, doors, desks)) return false;
    say("Some customers in your boutique can not find a place to pay. You should buy a cash "
        "register or rearrange the existing ones.");
    return true;
}

}  // namespace boutique
