/*
 * Checks the layout, composition, inversion, decomposition and camera matrices of Matrix4. A
 * shared list of poses runs through the transform, inverse and decompose tests, so a new pose must
 * suit all three, with no scale of zero. Expected results are built by another route, such as
 * quaternion arithmetic or the frustum's geometry, so that an error in the matrix code does not
 * cancel itself. Tolerances grow with position and shrinking scale where float error does.
 */
#include "platform/math/Matrix4.h"

#include "MathTestSupport.h"

namespace {

struct Pose {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

// The poses mix a far position, pitch close to the pole, a tiny scale and a mirrored axis, each of
// which strains a different step of the matrix code.
const Pose poses[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {30, 45, 60}, {1, 1, 1}},
    {{-50, 0.5f, 1200}, {10, 200, -35}, {2, 3, 0.5f}},
    {{4, -4, 4}, {89, 10, 0}, {0.01f, 0.01f, 0.01f}},
    {{0, 7, 0}, {-20, 300, 90}, {-1, 2, 2}},  // mirrored
};

TEST(Matrix4Layout, ColumnMajorWithTranslationInTheLastColumn)
{
    const Matrix4 t = Matrix4::Translate({1, 2, 3});
    // An element sits at column * 4 + row, so the translation in column 3 fills 12 to 14, and t(0,
    // 3) is m[12].
    EXPECT_EQ(t.m[12], 1);
    EXPECT_EQ(t.m[13], 2);
    EXPECT_EQ(t.m[14], 3);
    EXPECT_EQ(t(0, 3), 1);
    EXPECT_EQ(Matrix4(), Matrix4::Identity());
    EXPECT_EQ(t.Transposed()(3, 0), 1);
    EXPECT_EQ(t.Transposed().Transposed(), t);
}

TEST(Matrix4Transform, TRSScalesThenRotatesThenTranslates)
{
    const Vector3 v{1, -2, 0.5f};
    for (const Pose& p : poses) {
        SCOPED_TRACE(Show(p.position) + Show(p.euler) + Show(p.scale));
        const Quaternion q = Quaternion::FromEuler(p.euler);
        const Matrix4 m = Matrix4::TRS(p.position, q, p.scale);
        const Vector3 expected = p.position + q * Vector3::Scale(p.scale, v);
        // About 0.0012 for the pose near z = 1200, where a float cannot hold much finer steps
        // after the sums.
        const float tolerance = 1e-6f * (1 + p.position.Magnitude());
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(v), expected, tolerance));
        EXPECT_TRUE(Near(m.MultiplyPoint(v), expected, tolerance));
        // A direction ignores the translation, so the expected value leaves the position out and a
        // fixed tolerance is enough.
        EXPECT_TRUE(Near(m.MultiplyVector(v), q * Vector3::Scale(p.scale, v), 1e-5f));
        EXPECT_TRUE(Near(m, Matrix4::Translate(p.position) * Matrix4::Rotate(q) * Matrix4::Scale(p.scale), 1e-5f));
    }
}

TEST(Matrix4Transform, ProductComposesRightOperandFirst)
{
    const Matrix4 a = Matrix4::TRS({1, 2, 3}, Quaternion::FromEuler(10, 20, 30), {2, 2, 2});
    const Matrix4 b = Matrix4::TRS({-4, 0, 1}, Quaternion::FromEuler(-60, 5, 0), {1, 3, 1});
    const Vector3 v{0.5f, 1, -1};
    // The translation, turn and uneven scale in b make the order matter, so a reversed product
    // would give another point.
    EXPECT_TRUE(Near((a * b).MultiplyPoint3x4(v), a.MultiplyPoint3x4(b.MultiplyPoint3x4(v)), 1e-5f));
    const Vector4 h = a * Vector4{v, 1};
    EXPECT_TRUE(Near(h.XYZ(), a.MultiplyPoint3x4(v), 1e-5f));
    // An affine matrix leaves w at 1, so no divide is needed to read the point.
    EXPECT_EQ(h.w, 1);
}

