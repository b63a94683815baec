#pragma once

#include "truck/OrbitRig.h"

// The orbits around the truck and around its front: after every frame's other work the camera
// swings toward its angles about the anchor's heading, at a smoothed distance kept in a band, and
// shakes while asked to. A pinch moves it in and out; a double tap swings it back behind.
class VehicleOrbit : public OrbitRig {
public:
    float distSpeed = 10;          // not used by the movement
    float distMinLimit = 5;        // the band, replaced every pose step
    float distMaxLimit = 50;
    float distDamping = 4;         // distance smoothing rate
    float shake = 0;               // remaining shake, s
    bool trailer_attached = false; // a trailer is coupled

    void OnFrame() override;
    void OnLateFrame() override;

protected:
    // Keeps the yaw offset where this orbit allows it, after the pitch has been limited: all the
    // way round, wrapped into 0..360, unless the orbit says otherwise.
    virtual void LimitYaw();

private:
    // The distance band: farther out while a coupled trailer sits between the camera and the cab.
    void ClampDistanceToBand();

    float shakeAmount = 0.2f; // shake radius, m
    float decreaseFactor = 1; // shake decay per second
};
