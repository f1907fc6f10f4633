#include "game/store/StreetBackground.h"

namespace boutique {

struct StreetBackgroundTables {
    using Q = StreetBackground::Quad;
    using D = StreetBackground::Decoration;

    static D building(const char* frame, Point anchor, float vertexZ, Point corner) {
        return D{frame, anchor, 2.5f, vertexZ, true, corner};
    }
    static D onTile(const char* frame, Point tile, float scale = 2.0f) {
        return D{frame, Point(0.5f, 0), scale, -120, false, tile};
    }
    // Two frames taking turns along a row of tiles, the first frame first.
    static void alternate(std::vector<D>& out, const char* first, const char* second,
                          std::initializer_list<Point> tiles, float scale = 2.0f) {
        bool useFirst = true;
        for (Point tile : tiles) {
            out.push_back(onTile(useFirst ? first : second, tile, scale));
            useFirst = !useFirst;
        }
    }

    // Sidewalks and road along the two open edges, shared by the city streets.
    static std::vector<Q> cityQuads() {
        return {Q{{-4.21875f, -4.21875f}, {4.21875f, 33.75f}, {2, 16}},
                Q{{0, -4.21875f}, {25.25f, 4.21875f}, {12, 2}},
                Q{{-8.90625f, -29}, {4.6875f, 60}, {1, -4}},
                Q{{-4.21875f, -8.90625f}, {30, 4.6875f}, {1, 2}, true},
                Q{{-33.90625f, -29}, {25, 60}, {12, 30}},
                Q{{-4.21875f, -28.90625f}, {24, 20}, {12, 10}}};
    }

    static StreetBackground uptown() {
        StreetBackground s;
        s.type = 0;
        s.facadeFactor = 0.5f;
        s.facade = "uptown_wall.pvr";
        s.grass = "uptown_tile.pvr";
        s.sideWalk = "bg_sidewalk.pvr";
        s.road = "bg_road.pvr";
        s.sideWalk2 = "uptown_sidewalk.pvr";
        s.sheet = "uptown_sprites.plist";
        s.verticesPerTexture = {12, 12, 12, 12};
        s.ownQuads = cityQuads();
        auto& d = s.decorations;
        d.push_back(building("perif-zgrada3.png", {0.5f, 0}, -121, {80, 250}));
        d.push_back(building("perif-zgrada1.png", {1, 0}, -120, {90, 10}));
        d.push_back(building("perif-zgrada2.png", {0, 0}, -120, {100, -15}));
        d.push_back(onTile("perif-grm.png", {-10, -9}));
        d.push_back(onTile("perif-drvo.png", {-10, 7}));
        d.push_back(onTile("perif-grm.png", {-10, 12}));
        d.push_back(onTile("perif-drvo.png", {-10, 17}));
        d.push_back(onTile("perif-lanterna.png", {-3.5f, -3.5f}));
        d.push_back(onTile("perif-lanterna.png", {10, -3.5f}));
        d.push_back(onTile("perif-lanterna.png", {-3.5f, 10}));
        alternate(d, "perif-drvo.png", "perif-grm.png", {{8, -2}, {13, -2}, {18, -2}, {23, -2}});
        alternate(d, "perif-drvo.png", "perif-grm.png", {{-2, 8}, {-2, 13}, {-2, 18}, {-2, 23}});
        return s;
    }

    static StreetBackground park() {
        StreetBackground s;
        s.type = 1;
        s.facadeFactor = 1.0f;
        s.facade = "park_wall.pvr";
        s.grass = "park_tile.pvr";
        s.sideWalk = "bg_sidewalk.pvr";
        s.road = "bg_road.pvr";
        s.sideWalk2 = "park_sidewalk.pvr";
        s.sheet = "park_sprites.plist";
        s.verticesPerTexture = {24, 12, 12, 18};
        s.ownQuads = {Q{{-29, -28.03125f}, {60, 16}, {30, 8}},
                      Q{{-26.71875f, -1.09375f}, {14.6875f, 26}, {5, 13}},
                      Q{{-4.21875f, -4.21875f}, {4.21875f, 33.75f}, {2, 16}},
                      Q{{0, -4.21875f}, {25.25f, 4.21875f}, {12, 2}},
                      Q{{-8.90625f, -4.21875f}, {4.6875f, 30}, {1, 2}},
                      Q{{-32, -8.90625f}, {60, 4.6875f}, {1, 4}, true},
                      Q{{-12.03125f, -4.21875f}, {3.125f, 30}, {2, 18}},
                      Q{{-32.03125f, -4.21875f}, {20, 3.125f}, {12, 2}},
                      Q{{-29, -12.03125f}, {60, 3.125f}, {36, 2}}};
        auto& d = s.decorations;
        d.push_back(building("park-jezero.png", {0, 0}, -120, {100, 250}));
        d.push_back(onTile("park-cempres.png", {-19, 0}));
        d.push_back(onTile("park-hrast.png", {-13, 0}));
        d.push_back(onTile("park-topiara.png", {-13, 6}));
        for (float x : {-21.0f, -9.0f, 3.0f, 15.0f}) d.push_back(onTile("park-grm.png", {x, -14}));
        for (int i = 0; i < 12; ++i) {
            d.push_back(onTile(i % 2 == 0 ? "park-lanterna.png" : "park-klupica.png",
                               {float(-15 + 3 * i), -10}));
        }
        for (int i = 0; i < 8; ++i)
            d.push_back(onTile("park-zivica.png", {-10, float(-2 + 3 * i)}));
        return s;
    }

