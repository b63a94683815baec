/*
 * Keeps plain pointers to what can be drawn and, each frame, turns them into one CameraView per
 * camera for the backend in force. Render takes the cameras by depth; BuildView culls, then
 * AddShadows picks the light, the cascades and their casters, and the view is stored before it is
 * drawn. AfterGui then draws the overlays, shows the screen and writes requested captures, so it
 * belongs after Render in a frame. EnsureBackend guards each of these paths and replaces the
 * backend when the screen's generation changes. Registered objects are not owned and must be
 * removed before they die.
 */
#include "platform/render/RenderWorld.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/Vector4.h"
#include "platform/render/Camera.h"
#include "platform/render/HeadlessRenderBackend.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/TextMesh.h"
#include "platform/screen/ScreenModule.h"

#if GAME_WINDOW
#include "platform/render/GlRenderBackend.h"
#endif

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Compares addresses and drops each match, so removing something that was not added does nothing.
template <class T> void RemoveFrom(std::vector<T*>& list, T& item) { std::erase(list, &item); }

// The six planes of a view volume in engine clip space (0 <= z <= w), inward normals.
std::array<Vector4, 6> FrustumPlanes(const Matrix4& viewProjection)
{
    // A clip-space point is inside when -w <= x <= w, which in rows reads r3 + r0 >= 0 and r3 - r0
    // >= 0, and likewise for y. Depth starts at 0 rather than -w, so the near plane is r2 alone.
    const Vector4 r0 = viewProjection.GetRow(0), r1 = viewProjection.GetRow(1);
    const Vector4 r2 = viewProjection.GetRow(2), r3 = viewProjection.GetRow(3);
    std::array<Vector4, 6> planes{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r2, r3 - r2};
    for (Vector4& plane : planes) {
        // Unit normals make the plane equation a distance in world units, which SphereInside needs
        // to compare it with a radius.
        const float length = std::sqrt(plane.x * plane.x + plane.y * plane.y + plane.z * plane.z);
        if (length > 0.0f) plane = plane / length;
    }
    return planes;
}

// Errs toward drawing: it rejects only a sphere wholly behind one plane, so one just outside a
// corner of the volume may still pass.
bool SphereInside(const std::array<Vector4, 6>& planes, Vector3 centre, float radius)
{
    for (const Vector4& plane : planes)
        if (plane.x * centre.x + plane.y * centre.y + plane.z * centre.z + plane.w < -radius) return false;
    return true;
}

}  // namespace

// The screen is made first so that it outlives the renderer: modules go in reverse order, and
// the GL objects must be deleted while the context still exists.
RenderWorld::RenderWorld() : screen_(Engine::Current().Module<ScreenModule>()) {}

RenderWorld::~RenderWorld() = default;

RenderWorld& RenderWorld::Current() { return Engine::Current().Module<RenderWorld>(); }

void RenderWorld::Add(Camera& camera) { cameras_.push_back(&camera); }
void RenderWorld::Remove(Camera& camera) { RemoveFrom(cameras_, camera); }
void RenderWorld::Add(Light& light) { lights_.push_back(&light); }
void RenderWorld::Remove(Light& light) { RemoveFrom(lights_, light); }
void RenderWorld::Add(MeshRenderer& renderer) { renderers_.push_back(&renderer); }
void RenderWorld::Remove(MeshRenderer& renderer) { RemoveFrom(renderers_, renderer); }
void RenderWorld::Add(ParticleEmitter& emitter) { emitters_.push_back(&emitter); }
void RenderWorld::Remove(ParticleEmitter& emitter) { RemoveFrom(emitters_, emitter); }
void RenderWorld::Add(TextMesh& text) { texts_.push_back(&text); }
void RenderWorld::Remove(TextMesh& text) { RemoveFrom(texts_, text); }

std::vector<Camera*> RenderWorld::CamerasInOrder() const
{
    std::vector<Camera*> ordered = cameras_;
    // The sort must be stable: cameras of equal depth then keep the order they were added in. It
    // works on a copy, leaving the registration order alone.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return ordered;
}

