#pragma once

// A part of the platform (physics, rendering, input, audio, scene loading) that joins the frame
// loop. The engine calls these in the frame order; a module overrides what it needs.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void BeginFrame() {}               // before physics: read input, poll the network
    virtual void PhysicsStep(float /*dt*/) {}  // after the components' physics step
    virtual void AfterTasks() {}               // finish background loads
    virtual void LateFrame() {}                // after the components' late frame
    virtual void Render() {}                   // draw, before the components' GUI pass
    virtual void AfterGui() {}                 // present
    virtual void EndFrame() {}                 // after destroys
};