TEST(Matrix4Inverse, UndoesEveryPose)
{
    const Vector3 v{3, -1, 2};
    for (const Pose& p : poses) {
        SCOPED_TRACE(Show(p.position) + Show(p.euler) + Show(p.scale));
        const Matrix4 m = Matrix4::TRS(p.position, Quaternion::FromEuler(p.euler), p.scale);
        const Matrix4 inverse = m.Inverse();
        // Float error grows with the distance from the origin and with the inverse's scale.
        const float smallestScale = Math::Min(Math::Abs(p.scale.x), Math::Min(Math::Abs(p.scale.y), Math::Abs(p.scale.z)));
        // For scale 0.01 the position's length is about 6.9, which gives 1e-6 * 7.9 / 0.01, or
        // roughly 0.0008. A fixed 1e-5 would be too strict there.
        const float tolerance = 1e-5f + 1e-6f * (1 + p.position.Magnitude()) / smallestScale;
        EXPECT_TRUE(Near(inverse * m, Matrix4::Identity(), tolerance));
        EXPECT_TRUE(Near(inverse.MultiplyPoint(m.MultiplyPoint(v)), v, tolerance));
    }
}

TEST(Matrix4Inverse, HandlesProjectionsAndSingularMatrices)
{
    const Matrix4 projection = Matrix4::Perspective(60, 16.0f / 9, 0.3f, 1000);
    // A perspective matrix does not end in the row 0, 0, 0, 1, so a shortcut inverse for affine
    // matrices would fail here.
    EXPECT_TRUE(Near(projection.Inverse() * projection, Matrix4::Identity(), 1e-4f));
    // Unprojecting a clip-space point gets the view-space point back.
    const Vector3 viewPoint{2, -1, 25};
    EXPECT_TRUE(Near(projection.Inverse().MultiplyPoint(projection.MultiplyPoint(viewPoint)), viewPoint, 1e-3f));

    const Matrix4 flat = Matrix4::Scale({1, 0, 1});
    EXPECT_EQ(flat.Determinant(), 0);
    // A matrix that flattens y cannot be undone. The answer is the zero matrix, which callers can
    // test for, instead of infinities from dividing by a zero determinant.
    EXPECT_EQ(flat.Inverse(), Matrix4::Zero());
    // Rotation and translation leave volume alone, so only 2 * 3 * 4 remains.
    EXPECT_NEAR(Matrix4::TRS({5, 5, 5}, Quaternion::FromEuler(1, 2, 3), {2, 3, 4}).Determinant(), 24, 1e-4f);
}

TEST(Matrix4Decompose, PositionRotationAndScaleRebuildTheMatrix)
{
    for (const Pose& p : poses) {
        SCOPED_TRACE(Show(p.position) + Show(p.euler) + Show(p.scale));
        const Matrix4 m = Matrix4::TRS(p.position, Quaternion::FromEuler(p.euler), p.scale);
        EXPECT_EQ(m.GetPosition(), p.position);
        const Vector3 scale = m.GetScale();
        EXPECT_TRUE(Near(Matrix4::TRS(m.GetPosition(), m.GetRotation(), scale), m, 1e-4f));
        // A mirrored matrix has no single decomposition: flipping x equals flipping y and then
        // turning 180 degrees about z. For that pose only the rebuilt matrix above can be
        // compared.
        if (p.scale.x > 0) {
            EXPECT_TRUE(Near(scale, p.scale, 1e-5f));
            EXPECT_TRUE(SameRotation(m.GetRotation(), Quaternion::FromEuler(p.euler), 1e-2f));
        }
    }
}

