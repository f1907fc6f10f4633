#pragma once
// The kinds of objects that stand on a floor. The floor's queries test an object's kind the
// way the game always has, by class and including subclasses (a Rack is a Container is an
// Item); each kind answers LevelObject::isKindOf for itself and its bases. Kinds that other
// parts of the game define (walking figures, machines, stairs, the catwalk) are listed here
// too, so that the floor can ask for them without knowing their classes.

namespace boutique {

enum class ObjectKind {
    LevelObject,
    Item,
    WallItem,
    Trier,
    Mirror,
    ChangingRoom,
    WallMirror,
    Cashier,
    Doors,
    Container,
    Rack,
    PerfumeStand,
    AirFreshener,
    Pet,
    Divider,
    Gift,
    MysteryItem,
    Character,
    Customer,
    Seller,
    Machine,
    Stairs,
    Elevator,
    Catwalk,
};

}  // namespace boutique
