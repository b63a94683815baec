/*
 * Gives the math tests readable failure text and comparisons with a tolerance. GoogleTest finds
 * the PrintTo overloads by argument-dependent lookup, so they have to stay in the namespace of the
 * types they print. The comparisons return an AssertionResult, which lets EXPECT_TRUE show both
 * values and the tolerance instead of a bare false.
 */
#pragma once

// Tolerant comparisons and readable failure output for the math types.

#include "platform/math/Color.h"
#include "platform/math/Matrix4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

inline void PrintTo(Vector2 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(Vector3 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(Quaternion q, std::ostream* os)
{
    *os << "Quaternion(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ") euler ";
    // The angles are added because four quaternion components are hard to read as a turn.
    PrintTo(q.ToEuler(), os);
}
inline void PrintTo(Color c, std::ostream* os) { *os << "Color(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")"; }
inline void PrintTo(const Matrix4& m, std::ostream* os)
{
    for (int row = 0; row < 4; ++row)
        *os << "\n  [" << m(row, 0) << ", " << m(row, 1) << ", " << m(row, 2) << ", " << m(row, 3) << "]";
}

// Goes through GoogleTest's printer and so through the PrintTo overloads above, which keeps traces
// and failures in one format.
template <typename T>
std::string Show(const T& value)
{
    return ::testing::PrintToString(value);
}

// Bounds the length of the difference, not each component. A NaN distance compares false and so
// fails.
inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-5f)
{
    if (Vector3::Distance(actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Show(actual) << " is not within " << tolerance << " of " << Show(expected);
}

inline ::testing::AssertionResult Near(Vector2 actual, Vector2 expected, float tolerance = 1e-5f)
{
    if (Vector2::Distance(actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Show(actual) << " is not within " << tolerance << " of " << Show(expected);
}

// Same rotation, q and -q alike.
inline ::testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected, float toleranceDegrees = 1e-3f)
{
    if (Quaternion::Approximately(actual, expected, toleranceDegrees))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Show(actual) << " differs from " << Show(expected) << " by "
                                         << Quaternion::Angle(actual, expected) << " degrees";
}

inline ::testing::AssertionResult Near(const Matrix4& actual, const Matrix4& expected, float tolerance = 1e-5f)
{
    // Here the bound holds for each element by itself, so a large translation and a small rotation
    // entry share one absolute tolerance. Callers with far positions have to pass a wider one.
    for (int i = 0; i < 16; ++i)
        if (std::fabs(actual.m[i] - expected.m[i]) > tolerance)
            return ::testing::AssertionFailure() << Show(actual) << "\nis not within " << tolerance << " of"
                                                 << Show(expected);
    return ::testing::AssertionSuccess();
}

// Angles equal as directions on the circle (350 and -10 agree).
inline ::testing::AssertionResult SameAngle(float actual, float expected, float toleranceDegrees = 1e-3f)
{
    // DeltaAngle removes whole turns first: 359.9995 against 0 differs by 0.0005 and passes at the
    // default tolerance.
    if (std::fabs(Math::DeltaAngle(actual, expected)) <= toleranceDegrees)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not the angle " << expected;
}