CameraView RenderWorld::BuildView(const Camera& camera) const
{
    CameraView view;
    view.camera = &camera;
    view.view = camera.ViewMatrix();
    view.projection = camera.ProjectionMatrix();
    view.position = camera.transform().Position();
    view.target = camera.targetTexture;
    const int fullWidth = view.target ? view.target->Width() : screen_.RenderWidth();
    const int fullHeight = view.target ? view.target->Height() : screen_.RenderHeight();
    // Adding 0.5 before the cast rounds to the nearest pixel: 0.25 of 1278 is 319.5 and becomes
    // 320.
    view.x = static_cast<int>(camera.viewport.x * fullWidth + 0.5f);
    view.y = static_cast<int>(camera.viewport.y * fullHeight + 0.5f);
    view.width = camera.PixelWidth();
    view.height = camera.PixelHeight();
    view.settings = settings;
    // Lights are handed over unculled, since one outside the view can still light what is in it.
    view.lights.assign(lights_.begin(), lights_.end());

    const Vector3 forward = camera.transform().Forward();
    const auto planes = FrustumPlanes(view.projection * view.view);
    for (const MeshRenderer* renderer : renderers_) {
        const int layer = renderer->Owner().layer;
        if (!camera.DrawsLayer(layer) || !renderer->SharedMesh()) continue;
        const Bounds bounds = renderer->WorldBounds();
        // The length of the extents is the radius of a sphere around the box, so the tests hold
        // however the box is turned: extents (2, 3, 6) give 7.
        const float radius = bounds.extents.Magnitude();
        // Distances count along the view, as the far clip does.
        const float nearestDepth = Vector3::Dot(bounds.center - view.position, forward) - radius;
        // Measured to the sphere's nearest point, so a large mesh stays until all of it is past
        // the layer's distance. Emitters and texts below are judged by their position alone and
        // skip the frustum test.
        if (nearestDepth > camera.CullDistanceFor(layer)) continue;
        if (!SphereInside(planes, bounds.center, radius)) continue;
        view.renderers.push_back(renderer);
    }
    for (const ParticleEmitter* emitter : emitters_) {
        const int layer = emitter->Owner().layer;
        if (!camera.DrawsLayer(layer) || emitter->Particles().empty()) continue;
        const float depth = Vector3::Dot(emitter->transform().Position() - view.position, forward);
        if (depth > camera.CullDistanceFor(layer)) continue;
        view.emitters.push_back(emitter);
    }
    for (const TextMesh* text : texts_) {
        const int layer = text->Owner().layer;
        if (!camera.DrawsLayer(layer) || text->text.empty()) continue;
        const float depth = Vector3::Dot(text->transform().Position() - view.position, forward);
        if (depth > camera.CullDistanceFor(layer)) continue;
        view.texts.push_back(text);
    }
    AddShadows(camera, view);
    return view;
}

void RenderWorld::AddShadows(const Camera& camera, CameraView& view) const
{
    // The level is a public field that may hold a number outside the table, so it is clamped
    // before indexing.
    const QualityLevel& level = quality.levels[static_cast<size_t>(std::clamp(quality.level, 0, QualitySettings::LevelCount - 1))];
    if (!level.shadows || level.shadowDistance <= 0) return;
    for (const Light* light : lights_) {
        // The first match in registration order wins; further directional lights with hard shadows
        // get no cascades.
        if (light->lightType == LightType::Directional && light->shadows == ShadowMode::Hard && light->intensity > 0) {
            view.shadowLight = light;
            break;
        }
    }
    if (!view.shadowLight) return;

    // With NearShadowReach 30 the threshold is 45: a reach of 100 gives cascades to 30 and 100, a
    // reach of 40 gives a single one. The near one must be pushed first to keep the nearest-first
    // order.
    const float reach = std::min(level.shadowDistance, camera.farClip);
    // A near cascade only pays when the far one reaches well beyond it.
    if (reach > NearShadowReach * 1.5f) view.shadowCascades.push_back(CascadeOver(camera, NearShadowReach));
    view.shadowCascades.push_back(CascadeOver(camera, reach));

    // Casters anywhere up the light's beam that could shade a cascade's sphere.
    const Vector3 towardLight = -view.shadowLight->transform().Forward();
    // Goes through the full list rather than view.renderers, because a mesh outside the picture
    // can still throw its shadow into it.
    for (const MeshRenderer* renderer : renderers_) {
        if (!renderer->castShadows || !camera.DrawsLayer(renderer->Owner().layer) || !renderer->SharedMesh()) continue;
        const Bounds bounds = renderer->WorldBounds();
        const float radius = bounds.extents.Magnitude();
        for (ShadowCascade& cascade : view.shadowCascades) {
            const Vector3 offset = bounds.center - cascade.centre;
            // Splits the offset into a part along the beam and a part across it. Across, the two
            // spheres must overlap; along, only casters wholly beyond the cascade on the side away
            // from the light are dropped, with no limit toward the light.
            const float along = Vector3::Dot(offset, towardLight);
            const float across = (offset - towardLight * along).Magnitude();
            if (across <= cascade.radius + radius && along >= -(cascade.radius + radius)) cascade.casters.push_back(renderer);
        }
    }
}

