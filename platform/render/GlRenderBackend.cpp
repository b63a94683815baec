/*
 * Draws camera views and screen quads with OpenGL and passes the finished frame to the window.
 * Create builds the programs and buffers once; a frame then runs from BeginFrame through
 * DrawCamera for each view and DrawScreenQuads to ShowInWindow. Within a view come shadows, clear
 * or sky, meshes, and last the blended particles and texts. The parts share OpenGL's global state:
 * the mesh program, depth writes and texture unit 0 are put back by whoever changes them, and the
 * frame counter stamps what the mesh and texture caches use.
 */
#include "platform/render/GlRenderBackend.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/TextMesh.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Engine clip depth runs 0..w; OpenGL's runs -w..w. This is the one place that converts.
Matrix4 ToGlClip(const Matrix4& projection)
{
    // Only the depth row changes, to z' = 2z - w. With w = 10, depth 0 becomes -10, 5 becomes 0
    // and 10 stays 10. The remaining rows count on a new Matrix4 being the identity.
    Matrix4 depthRemap;
    depthRemap(2, 2) = 2.0f;
    depthRemap(2, 3) = -1.0f;
    return depthRemap * projection;
}

Vector3 Scaled(Color color, float intensity) { return {color.r * intensity, color.g * intensity, color.b * intensity}; }

// The fields are uploaded as raw floats, so their order and the absence of padding must match the
// offsets in DescribeVertex: position, texture coordinate, colour.
struct QuadVertex {
    float x, y, u, v, r, g, b, a;
};

// As QuadVertex, but with a position in the world, so it is described with a position size of 3.
struct BillboardVertex {
    float x, y, z, u, v, r, g, b, a;
};

// Position, texture coordinate and colour attributes of an interleaved vertex.
void DescribeVertex(GLint positionSize, GLsizei stride)
{
    // The calls record into the bound vertex array and refer to the buffer bound to
    // GL_ARRAY_BUFFER, so both must be bound beforehand. For a position size of 3 the texture
    // coordinate starts at byte 12 and the colour at byte 20 of a 36 byte vertex; for 2 they start
    // at 8 and 16 of 32.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, positionSize, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(positionSize * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>((positionSize + 2) * sizeof(float)));
}

}  // namespace

std::unique_ptr<RenderBackend> MakeGlRenderBackend() { return GlRenderBackend::Create(); }

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create()
{
    auto backend = std::make_unique<GlRenderBackend>();
    // On failure the half-built backend is destroyed here, and its handles delete whatever had
    // been created.
    if (!backend->Build()) return nullptr;
    return backend;
}

bool GlRenderBackend::Build()
{
    skyProgram_ = BuildGlProgram(GlShaders::SkyVertex, GlShaders::SkyFragment, "sky");
    meshProgram_ = BuildGlProgram(GlShaders::MeshVertex, GlShaders::MeshFragment, "mesh");
    quadProgram_ = BuildGlProgram(GlShaders::QuadVertex, GlShaders::QuadFragment, "screen quad");
    billboardProgram_ = BuildGlProgram(GlShaders::BillboardVertex, GlShaders::BillboardFragment, "billboard");
    // The test comes after the four builds, so one start logs the errors of each broken program
    // instead of stopping at the first.
    if (!skyProgram_ || !meshProgram_ || !quadProgram_ || !billboardProgram_) return false;
    const auto skyAt = [this](const char* name) { return glGetUniformLocation(skyProgram_.Get(), name); };
    // The locations are filled in by position, so the order of the names must match the order of
    // the struct's members.
    sky_ = {skyAt("uCorners"), skyAt("uHorizon"), skyAt("uZenith"), skyAt("uSunDirection"), skyAt("uSunGlow")};
    // The sky quad's corners come from the vertex index; core profiles still want an array bound.
    skyArray_ = MakeGlVertexArray();
    const GLuint program = meshProgram_.Get();
    const auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
    // This list is also positional: a uniform added here must sit at the same place as its member.
    // OpenGL gives -1 for a name the linked program does not use, and setting a uniform at -1 does
    // nothing.
    mesh_ = {at("uModel"), at("uViewProjection"), at("uUvTransform"), at("uColor"), at("uEmission"),
             at("uMainTexture"), at("uAmbient"), at("uCameraPosition"), at("uDirectionalCount"),
             at("uDirectionalDirection"), at("uDirectionalColor"), at("uPointCount"), at("uPointPosition"),
             at("uPointColor"), at("uPointRange"), at("uFogMode"), at("uFogColor"), at("uFogParameters"),
             at("uUnlit"), at("uShadowCascades"), at("uWorldToShadow"), at("uShadowTexelMetres"),
             at("uShadowDepthBias"), at("uShadowMap"), at("uShadowAtlas")};
    // A failure here does not fail the build; DrawCamera then passes zero cascades and the scene
    // is drawn without shadows.
    shadowsAvailable_ = shadows_.Build();
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // These are the names Mesa's software rasterizers report. The result only decides the
    // antialiasing in AntialiasingSamples.
    softwareRenderer_ = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
                        renderer.find("swrast") != std::string::npos;
    quadScreenSize_ = glGetUniformLocation(quadProgram_.Get(), "uScreenSize");
    quadTexture_ = glGetUniformLocation(quadProgram_.Get(), "uTexture");

    quadArray_ = MakeGlVertexArray();
    quadBuffer_ = MakeGlBuffer();
    glBindVertexArray(quadArray_.Get());
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_.Get());
    DescribeVertex(2, sizeof(QuadVertex));

    billboardViewProjection_ = glGetUniformLocation(billboardProgram_.Get(), "uViewProjection");
    billboardTexture_ = glGetUniformLocation(billboardProgram_.Get(), "uTexture");
    billboardArray_ = MakeGlVertexArray();
    billboardBuffer_ = MakeGlBuffer();
    glBindVertexArray(billboardArray_.Get());
    glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer_.Get());
    DescribeVertex(3, sizeof(BillboardVertex));
    glBindVertexArray(0);
    return true;
}

