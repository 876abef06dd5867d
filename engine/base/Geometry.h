// Points, sizes, rectangles and 2D affine transforms in design units.
#pragma once

// standard library
#include <cmath>

namespace kiln {

// Serves both as a position and as an offset between two positions.
struct Point {
    float x = 0, y = 0;

    constexpr Point() = default;
    constexpr Point(float px, float py) : x(px), y(py) {}

    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(float s) const { return {x * s, y * s}; }
    // There is no check for zero: dividing by it gives infinities or NaN.
    constexpr Point operator/(float s) const { return {x / s, y / s}; }
    constexpr Point operator-() const { return {-x, -y}; }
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
    // Compares exactly, so points that differ only by float rounding are unequal.
    constexpr bool operator==(const Point&) const = default;

    // hypot avoids the overflow that squaring large coordinates could cause.
    float length() const { return std::hypot(x, y); }
    float distanceTo(Point o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0, height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size&) const = default;
};

// Width and height are expected to be non-negative. With a negative width maxX() lies below
// minX(), and contains() is false for every point.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}

    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width / 2; }
    constexpr float midY() const { return origin.y + size.height / 2; }
    constexpr bool operator==(const Rect&) const = default;

    // Edges count as inside, so a touch on a border hits.
    constexpr bool contains(Point p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Rectangles that only share an edge intersect, in keeping with contains(): one spanning 0 to
    // 10 in x meets one spanning 10 to 20 if they also meet in y.
    constexpr bool intersects(const Rect& o) const {
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
    Rect unitedWith(const Rect& o) const;
};

// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct Affine {
    // The defaults form the identity, which identity() returns by way of an empty initialiser.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine identity() { return {}; }
    static Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

    // A quarter turn has a = 0, b = 1, c = -1, d = 0 and takes (1, 0) to (0, 1). The move by tx,
    // ty is added last.
    constexpr Point apply(Point p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    Rect applyToRect(const Rect& r) const;   // bounding box of the transformed rectangle
    Affine then(const Affine& outer) const;  // this transform followed by outer
    // Gives the identity when the determinant is exactly 0, so the result alone does not tell a
    // caller that there was no inverse.
    Affine inverted() const;
    constexpr bool operator==(const Affine&) const = default;
};

}  // namespace kiln
