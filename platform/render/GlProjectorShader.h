#pragma once

// The light projectors' share of the lit meshes' light: a vertex and a fragment shader of their
// own, linked into the mesh program beside the ones with main, which declare ProjectorCoordinates
// and ProjectorLight and call them.
namespace GlShaders {

inline constexpr int MaxProjectors = 4;

// Where each vertex lies in each projector's clip space. Those are linear in the position, so they
// interpolate exactly and no pixel pays for the matrices (a software renderer runs both sides of
// a branch, so work saved per pixel counts even where no projector reaches).
inline constexpr const char* ProjectorVertex = R"(#version 330 core
uniform int uProjectorMask;
uniform mat4 uProjectorClip[4];
out vec4 vProjector[4];
void ProjectorCoordinates(vec3 fromCamera) {
    for (int i = 0; i < 4; ++i) vProjector[i] = uProjectorMask == 0 ? vec4(0.0) : uProjectorClip[i] * vec4(fromCamera, 1.0);
}
)";

// Each projector lights what lies in its view volume between the near and the far plane and
// faces it, fading toward the far plane and the volume's edges; the draw's mask says which of
// them may light it at all (its layer, its bounds), so one uniform skips the rest. Positions are
// relative to the camera, as in the mesh shader. The cookie is read at level 0: its lookups sit in
// branches that not every pixel of a block takes, where slopes for a mipmap level are undefined.
inline constexpr const char* ProjectorFragment = R"(#version 330 core
uniform int uProjectorMask;
in vec4 vProjector[4];
uniform vec3 uProjectorPosition[4];
uniform vec3 uProjectorColor[4];
uniform vec3 uProjectorRange[4];  // near, far, 1 / far
uniform bool uProjectorHasCookie[4];
uniform sampler2D uProjectorCookie0;
uniform sampler2D uProjectorCookie1;
uniform sampler2D uProjectorCookie2;
uniform sampler2D uProjectorCookie3;

vec3 OneProjector(int i, sampler2D cookie, vec3 fromCamera, vec3 normal) {
    vec4 clip = vProjector[i];
    vec3 range = uProjectorRange[i];
    bool inside = clip.w > range.x && clip.w < range.y && all(lessThan(abs(clip.xy), vec2(clip.w)));
    vec3 toProjector = uProjectorPosition[i] - fromCamera;
    float facing = dot(normal, toProjector);
    if (!inside || facing <= 0.0) return vec3(0.0);
    vec2 at = clip.xy / clip.w;
    vec3 shape;
    if (uProjectorHasCookie[i]) {
        vec4 texel = textureLod(cookie, at * 0.5 + 0.5, 0.0);
        shape = texel.rgb * texel.a * (1.0 - smoothstep(0.85, 1.0, max(abs(at.x), abs(at.y))));
    } else {
        shape = vec3(1.0 - smoothstep(0.09, 1.0, dot(at, at)));
    }
    float reach = 1.0 - clip.w * range.z;
    return uProjectorColor[i] * shape * (reach * reach * facing * inversesqrt(dot(toProjector, toProjector)));
}

vec3 ProjectorLight(vec3 fromCamera, vec3 normal) {
    vec3 light = vec3(0.0);
    if (uProjectorMask == 0) return light;
    if ((uProjectorMask & 1) != 0) light += OneProjector(0, uProjectorCookie0, fromCamera, normal);
    if ((uProjectorMask & 2) != 0) light += OneProjector(1, uProjectorCookie1, fromCamera, normal);
    if ((uProjectorMask & 4) != 0) light += OneProjector(2, uProjectorCookie2, fromCamera, normal);
    if ((uProjectorMask & 8) != 0) light += OneProjector(3, uProjectorCookie3, fromCamera, normal);
    return light;
}
)";

}  // namespace GlShaders