    static StreetBackground beach() {
        StreetBackground s;
        s.type = 2;
        s.facadeFactor = 1.0f;
        s.facade = "beach_wall.pvr";
        s.grass = "beach_sand.pvr";
        s.sideWalk = "bg_sidewalk.pvr";
        s.road = "bg_road.pvr";
        s.sideWalk2 = "beach_sidewalk.pvr";
        s.sheet = "beach_sprites.plist";
        s.verticesPerTexture = {24, 12, 12, 12};
        s.ownQuads = {Q{{-4.21875f, -28.90625f}, {24, 20}, {12, 10}},
                      Q{{-22.03125f, -34}, {10, 26}, {5, 13}},
                      Q{{-4.21875f, -4.21875f}, {4.21875f, 33.75f}, {2, 16}},
                      Q{{0, -4.21875f}, {25.25f, 4.21875f}, {12, 2}},
                      Q{{-8.90625f, -29}, {4.6875f, 60}, {1, -4}},
                      Q{{-4.21875f, -8.90625f}, {30, 4.6875f}, {1, 2}, true},
                      Q{{-21.40625f, 5}, {12.5f, 20}, {8, 12}},
                      Q{{-12.03125f, -35}, {3.125f, 40}, {2, 24}}};
        auto& d = s.decorations;
        d.push_back(building("beach-zgrada1.png", {1, 0}, -120, {-120, 70}));
        d.push_back(onTile("beach-drvo.png", {-2, -2}, 1.5f));
        d.push_back(onTile("beach-drvo.png", {-2.5f, -15.5f}, 1.5f));
        d.push_back(onTile("beach-drvo.png", {-10.5f, -10.5f}, 1.5f));
        d.push_back(onTile("beach-grm.png", {-2.5f, -10.5f}, 1.5f));
        for (float x : {2.0f, 5.0f, 8.0f}) d.push_back(onTile("beach-klupica.png", {x, -10}, 1.5f));
        d.push_back(onTile("beach-grm.png", {11, -10.5f}, 1.5f));
        alternate(d, "beach-drvo.png", "beach-grm.png", {{8, -2}, {13, -2}, {18, -2}, {23, -2}},
                  1.5f);
        alternate(d, "beach-drvo.png", "beach-grm.png", {{-2, 8}, {-2, 13}, {-2, 18}, {-2, 23}},
                  1.5f);
        return s;
    }

    static StreetBackground center() {
        StreetBackground s;
        s.type = 3;
        s.facadeFactor = 0.5f;
        s.facade = "center_wall.pvr";
        s.grass = "center_tile.pvr";
        s.sideWalk = "bg_sidewalk.pvr";
        s.road = "bg_road.pvr";
        s.sideWalk2 = "center_sidewalk.pvr";
        s.sheet = "center_sprites.plist";
        s.verticesPerTexture = {12, 12, 12, 12};
        s.ownQuads = cityQuads();
        auto& d = s.decorations;
        d.push_back(building("center-zgrada2.png", {1, 0}, -120, {358, 304}));
        d.push_back(building("center-zgrada2.png", {1, 0}, -120, {-20, 110}));
        d.push_back(building("center-zgrada1.png", {0, 0}, -120, {210, 15}));
        d.push_back(onTile("center-drvo.png", {-2, -2}));
        d.push_back(onTile("center-drvo.png", {-10, 7}));
        d.push_back(onTile("center-grm.png", {-10, 12}));
        d.push_back(onTile("center-drvo.png", {-10, 17}));
        alternate(d, "center-drvo.png", "center-grm.png", {{8, -2}, {13, -2}, {18, -2}, {23, -2}});
        alternate(d, "center-drvo.png", "center-grm.png", {{-2, 8}, {-2, 13}, {-2, 18}, {-2, 23}});
        return s;
    }
};

const StreetBackground* StreetBackground::forType(int type) {
    static const StreetBackground streets[] = {
        StreetBackgroundTables::uptown(), StreetBackgroundTables::park(),
        StreetBackgroundTables::beach(), StreetBackgroundTables::center()};
    if (type < 0 || type > 3) return nullptr;
    return &streets[type];
}

std::vector<StreetBackground::Quad> StreetBackground::quads(float W, float H) const {
    std::vector<Quad> all = {Quad{{0, H}, {W, H + 10}, {W, H + 10}},
                             Quad{{W, 0}, {H + 10, 2 * H + 10}, {H + 10, 2 * H + 10}}};
    all.insert(all.end(), ownQuads.begin(), ownQuads.end());
    return all;
}

}  // namespace boutique