void GlRenderBackend::BeginFrame(int screenWidth, int screenHeight, int windowWidth, int windowHeight)
{
    // A minimised window can report a size of 0; at least one pixel keeps the framebuffer sizes
    // and later divisions valid.
    screenWidth_ = std::max(screenWidth, 1);
    screenHeight_ = std::max(screenHeight, 1);
    windowWidth_ = std::max(windowWidth, 1);
    windowHeight_ = std::max(windowHeight, 1);
    ++frame_;
    // Pruning is a sweep over the caches, so it runs only now and then. A mesh copy must have gone
    // unused for more than 300 frames at a sweep, so it leaves between 301 and 900 frames after
    // its last draw.
    if (frame_ % 600 == 0) {
        meshes_.Prune(frame_);
        textures_.Prune(frame_);
    }
    screen_.Prepare(screenWidth_, screenHeight_, windowWidth_, windowHeight_, AntialiasingSamples());
    // Nothing drawn yet this frame: start from black, as a screen with no camera shows.
    glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
    glViewport(0, 0, screenWidth_, screenHeight_);
    // glClear obeys the scissor box, so a box left on would keep old pixels outside it. It obeys
    // the depth mask too, which is why the drawing methods turn depth writes back on when they
    // finish.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

int GlRenderBackend::AntialiasingSamples() const
{
    const QualityState& quality = RenderWorld::Current().quality;
    // The condition covers both tests: a software renderer gets 0 samples unless the quality
    // settings ask for antialiasing there, and other renderers get the configured count.
    return softwareRenderer_ && !quality.antialiasOnSoftwareRenderer ? 0 : quality.antialiasingSamples;
}

void GlRenderBackend::BindTarget(const CameraView& view)
{
    if (view.target) textures_.BindAsTarget(*view.target, frame_);
    else glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
    glViewport(view.x, view.y, view.width, view.height);
    // The viewport does not limit glClear, so the scissor box is needed to keep one camera's clear
    // out of the rest of the target.
    glScissor(view.x, view.y, view.width, view.height);
    glEnable(GL_SCISSOR_TEST);
}

void GlRenderBackend::Clear(const CameraView& view)
{
    const Camera& camera = *view.camera;
    if (camera.clearFlags == CameraClear::Nothing) return;
    // Depth is cleared in each remaining mode. With DepthOnly the colours of earlier cameras stay,
    // and this camera's objects draw over them whatever their distance.
    GLbitfield mask = GL_DEPTH_BUFFER_BIT;
    if (camera.clearFlags == CameraClear::SolidColor) {
        const Color c = camera.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    // With depth writes off, glClear would leave the old depth in place.
    glDepthMask(GL_TRUE);
    glClear(mask);
    // The sky covers every pixel, so it takes the colour clear's place.
    if (camera.clearFlags == CameraClear::Sky) DrawSky(view);
}

void GlRenderBackend::DrawSky(const CameraView& view)
{
    // Each corner's ray from the camera through the far plane, in the world.
    const Matrix4 clipToWorld = (ToGlClip(view.projection) * view.view).Inverse();
    float corners[12];
    const float ndc[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int c = 0; c < 4; ++c) {
        // The rays are left at their full length: the corners lie on one flat plane, so blending
        // between them gives the exact ray for each pixel, which blending unit vectors would not.
        const Vector3 ray = clipToWorld.MultiplyPoint({ndc[c][0], ndc[c][1], 1.0f}) - view.position;
        corners[c * 3] = ray.x;
        corners[c * 3 + 1] = ray.y;
        corners[c * 3 + 2] = ray.z;
    }
    const RenderSettings& settings = view.settings;
    glUseProgram(skyProgram_.Get());
    glUniform3fv(sky_.corners, 4, corners);
    const Color horizon = settings.SkyHorizon(), zenith = settings.SkyZenith();
    glUniform3f(sky_.horizon, horizon.r, horizon.g, horizon.b);
    glUniform3f(sky_.zenith, zenith.r, zenith.g, zenith.b);
    const Vector3 sun = settings.sunDirection.Normalized();
    glUniform3f(sky_.sunDirection, sun.x, sun.y, sun.z);
    glUniform3f(sky_.sunGlow, settings.sunGlowColor.r, settings.sunGlowColor.g, settings.sunGlowColor.b);
    // The sky neither tests nor writes depth, so the buffer keeps its cleared value and whatever
    // is drawn afterwards covers the sky. DrawCamera turns testing and culling on again after
    // Clear.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(skyArray_.Get());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void GlRenderBackend::SetFrameUniforms(const CameraView& view, int shadowCascades)
{
    // From here on the mesh program must be the one in use, since glUniform calls act on the
    // current program.
    const Matrix4 viewProjection = ToGlClip(view.projection) * view.view;
    glUniformMatrix4fv(mesh_.viewProjection, 1, GL_FALSE, viewProjection.m);
    glUniform3f(mesh_.cameraPosition, view.position.x, view.position.y, view.position.z);
    const Color ambient = view.settings.ambientColor;
    glUniform3f(mesh_.ambient, ambient.r, ambient.g, ambient.b);

    std::vector<float> directionalDirections, directionalColors, pointPositions, pointColors, pointRanges;
    // The shader's array size is a hard limit and the quality level may lower it further; point
    // lights past the budget are left out in list order.
    const int pointBudget = std::min(GlShaders::MaxPointLights, QualitySettings::LevelInfo(QualitySettings::Level()).pointLights);
    // The shadowing sun goes first: the shader shades only the first directional light.
    std::vector<const Light*> lights = view.lights;
    // The stable form keeps the order of the remaining lights, so the ones that fit the budget do
    // not change from this step. Without a shadowing light nothing moves.
    std::stable_partition(lights.begin(), lights.end(), [&view](const Light* light) { return light == view.shadowLight; });
    for (const Light* light : lights) {
        const Vector3 colour = Scaled(light->color, light->intensity);
        // The vector holds three floats per light, hence the factor 3. A directional light past
        // the limit fails the second test as well and is skipped.
        if (light->lightType == LightType::Directional && directionalColors.size() < GlShaders::MaxDirectionalLights * 3) {
            const Vector3 direction = light->transform().Forward();
            directionalDirections.insert(directionalDirections.end(), {direction.x, direction.y, direction.z});
            directionalColors.insert(directionalColors.end(), {colour.x, colour.y, colour.z});
        } else if (light->lightType == LightType::Point && static_cast<int>(pointRanges.size()) < pointBudget) {
            const Vector3 position = light->transform().Position();
            pointPositions.insert(pointPositions.end(), {position.x, position.y, position.z});
            pointColors.insert(pointColors.end(), {colour.x, colour.y, colour.z});
            // A range of zero or less is raised to a millimetre so that the shader never receives
            // one.
            pointRanges.push_back(std::max(light->range, 1e-3f));
        }
    }
    const GLsizei directionalCount = static_cast<GLsizei>(directionalColors.size() / 3);
    const GLsizei pointCount = static_cast<GLsizei>(pointRanges.size());
    glUniform1i(mesh_.directionalCount, directionalCount);
    if (directionalCount > 0) {
        glUniform3fv(mesh_.directionalDirection, directionalCount, directionalDirections.data());
        glUniform3fv(mesh_.directionalColor, directionalCount, directionalColors.data());
    }
    glUniform1i(mesh_.pointCount, pointCount);
    if (pointCount > 0) {
        glUniform3fv(mesh_.pointPosition, pointCount, pointPositions.data());
        glUniform3fv(mesh_.pointColor, pointCount, pointColors.data());
        glUniform1fv(mesh_.pointRange, pointCount, pointRanges.data());
    }

    const RenderSettings& settings = view.settings;
    // 0 is reserved for no fog, so the modes are shifted by one: the enumerator with value 0 is
    // sent as 1.
    glUniform1i(mesh_.fogMode, settings.fog ? static_cast<int>(settings.fogMode) + 1 : 0);
    glUniform3f(mesh_.fogColor, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
    glUniform3f(mesh_.fogParameters, settings.fogDensity, settings.fogStart, settings.fogEnd);
    glUniform1i(mesh_.shadowCascades, shadowCascades);
    // The arrays start at zero and are uploaded whole, so unused cascades hold zeros rather than
    // values from an earlier view. Cascade c begins at float 16 * c of the matrices and 4 * c of
    // the atlas.
    float worldToShadow[16 * GlShadowMap::MaxCascades] = {};
    float texelMetres[GlShadowMap::MaxCascades] = {};
    float depthBias[GlShadowMap::MaxCascades] = {};
    float atlas[4 * GlShadowMap::MaxCascades] = {};
    for (int c = 0; c < shadowCascades; ++c) {
        std::copy_n(shadows_.WorldToShadow(c).m, 16, worldToShadow + 16 * c);
        texelMetres[c] = shadows_.TexelMetres(c);
        depthBias[c] = shadows_.DepthBias(c);
        std::copy_n(shadows_.AtlasRect(c).data(), 4, atlas + 4 * c);
    }
    glUniform4fv(mesh_.shadowAtlas, GlShadowMap::MaxCascades, atlas);
    glUniformMatrix4fv(mesh_.worldToShadow, GlShadowMap::MaxCascades, GL_FALSE, worldToShadow);
    glUniform1fv(mesh_.shadowTexelMetres, GlShadowMap::MaxCascades, texelMetres);
    glUniform1fv(mesh_.shadowDepthBias, GlShadowMap::MaxCascades, depthBias);
    // The sampler always names the depth texture, drawn this frame or not, so it never reads a colour one.
    glUniform1i(mesh_.shadowMap, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows_.DepthTexture());
    glUniform1i(mesh_.mainTexture, 0);
    // DrawRenderer binds textures without choosing a unit, so unit 0 must be active again or it
    // would replace the shadow map on unit 1.
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderBackend::DrawCamera(const CameraView& view)
{
    // Shadows come before BindTarget, which then sets the camera's own framebuffer, viewport and
    // scissor, and before SetFrameUniforms, which reads the cascades' matrices.
    const int shadowCascades = shadowsAvailable_ ? shadows_.Render(view, meshes_, frame_) : 0;
    BindTarget(view);
    Clear(view);
    // This state is set after Clear because drawing the sky turns depth testing and culling off
    // and selects its own program.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // Front faces wind clockwise in the engine's left-handed frame.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glUseProgram(meshProgram_.Get());
    SetFrameUniforms(view, shadowCascades);
    // The meshes fill the depth buffer first; the blended particles and texts then test against it
    // and are hidden behind solid surfaces. Texts come last and so blend over particles, whichever
    // is nearer.
    for (const MeshRenderer* renderer : view.renderers) DrawRenderer(*renderer);
    DrawEmitters(view);
    DrawTexts(view);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
}

void GlRenderBackend::DrawRenderer(const MeshRenderer& renderer)
{
    // The renderer must have a mesh, as it is dereferenced at once. The local pointer shares
    // ownership of it for the length of the draw.
    const std::shared_ptr<Mesh> mesh = renderer.SharedMesh();
    const GlMeshCache::Entry& entry = meshes_.Get(*mesh, frame_);
    const Matrix4 model = renderer.transform().LocalToWorld();
    glUniformMatrix4fv(mesh_.model, 1, GL_FALSE, model.m);
    glBindVertexArray(entry.vertexArray.Get());
    static const Material fallback;
    for (size_t slot = 0; slot < entry.submeshes.size(); ++slot) {
        // Submesh and material go by the same slot number. A slot past the end of the list, or one
        // holding no material, uses the default material, so the submesh is still drawn.
        const MaterialPtr& shared = slot < renderer.materials.size() ? renderer.materials[slot] : nullptr;
        const Material& material = shared ? *shared : fallback;
        glUniform4f(mesh_.color, material.color.r, material.color.g, material.color.b, material.color.a);
        glUniform3f(mesh_.emission, material.emission.r, material.emission.g, material.emission.b);
        // Only the start of the shader name counts, so both "Unlit" and a longer name beginning
        // with it skip lighting.
        glUniform1i(mesh_.unlit, material.shader.starts_with("Unlit") ? 1 : 0);
        glUniform4f(mesh_.uvTransform, material.mainTextureScale.x, material.mainTextureScale.y,
                    material.mainTextureOffset.x, material.mainTextureOffset.y);
        glBindTexture(GL_TEXTURE_2D, material.mainTexture ? textures_.Get(*material.mainTexture, frame_) : textures_.White());
        const GlMeshCache::Range& range = entry.submeshes[slot];
        // With an index buffer bound, the last argument is a byte offset into it, not an address;
        // the vertex array bound above supplies that buffer.
        glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(range.byteOffset));
    }
}

void GlRenderBackend::DrawEmitters(const CameraView& view)
{
    if (view.emitters.empty()) return;
    // The camera's right and up axes in the world span each particle's quad, so the quads lie
    // parallel to the view plane however the camera turns.
    const Matrix4 cameraToWorld = view.view.Inverse();
    const Vector3 right = cameraToWorld.MultiplyVector(Vector3::right).Normalized();
    const Vector3 up = cameraToWorld.MultiplyVector(Vector3::up).Normalized();
    const Matrix4 viewProjection = ToGlClip(view.projection) * view.view;
    glUseProgram(billboardProgram_.Get());
    glUniformMatrix4fv(billboardViewProjection_, 1, GL_FALSE, viewProjection.m);
    glUniform1i(billboardTexture_, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested but not written, so overlapping quads blend instead of cutting each
    // other out.
    glDepthMask(GL_FALSE);
    // The corners run counter-clockwise as the camera sees them, which counts as a back face here,
    // so culling would drop the quads.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(billboardArray_.Get());
    glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer_.Get());
    std::vector<BillboardVertex> vertices;
    for (const ParticleEmitter* emitter : view.emitters) {
        const Material* material = emitter->material.get();
        const Color tint = emitter->startColor * (material ? material->color : Color::white);
        vertices.clear();
        for (const ParticleEmitter::Particle& particle : emitter->Particles()) {
            // Particles fade out over their life.
            const Color c = tint.WithAlpha(tint.a * (1.0f - particle.age / particle.lifetime));
            // Half the size to each side of the centre makes particle.size the full edge length.
            const Vector3 r = right * (particle.size * 0.5f);
            const Vector3 u = up * (particle.size * 0.5f);
            const Vector3 corners[4] = {particle.position - r - u, particle.position + r - u, particle.position + r + u,
                                        particle.position - r + u};
            const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // Two triangles, 0-1-2 and 0-2-3, share the diagonal from the lower left to the upper
            // right corner.
            for (int corner : {0, 1, 2, 0, 2, 3}) {
                const Vector3 p = corners[corner];
                vertices.push_back({p.x, p.y, p.z, uvs[corner].x, uvs[corner].y, c.r, c.g, c.b, c.a});
            }
        }
        const bool textured = material && material->mainTexture;
        glBindTexture(GL_TEXTURE_2D, textured ? textures_.Get(*material->mainTexture, frame_) : textures_.White());
        // Each emitter replaces the buffer's contents. The driver keeps the old storage for draws
        // still using it, so one buffer serves all the emitters; one without particles draws zero
        // vertices.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BillboardVertex)), vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // DrawRenderer sets uniforms without selecting a program, so the mesh program is left in use.
    glUseProgram(meshProgram_.Get());
}

// Each text mesh is one quad of its painted letters, blended over the world like the particles.
void GlRenderBackend::DrawTexts(const CameraView& view)
{
    if (view.texts.empty()) return;
    const Matrix4 viewProjection = ToGlClip(view.projection) * view.view;
    // The state is set up again in full because DrawEmitters undoes its own, and with no emitters
    // returns before setting any.
    glUseProgram(billboardProgram_.Get());
    glUniformMatrix4fv(billboardViewProjection_, 1, GL_FALSE, viewProjection.m);
    glUniform1i(billboardTexture_, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(billboardArray_.Get());
    glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer_.Get());
    for (const TextMesh* text : view.texts) {
        const std::shared_ptr<Texture>& picture = text->Picture();
        if (!picture) continue;
        // The picture's proportions shape the quad: 256 by 64 pixels gives 4. The minimum of 1
        // avoids dividing by a height of zero.
        const auto corners = text->LocalCorners(static_cast<float>(picture->Width()) / static_cast<float>(std::max(picture->Height(), 1)));
        const Matrix4 model = text->transform().LocalToWorld();
        const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        BillboardVertex vertices[6];
        int n = 0;
        for (int corner : {0, 1, 2, 0, 2, 3}) {
            // The billboard program is given no model matrix, so the corners are moved into the
            // world here.
            const Vector3 p = model.MultiplyPoint(corners[static_cast<size_t>(corner)]);
            vertices[n++] = {p.x, p.y, p.z, uvs[corner].x, uvs[corner].y, 1, 1, 1, 1};
        }
        glBindTexture(GL_TEXTURE_2D, textures_.Get(*picture, frame_));
        glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUseProgram(meshProgram_.Get());
}

void GlRenderBackend::DrawScreenQuads(std::span<const ScreenQuad> quads)
{
    if (quads.empty()) return;
    // Quads go to the screen over its full size, so the target, viewport and scissor of the last
    // camera must not carry over.
    glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
    glViewport(0, 0, screenWidth_, screenHeight_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Colour blends by the source alpha, but alpha itself adds up with a factor of one, so an
    // opaque screen stays opaque: a quad of alpha 0.5 over 1 gives 0.5 + 0.5 = 1, where the colour
    // factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(quadProgram_.Get());
    glUniform2f(quadScreenSize_, static_cast<float>(screenWidth_), static_cast<float>(screenHeight_));
    glUniform1i(quadTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(quadArray_.Get());
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_.Get());

    // Runs of quads with the same texture go in one draw, in order, so later quads stay on top.
    std::vector<QuadVertex> vertices;
    size_t start = 0;
    while (start < quads.size()) {
        const Texture* texture = quads[start].texture.get();
        size_t end = start;
        vertices.clear();
        // Only neighbours are joined: textures A, A, B, A make three draws. The first quad always
        // matches itself, so end moves past start and the outer loop ends; quads without a texture
        // form runs too.
        for (; end < quads.size() && quads[end].texture.get() == texture; ++end) {
            const ScreenQuad& quad = quads[end];
            const Color c = quad.color;
            for (int corner : {0, 1, 2, 0, 2, 3}) {
                const Vector2 p = quad.corners[static_cast<size_t>(corner)];
                const Vector2 uv = quad.uvs[static_cast<size_t>(corner)];
                vertices.push_back({p.x, p.y, uv.x, uv.y, c.r, c.g, c.b, c.a});
            }
        }
        glBindTexture(GL_TEXTURE_2D, texture ? textures_.Get(*texture, frame_) : textures_.White());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(QuadVertex)), vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        start = end;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void GlRenderBackend::ReadScreen(int x, int y, int width, int height, Texture& into, int destinationX, int destinationY)
{
    if (width <= 0 || height <= 0) return;
    std::vector<Color32> pixels(static_cast<size_t>(width) * height);
    // Only the read binding changes, so the framebuffer being drawn into stays as it was.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_.ReadFramebuffer());
    glReadBuffer(screen_.ReadBuffer());
    // Rows are packed without padding, as the index row * width + column below requires: with a
    // width of 10, row 2, column 3 is pixel 23.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL returns the bottom row first, so row 0 goes to destinationY and higher rows to higher
    // y.
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            into.SetPixel32(destinationX + column, destinationY + row, pixels[static_cast<size_t>(row) * width + column]);
}

// The finished frame goes to the window; reads still see it at the rendering resolution.
void GlRenderBackend::ShowInWindow() { screen_.Finish(); }
