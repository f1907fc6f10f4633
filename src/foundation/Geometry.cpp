/*
 * Implements the geometry value types: rectangle edges that tolerate negative sizes, a lenient
 * reader that pulls numbers out of brace-and-comma text, and affine transforms following x' = a*x
 * + c*y + tx. translated, scaled and rotated apply their new step before the existing transform.
 * concat applies this one first and its argument second.
 */
#include "foundation/Geometry.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace boutique {

float Point::length() const {
    return std::sqrt(x * x + y * y);
}

float Rect::minX() const {
    // A negative size flips the edges: an origin x of 10 with width -4 gives minX 6 and maxX 10.
    return std::min(origin.x, origin.x + size.width);
}
float Rect::maxX() const {
    return std::max(origin.x, origin.x + size.width);
}
float Rect::minY() const {
    return std::min(origin.y, origin.y + size.height);
}
float Rect::maxY() const {
    return std::max(origin.y, origin.y + size.height);
}

bool Rect::containsPoint(Point p) const {
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::intersectsRect(const Rect& o) const {
    // The comparisons are strict, so rectangles that only share an edge count as intersecting,
    // unlike the half-open containsPoint.
    return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
}

namespace {

// All numbers in the text in order, ignoring braces, commas and spaces.
std::vector<float> numbersIn(std::string_view text) {
    std::vector<float> out;
    std::size_t i = 0;
    while (i < text.size()) {
        char ch = text[i];
        // A number starts at a digit, sign or dot; a sign inside a number is accepted only right
        // after an exponent letter, so "1-2" reads as 1 and -2.
        bool starts = (ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == '.';
        if (!starts) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < text.size()) {
            char cj = text[j];
            bool part = (cj >= '0' && cj <= '9') || cj == '.' || cj == 'e' || cj == 'E' ||
                        ((cj == '-' || cj == '+') && (text[j - 1] == 'e' || text[j - 1] == 'E'));
            if (!part) break;
            ++j;
        }
        std::string piece(text.substr(i, j - i));
        char* end = nullptr;
        float v = std::strtof(piece.c_str(), &end);
        // A piece strtof cannot read, such as a lone "-", still takes a slot as 0: "{-,3}" gives 0
        // and 3.
        out.push_back(end == piece.c_str() ? 0.0f : v);
        i = j;
    }
    return out;
}

}  // namespace

Point pointFromString(std::string_view text) {
    auto n = numbersIn(text);
    // Fewer than two numbers yields the zero point; numbers past the second are ignored.
    if (n.size() < 2) return {};
    return {n[0], n[1]};
}

Size sizeFromString(std::string_view text) {
    auto n = numbersIn(text);
    if (n.size() < 2) return {};
    return {n[0], n[1]};
}

Rect rectFromString(std::string_view text) {
    auto n = numbersIn(text);
    if (n.size() < 4) return {};
    // "{{1,2},{3,4}}" yields origin (1,2) and size (3,4).
    return {n[0], n[1], n[2], n[3]};
}

AffineTransform AffineTransform::translation(float x, float y) {
    return {1, 0, 0, 1, x, y};
}

AffineTransform AffineTransform::scaling(float sx, float sy) {
    return {sx, 0, 0, sy, 0, 0};
}

AffineTransform AffineTransform::translated(float x, float y) const {
    // The translation is applied to the point first and this transform after: the result maps p to
    // this applied to p + (x,y).
    return {a, b, c, d, tx + a * x + c * y, ty + b * x + d * y};
}

AffineTransform AffineTransform::scaled(float sx, float sy) const {
    return {a * sx, b * sx, c * sy, d * sy, tx, ty};
}

AffineTransform AffineTransform::rotated(float radians) const {
    float s = std::sin(radians);
    float co = std::cos(radians);
    // Rotating the identity by pi/2 gives a=0, b=1, c=-1, d=0, which maps (1,0) to (0,1).
    return {a * co + c * s, b * co + d * s, c * co - a * s, d * co - b * s, tx, ty};
}

AffineTransform AffineTransform::concat(const AffineTransform& t2) const {
    // This is a matrix product: this transform's translation passes through t2's linear part, and
    // then t2's translation is added.
    return {a * t2.a + b * t2.c, a * t2.b + b * t2.d,           c * t2.a + d * t2.c,
            c * t2.b + d * t2.d, tx * t2.a + ty * t2.c + t2.tx, tx * t2.b + ty * t2.d + t2.ty};
}

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    // A singular transform, such as a scaling by 0, comes back unchanged instead of dividing by
    // zero.
    if (det == 0) return *this;
    float inv = 1.0f / det;
    // translation(3,4) inverts to tx = inv * (0*4 - 1*3) = -3 and ty = -4.
    return {inv * d, -inv * b, -inv * c, inv * a, inv * (c * ty - d * tx), inv * (b * tx - a * ty)};
}

Rect AffineTransform::apply(const Rect& r) const {
    // All four corners are mapped because a rotation can put any of them at an extreme.
    Point p1 = apply(Point{r.minX(), r.minY()});
    Point p2 = apply(Point{r.maxX(), r.minY()});
    Point p3 = apply(Point{r.minX(), r.maxY()});
    Point p4 = apply(Point{r.maxX(), r.maxY()});
    float minX = std::min({p1.x, p2.x, p3.x, p4.x});
    float maxX = std::max({p1.x, p2.x, p3.x, p4.x});
    float minY = std::min({p1.y, p2.y, p3.y, p4.y});
    float maxY = std::max({p1.y, p2.y, p3.y, p4.y});
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace boutique
