#pragma once

// Sources of the backend's programs: the sky behind the world, lit flat-shaded meshes with fog,
// particles and screen quads.
namespace GlShaders {

inline constexpr int MaxDirectionalLights = 2;
inline constexpr int MaxPointLights = 4;

// The sky: one quad over the whole view at the far plane, each corner carrying its view ray. Up
// from the horizon the colour goes over to the zenith's, fastest near the horizon; around the sun
// there is a broad glow and its disc.
inline constexpr const char* SkyVertex = R"(#version 330 core
uniform vec3 uCorners[4];
out vec3 vDirection;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vDirection = uCorners[gl_VertexID];
    gl_Position = vec4(corner * 2.0 - 1.0, 1.0, 1.0);
}
)";

inline constexpr const char* SkyFragment = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uSunDirection;
uniform vec3 uSunGlow;
out vec4 outColor;
void main() {
    vec3 direction = normalize(vDirection);
    vec3 sky = mix(uHorizon, uZenith, sqrt(max(direction.y, 0.0)));
    float towardSun = max(dot(direction, uSunDirection), 0.0);
    sky += uSunGlow * (0.35 * pow(towardSun, 12.0) + smoothstep(0.9993, 0.9996, towardSun));
    outColor = vec4(sky, 1.0);
}
)";

inline constexpr const char* MeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;
uniform vec3 uCameraPosition;
uniform mat4 uWorldToShadow[2];
out vec3 vFromCamera;
out vec3 vShadow[2];
out vec2 vUv;
// In the projectors' own vertex shader (GlProjectorShader.h), linked into the same program.
void ProjectorCoordinates(vec3 fromCamera);
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vFromCamera = world.xyz - uCameraPosition;
    ProjectorCoordinates(vFromCamera);
    // The sun's maps are parallel projections, so their coordinates interpolate exactly.
    vShadow[0] = (uWorldToShadow[0] * world).xyz;
    vShadow[1] = (uWorldToShadow[1] * world).xyz;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    gl_Position = uViewProjection * world;
}
)";

// The face normal comes from the screen-space slopes of the position, which gives the flat look
// without duplicating vertices; it is turned to face the camera. The slopes are taken of the
// position from the camera: kilometres out in the world, single-precision world positions are
// coarse to half a millimetre, which would tilt the normals pixel row by pixel row into stripes.
inline constexpr const char* MeshFragment = R"(#version 330 core
in vec3 vFromCamera;
in vec2 vUv;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uMainTexture;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform int uDirectionalCount;
uniform vec3 uDirectionalDirection[2];
uniform vec3 uDirectionalColor[2];
uniform int uPointCount;
uniform vec3 uPointPosition[4];
uniform vec3 uPointColor[4];
uniform float uPointRange[4];
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParameters;
uniform bool uUnlit;
uniform int uShadowCascades;
uniform mat4 uWorldToShadow[2];
uniform float uShadowTexelMetres[2];
uniform float uShadowDepthBias[2];
// The cascades side by side, nearest on the left; where each lies in it, offset and size.
uniform sampler2DShadow uShadowMap;
uniform vec4 uShadowAtlas[2];
in vec3 vShadow[2];
out vec4 outColor;

// In the projectors' own fragment shader (GlProjectorShader.h), linked into the same program.
vec3 ProjectorLight(vec3 fromCamera, vec3 normal);

// 1 in the sun, 0 in a caster's shadow; the first directional light is the one that casts. The
// nearest cascade that holds the point answers with one linear compare (a 2x2 filter) from the one
// texture whichever it is. The point is moved off its face toward the light by a texel or two (more
// where the light grazes it) so that a face never shades itself.
float SunVisibility(vec3 normal, vec3 towardLight) {
    float grazing = 1.0 - clamp(dot(normal, towardLight), 0.0, 1.0);
    vec3 chosen = vec3(0.0);
    bool found = false;
    for (int i = 0; i < uShadowCascades; ++i) {
        vec3 lift = mat3(uWorldToShadow[i]) * (normal * (uShadowTexelMetres[i] * (1.0 + 2.0 * grazing)));
        vec3 at = vShadow[i] + lift;
        const float margin = 0.002;
        bool inside = at.x > margin && at.x < 1.0 - margin && at.y > margin && at.y < 1.0 - margin && at.z <= 1.0;
        if (inside && !found) {
            chosen = vec3(uShadowAtlas[i].xy + at.xy * uShadowAtlas[i].zw, at.z - uShadowDepthBias[i]);
            found = true;
        }
    }
    return found ? texture(uShadowMap, chosen) : 1.0;
}

float FogFactor(float distance) {
    if (uFogMode == 1) {
        float span = uFogParameters.z - uFogParameters.y;
        return span > 0.0 ? clamp((uFogParameters.z - distance) / span, 0.0, 1.0) : (distance < uFogParameters.z ? 1.0 : 0.0);
    }
    if (uFogMode == 2) return clamp(exp(-uFogParameters.x * distance), 0.0, 1.0);
    if (uFogMode == 3) { float d = uFogParameters.x * distance; return clamp(exp(-d * d), 0.0, 1.0); }
    return 1.0;
}

void main() {
    vec3 toCamera = -vFromCamera;
    vec3 normal = normalize(cross(dFdx(vFromCamera), dFdy(vFromCamera)));
    if (dot(normal, toCamera) < 0.0) normal = -normal;
    vec4 albedo = uColor * texture(uMainTexture, vUv);
    vec3 light = uAmbient;
    for (int i = 0; i < uDirectionalCount; ++i) {
        float facing = max(dot(normal, -uDirectionalDirection[i]), 0.0);
        float visible = i == 0 && facing > 0.0 ? SunVisibility(normal, -uDirectionalDirection[i]) : 1.0;
        light += uDirectionalColor[i] * facing * visible;
    }
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPosition[i] - (uCameraPosition + vFromCamera);
        float distance = length(toLight);
        float falloff = clamp(1.0 - distance / uPointRange[i], 0.0, 1.0);
        light += uPointColor[i] * falloff * falloff * max(dot(normal, toLight / max(distance, 1e-4)), 0.0);
    }
    light += ProjectorLight(vFromCamera, normal);
    vec3 color = (uUnlit ? albedo.rgb : albedo.rgb * light) + uEmission;
    color = mix(uFogColor, color, FogFactor(length(toCamera)));
    outColor = vec4(color, albedo.a);
}
)";

inline constexpr const char* QuadVertex = R"(#version 330 core
layout(location = 0) in vec2 aPixel;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPixel.x / uScreenSize.x * 2.0 - 1.0, 1.0 - aPixel.y / uScreenSize.y * 2.0, 0.0, 1.0);
}
)";

inline constexpr const char* QuadFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() { outColor = vColor * texture(uTexture, vUv); }
)";

// Particles: camera-facing quads built on the CPU in world space, unlit and blended.
inline constexpr const char* BillboardVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* BillboardFragment = QuadFragment;

}  // namespace GlShaders