TEST(Matrix4Projection, PerspectiveMapsNearToZeroAndFarToOne)
{
    struct Case {
        float fov, aspect, nearPlane, farPlane;
    };
    const Case cases[] = {{60, 16.0f / 9, 0.3f, 1000}, {90, 1, 1, 10}, {35, 0.5f, 0.01f, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fov " << c.fov << " aspect " << c.aspect << " " << c.nearPlane << ".."
                                        << c.farPlane);
        const Matrix4 p = Matrix4::Perspective(c.fov, c.aspect, c.nearPlane, c.farPlane);
        // Half the height seen at depth 1. With fov 90 and aspect 1 it is 1, so the corner at
        // depth 10 is (10, 10, 10) and must land on (1, 1, 1).
        const float halfHeight = std::tan(c.fov * 0.5f * Math::Deg2Rad);
        const float halfWidth = halfHeight * c.aspect;
        for (float depth : {c.nearPlane, c.farPlane}) {
            const float expectedZ = depth == c.nearPlane ? 0.0f : 1.0f;
            // The top-right corner of the frustum at that depth, and the centre.
            EXPECT_TRUE(Near(p.MultiplyPoint({halfWidth * depth, halfHeight * depth, depth}), {1, 1, expectedZ}, 1e-4f));
            EXPECT_TRUE(Near(p.MultiplyPoint({-halfWidth * depth, 0, depth}), {-1, 0, expectedZ}, 1e-4f));
        }
        // Clip w is the view depth, so points in front (+z) have positive w.
        EXPECT_FLOAT_EQ((p * Vector4{0, 0, 5, 1}).w, 5);
        // Depth grows monotonically between the planes.
        const float middle = p.MultiplyPoint({0, 0, (c.nearPlane + c.farPlane) * 0.5f}).z;
        // Depth is not linear: with planes at 1 and 10 the middle, 5.5, already maps to about
        // 0.91, and for 0.3 to 1000 it comes very close to 1.
        EXPECT_GT(middle, 0);
        EXPECT_LT(middle, 1);
    }
}

TEST(Matrix4Projection, OrthoMapsTheBoxToTheClipCube)
{
    const Matrix4 o = Matrix4::Ortho(-4, 6, -1, 3, 0.5f, 100);
    EXPECT_TRUE(Near(o.MultiplyPoint({-4, -1, 0.5f}), {-1, -1, 0}, 1e-5f));
    EXPECT_TRUE(Near(o.MultiplyPoint({6, 3, 100}), {1, 1, 1}, 1e-5f));
    // Without a perspective divide depth is linear, so the middle, (0.5 + 100) / 2 = 50.25, maps
    // to exactly half.
    EXPECT_TRUE(Near(o.MultiplyPoint({1, 1, 50.25f}), {0, 0, 0.5f}, 1e-5f));
}

TEST(Matrix4View, LookAtPutsTheTargetOnThePositiveZAxis)
{
    struct Case {
        Vector3 eye, target, worldPoint, viewPoint;
    };
    const Case cases[] = {
        {{0, 0, -10}, {0, 0, 0}, {1, 0, 0}, {1, 0, 10}},   // camera looking forward: world right is view right
        {{10, 0, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 10}},    // looking along -x: world forward is on the right
        {{0, 0, 0}, {0, 0, 5}, {0, 2, 3}, {0, 2, 3}},      // at the origin facing forward: view equals world
        {{0, 10, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 10}},    // straight down: the top of the view is forward
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.eye) + " -> " + Show(c.target));
        const Matrix4 view = Matrix4::LookAt(c.eye, c.target);
        EXPECT_TRUE(Near(view.MultiplyPoint3x4(c.eye), Vector3::zero, 1e-5f));
        // The view keeps world units, so the target's z is its real distance from the eye.
        EXPECT_TRUE(Near(view.MultiplyPoint3x4(c.target), {0, 0, Vector3::Distance(c.eye, c.target)}, 1e-4f));
        EXPECT_TRUE(Near(view.MultiplyPoint3x4(c.worldPoint), c.viewPoint, 1e-3f));
        // The view is the inverse of the camera's own pose.
        const Matrix4 pose = Matrix4::TRS(c.eye, Quaternion::LookRotation(c.target - c.eye), Vector3::one);
        // When looking straight down, up is parallel to the view direction, so this also holds
        // LookAt and LookRotation to the same choice of a substitute up.
        EXPECT_TRUE(Near(view * pose, Matrix4::Identity(), 1e-5f));
    }
}

}  // namespace
