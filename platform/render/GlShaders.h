#pragma once

// Sources of the backend's two programs: lit, flat-shaded meshes with fog, and screen quads.
namespace GlShaders {

inline constexpr int MaxDirectionalLights = 2;
inline constexpr int MaxPointLights = 4;

inline constexpr const char* MeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;
out vec3 vWorld;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    gl_Position = uViewProjection * world;
}
)";

// The face normal comes from the screen-space slopes of the world position, which gives the
// flat look without duplicating vertices; it is turned to face the camera.
inline constexpr const char* MeshFragment = R"(#version 330 core
in vec3 vWorld;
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
uniform bool uShadowed;
uniform mat4 uWorldToShadow;
uniform sampler2DShadow uShadowMap;
out vec4 outColor;

// 1 in the sun, 0 in a caster's shadow; the first directional light is the one that casts.
float SunVisibility() {
    if (!uShadowed) return 1.0;
    vec4 mapped = uWorldToShadow * vec4(vWorld, 1.0);
    vec3 at = mapped.xyz / mapped.w;
    if (at.x < 0.0 || at.x > 1.0 || at.y < 0.0 || at.y > 1.0 || at.z > 1.0) return 1.0;
    return texture(uShadowMap, vec3(at.xy, at.z - 0.0005));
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
    vec3 toCamera = uCameraPosition - vWorld;
    vec3 normal = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (dot(normal, toCamera) < 0.0) normal = -normal;
    vec4 albedo = uColor * texture(uMainTexture, vUv);
    vec3 light = uAmbient;
    for (int i = 0; i < uDirectionalCount; ++i) {
        float visible = i == 0 ? SunVisibility() : 1.0;
        light += uDirectionalColor[i] * max(dot(normal, -uDirectionalDirection[i]), 0.0) * visible;
    }
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPosition[i] - vWorld;
        float distance = length(toLight);
        float falloff = clamp(1.0 - distance / uPointRange[i], 0.0, 1.0);
        light += uPointColor[i] * falloff * falloff * max(dot(normal, toLight / max(distance, 1e-4)), 0.0);
    }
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