ShadowCascade RenderWorld::CascadeOver(const Camera& camera, float reach)
{
    // The smallest sphere around the slice of the view from the near clip out to reach: on the
    // view's axis, at the far end when that holds the near corners too.
    const float nearPlane = std::min(camera.nearClip, reach);
    const Vector3 forward = camera.transform().Forward();
    ShadowCascade cascade;
    if (camera.orthographic) {
        const float halfDiagonal = camera.orthographicSize * std::sqrt(1.0f + camera.Aspect() * camera.Aspect());
        const float halfLength = (reach - nearPlane) * 0.5f;
        cascade.centre = camera.transform().Position() + forward * (nearPlane + halfLength);
        cascade.radius = std::sqrt(halfLength * halfLength + halfDiagonal * halfDiagonal);
        return cascade;
    }
    // Half the diagonal of the view per metre of depth, so multiplying by a depth gives the
    // distance from the axis to a corner there.
    const float spread = std::tan(camera.fieldOfView * 0.5f * Math::Deg2Rad) * std::sqrt(1.0f + camera.Aspect() * camera.Aspect());
    const float farCorner = reach * spread;
    const float nearCorner = nearPlane * spread;
    float centreDepth = reach;
    // When the near corners would fall outside a sphere centred at the far end, the centre moves
    // to the depth equally far from near and far corners. With near 0, reach 30 and spread 0.5 the
    // far corner is 15 off the axis, the centre depth is 1125 / 60 = 18.75 and the radius is also
    // 18.75. If near equals reach the test is false, so the division by their difference is not
    // reached.
    if ((reach - nearPlane) * (reach - nearPlane) + nearCorner * nearCorner > farCorner * farCorner)
        centreDepth = (reach * reach + farCorner * farCorner - nearPlane * nearPlane - nearCorner * nearCorner) / (2.0f * (reach - nearPlane));
    cascade.centre = camera.transform().Position() + forward * centreDepth;
    cascade.radius = std::sqrt((reach - centreDepth) * (reach - centreDepth) + farCorner * farCorner);
    return cascade;
}

void RenderWorld::EnsureBackend()
{
    // A backend belongs to one generation of the screen's backend; once that number moves on, it
    // is dropped and made anew.
    if (backend_ && backendForScreen_ == screen_.BackendGeneration()) return;
    backend_.reset();
    drawsWithGl_ = false;
#if GAME_WINDOW
    if (screen_.Backend().HasGlContext()) {
        backend_ = MakeGlRenderBackend();
        drawsWithGl_ = backend_ != nullptr;
    }
#endif
    // Also catches a GL backend that could not be made, so backend_ is set whenever this returns.
    if (!backend_) backend_ = std::make_unique<HeadlessRenderBackend>();
    backendForScreen_ = screen_.BackendGeneration();
}

RenderBackend& RenderWorld::Backend()
{
    EnsureBackend();
    return *backend_;
}

void RenderWorld::Render()
{
    EnsureBackend();
    backend_->BeginFrame(screen_.RenderWidth(), screen_.RenderHeight(), screen_.WindowWidth(), screen_.WindowHeight());
    lastViews_.clear();
    for (const Camera* camera : CamerasInOrder()) {
        // Stored first and drawn from the stored copy; the reference from back() is used at once
        // because the next push_back may move the views.
        lastViews_.push_back(BuildView(*camera));
        backend_->DrawCamera(lastViews_.back());
    }
}

void RenderWorld::AfterGui()
{
    EnsureBackend();
    // Overlays go before ShowInWindow so that they are part of the picture shown, and before the
    // captures so that the files contain them.
    for (const auto& [layer, overlay] : overlays_) overlay->DrawOverlay(*backend_);
    backend_->ShowInWindow();
    WriteCaptures();
}

void RenderWorld::ReadScreen(int x, int y, int width, int height, Texture& into, int destinationX, int destinationY)
{
    Backend().ReadScreen(x, y, width, height, into, destinationX, destinationY);
    into.Apply();
}

void RenderWorld::WriteCaptures()
{
    // Leaves before the read-back, so a frame with no capture requested does not pay for it.
    if (pendingCaptures_.empty()) return;
    auto frame = Texture::Create(screen_.RenderWidth(), screen_.RenderHeight(), TextureFormat::RGB24);
    ReadScreen(0, 0, frame->Width(), frame->Height(), *frame, 0, 0);
    const std::vector<uint8_t> png = frame->EncodeToPng();
    for (const std::string& path : pendingCaptures_) {
        // The frame is encoded once for all paths. A failed write is logged and the others go on;
        // the list is cleared either way, so nothing is retried next frame.
        if (!ImageCodec::WriteFile(path, png)) Log::Error("screen capture: cannot write '", path, "'");
    }
    pendingCaptures_.clear();
}

void RenderWorld::AddOverlay(OverlayPass& pass, int layer)
{
    // Finds the first entry of a higher layer and inserts before it: with layers 0 and 10 present,
    // another 0 lands between them, after its equal.
    auto after = std::upper_bound(overlays_.begin(), overlays_.end(), layer,
                                  [](int wanted, const auto& entry) { return wanted < entry.first; });
    overlays_.insert(after, {layer, &pass});
}
