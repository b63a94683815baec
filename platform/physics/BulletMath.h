#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

// Debian's Bullet is single precision; a double-precision header set would link against it and
// then crash on the first step, so the mismatch must fail the build instead.
static_assert(sizeof(btScalar) == 4, "Bullet must be built with single-precision btScalar");

// Our quaternions follow the usual q v q* algebra, as Bullet's do, so values carry over as they are;
// only the reading of the axes (left-handed, y up) is ours.
inline btVector3 ToBullet(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBullet(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBullet(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBullet(Vector3 position, Quaternion rotation) { return btTransform(ToBullet(rotation), ToBullet(position)); }
