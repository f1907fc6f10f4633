#pragma once
// Plain geometry of the scene graph: points, sizes, rectangles and 2D affine transforms,
// in points with the origin at the bottom left.

#include <string_view>

namespace boutique {

struct Point {
    float x = 0;
    float y = 0;

    constexpr Point() = default;
    constexpr Point(float px, float py) : x(px), y(py) {}

    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator-() const { return {-x, -y}; }
    constexpr Point operator*(float s) const { return {x * s, y * s}; }
    constexpr Point operator/(float s) const { return {x / s, y / s}; }
    Point& operator+=(Point o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Point& operator-=(Point o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Point&) const = default;

    float length() const;
    float distanceTo(Point o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}

    float minX() const;
    float maxX() const;
    float minY() const;
    float maxY() const;
    // The lower edges count as inside, the upper ones not (as the platform's rectangles).
    bool containsPoint(Point p) const;
    bool intersectsRect(const Rect& other) const;
    constexpr bool operator==(const Rect&) const = default;
};

// Readers of the texts sprite sheets and layout files use: "{x,y}", "{w,h}" and
// "{{x,y},{w,h}}". Malformed text gives zeros.
Point pointFromString(std::string_view text);
Size sizeFromString(std::string_view text);
Rect rectFromString(std::string_view text);

// x' = a*x + c*y + tx, y' = b*x + d*y + ty
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y);
    static AffineTransform scaling(float sx, float sy);

    AffineTransform translated(float x, float y) const;
    AffineTransform scaled(float sx, float sy) const;
    // Rotates by `radians` counter-clockwise (the node rotation is clockwise in degrees).
    AffineTransform rotated(float radians) const;
    // this applied first, then `other` (as CGAffineTransformConcat).
    AffineTransform concat(const AffineTransform& other) const;
    AffineTransform inverted() const;

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The axis-aligned box around the transformed rectangle.
    Rect apply(const Rect& r) const;
    bool operator==(const AffineTransform&) const = default;
};

}  // namespace boutique
