#pragma once

#include <cmath>

// Plane geometry of the world frame: x east, z north, y up; yaw in degrees, 0 facing north,
// positive turning right (toward east).
struct Vec2 {
    double x = 0;
    double z = 0;

    Vec2 operator+(Vec2 o) const { return {x + o.x, z + o.z}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, z - o.z}; }
    Vec2 operator*(double s) const { return {x * s, z * s}; }
    double Length() const { return std::hypot(x, z); }
    Vec2 Normalized() const
    {
        double length = Length();
        return length > 0 ? Vec2{x / length, z / length} : Vec2{0, 1};
    }
    // The side a driver facing this way has on his right.
    Vec2 Right() const { return {z, -x}; }
    double Yaw() const
    {
        double degrees = std::atan2(x, z) * 180.0 / 3.14159265358979323846;
        return degrees < 0 ? degrees + 360.0 : degrees;
    }
    static Vec2 FromYaw(double degrees)
    {
        double radians = degrees * 3.14159265358979323846 / 180.0;
        return {std::sin(radians), std::cos(radians)};
    }
};

struct Vec3 {
    double x = 0;
    double y = 0;
    double z = 0;

    static Vec3 On(Vec2 p, double height = 0) { return {p.x, height, p.z}; }
};

struct Rgb {
    double r = 1;
    double g = 1;
    double b = 1;
};
