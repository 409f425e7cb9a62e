/*
 * Holds the GLSL text for a sky, a depth-only pass seen from the light, lit surfaces and soft
 * round particles. The sky needs no vertex buffer: gl_VertexID 0, 1 and 2 give the corners
 * (-1,-1), (3,-1) and (-1,3), one triangle that covers the screen just in front of the far plane.
 * The depth and lit vertex shaders both place a corner by uLightViewProjection * uModel, so both
 * must get the same matrices for the shadow lookup to match. Sky and fog mix the same uHorizon and
 * uZenith colours, which lets distant surfaces fade towards the sky.
 */
#pragma once

// GLSL of the 3D pass: the sky behind everything, the sun's depth map and the lit surfaces.
namespace mechshift::app::shaders {

// Where the lit shader reads each corner's data. Colour and glow come per corner so that merged meshes of
// different materials draw in one call; a mesh drawn alone gives them as the attributes' current values.
inline constexpr unsigned kPositionAttribute = 0;
// The vertex shaders repeat these numbers as layout(location = n), so a change here must be made
// there too. The lit pixels normalise the normal again, so it need not have unit length.
inline constexpr unsigned kNormalAttribute = 1;
// The rgb part is the surface's base colour and alpha goes unchanged to the output. It is passed
// on flat: one corner of each triangle, by GL's default the last, decides the colour of the whole
// triangle.
inline constexpr unsigned kColourAttribute = 2;
// Blends from the lit colour towards albedo * 1.2, which ignores light and shadow: 0 is fully lit,
// and 0.55 takes 45% lit colour and 55% glow. Values are clamped to 0..1, and fog is applied
// afterwards, so glowing parts fade with distance too.
inline constexpr unsigned kEmissionAttribute = 3;

// The far-plane point under each corner is interpolated in homogeneous form, which stays exact across
// the screen, so the pixels only divide and normalise.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec4 vFar;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vFar = uInverseViewProjection * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 0.999999, 1.0);
}
)";

// Since ray has unit length, up is the sine of the ray's elevation. The power 0.6 brings the
// zenith colour in early: up = 0.25 already gives about 0.44 of it. Below the horizon the ground
// tint is complete at up = -0.25. uSunDirection is the way the light travels, hence the minus
// sign; the power 600 makes the small disc and the power 12 the wide halo around it.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec4 vFar;
uniform vec3 uEye;
uniform vec3 uSunDirection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
out vec4 fragColour;
void main() {
  vec3 ray = normalize(vFar.xyz / vFar.w - uEye);
  float up = clamp(ray.y, -1.0, 1.0);
  vec3 colour = mix(uHorizon, uZenith, pow(max(up, 0.0), 0.6));
  // Below the horizon the haze thickens into the ground colour the fog fades to.
  colour = mix(colour, uHorizon * 0.92, clamp(-up * 4.0, 0.0, 1.0));
  float sun = max(dot(ray, -uSunDirection), 0.0);
  colour += vec3(1.0, 0.9, 0.7) * (pow(sun, 600.0) * 1.5 + pow(sun, 12.0) * 0.18);
  fragColour = vec4(colour, 1.0);
}
)";

// Reads just the position, at the same location as the lit shader, so the same mesh data can serve
// both passes. Small depth differences between them are absorbed by the bias in the lit shader's
// shadow(), from 0.0008 facing the light to 0.0028 edge-on.
inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0); }
)";

// Writes no colour; the depth buffer is filled from gl_Position without help from the shader.
inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Hands on the world position because patterns, fog and facade windows are computed from it, not
// from mesh coordinates: a mesh that moves slides through its pattern. With PATTERN 1, a height of
// 4.0 gives 4.0 / 3.2 = 1.25, so the pixel lies a quarter of the way up the second floor, under
// its window, which starts at 0.3.
inline constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in float aEmission;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vLightSpace;
flat out vec4 vColour;
flat out float vEmission;
void main() {
  vColour = aColour;
  vEmission = aEmission;
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vLightSpace = uLightViewProjection * world;
  gl_Position = uViewProjection * world;
}
)";

// Compiled once per procedural pattern and shadow softness, after a "#version" line, "#define PATTERN n"
// and "#define SOFT_SHADOWS 0 or 1": a software
// rasteriser runs every branch of a shader for every pixel, so a pattern chosen at run time would make
// each surface pay for all of them.
inline constexpr const char* kLitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vLightSpace;
flat in vec4 vColour;
flat in float vEmission;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform int uOutdoors;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform float uFogDensity;
uniform float uTime;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
out vec4 fragColour;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
uniform sampler2D uNoise;
// Smooth value noise in [0, 1] with a period of 64 units, read from a texture (far cheaper than
// hashing in the shader on a software rasteriser).
float noise(vec2 p) { return texture(uNoise, p / 64.0).r; }

// The depth map compares with linear filtering, which blends the four nearest texels' results in one
// lookup. SOFT_SHADOWS takes four such lookups half a texel apart, for edges without stair steps.
float shadow(vec3 n) {
  if (uShadows == 0) return 1.0;
  vec3 p = vLightSpace.xyz / vLightSpace.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = 0.0008 + 0.002 * (1.0 - max(dot(n, -uLightDirection), 0.0));
#if SOFT_SHADOWS
  vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
  float lit = texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * texel, p.z - bias));
  lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * texel, p.z - bias));
  lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * texel, p.z - bias));
  lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * texel, p.z - bias));
  return lit * 0.25;
#else
  return texture(uShadowMap, vec3(p.xy, p.z - bias));
#endif
}

void main() {
  vec3 n = normalize(vNormal);
  vec3 albedo = vColour.rgb;
  float glow = vEmission;
#if PATTERN == 1
  // Facades: a window per 3 m bay and floor; roofs get gravel.
  if (abs(n.y) < 0.5) {
    vec2 side = normalize(vec2(-n.z, n.x));
    vec2 cell = vec2(dot(vWorld.xz, side) / 3.0, vWorld.y / 3.2);
    vec2 f = fract(cell);
    bool window = f.x > 0.22 && f.x < 0.78 && f.y > 0.3 && f.y < 0.82 && vWorld.y > 1.0;
    if (window) {
      float h = hash(floor(cell) + floor(vWorld.xz / 40.0));
      albedo = mix(vec3(0.12, 0.18, 0.26), vec3(0.45, 0.6, 0.75), f.y * 0.6);
      if (h > 0.82) { albedo = vec3(1.0, 0.85, 0.55); glow = 0.55; }
    } else if (f.y < 0.08) {
      albedo *= 0.8;
    }
  } else {
    albedo *= 0.55 + 0.2 * noise(vWorld.xz * 3.0);
  }
#elif PATTERN == 2
  albedo *= 0.85 + 0.25 * noise(vWorld.xz * 2.5) + 0.08 * noise(vWorld.xz * 0.3);
#elif PATTERN == 3
  albedo *= 0.8 + 0.35 * noise(vWorld.xz * 0.7) + 0.1 * noise(vWorld.xz * 6.0);
#elif PATTERN == 4
  albedo *= 0.7 + 0.5 * noise(vWorld.xz * 3.0 + vWorld.y * 2.0);
#elif PATTERN == 5
  vec2 f = fract(vWorld.xz / 1.5);
  albedo *= (f.x < 0.04 || f.y < 0.04) ? 0.75 : 0.95 + 0.1 * hash(floor(vWorld.xz / 1.5));
#elif PATTERN == 6
  float ripple = noise(vWorld.xz * 0.6 + vec2(uTime * 0.4, uTime * 0.25)) + noise(vWorld.xz * 1.7 - uTime * 0.3);
  albedo *= 0.8 + 0.3 * ripple;
#elif PATTERN == 8
  albedo = fract(vWorld.x * 0.5 + vWorld.z * 0.5) < 0.5 ? albedo : albedo * 0.2;
#endif
  float sun = max(dot(n, -uLightDirection), 0.0) * shadow(n);
  // Sky light from above, bounced ground light from below.
  vec3 ambient = uAmbient * mix(vec3(0.55, 0.5, 0.45), vec3(1.05, 1.08, 1.15), n.y * 0.5 + 0.5);
  vec3 colour = albedo * (ambient + uLightColour * sun);
  colour = mix(colour, albedo * 1.2, clamp(glow, 0.0, 1.0));
  if (uOutdoors == 1) {
    float dist = length(vWorld - uEye);
    float thickness = dist * uFogDensity;
    float fog = 1.0 - exp(-thickness * sqrt(thickness));  // thickness to the power 1.5
    vec3 haze = mix(uHorizon, uZenith, 0.15);
    colour = mix(colour, haze, clamp(fog, 0.0, 1.0));
  }
  fragColour = vec4(colour, vColour.a);
}
)";

// There is no model matrix, so positions must arrive in world space. Locations 1 and 2 mean
// something else here than in the lit shader: a two-part corner and a colour, which is
// interpolated rather than flat.
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColour;
void main() {
  vCorner = aCorner;
  vColour = aColour;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// vCorner measures the distance from the ball's centre, with the rim at 1. Alpha falls as (1 -
// r²)²: halfway out it is 0.75² = 0.5625 of the particle's own. The colour is not multiplied by
// alpha, so blending has to do that.
inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColour;
out vec4 fragColour;
void main() {
  float r = length(vCorner);
  if (r >= 1.0) discard;
  // A soft ball: dense in the middle, fading to nothing at the rim.
  float a = (1.0 - r * r);
  fragColour = vec4(vColour.rgb, vColour.a * a * a);
}
)";

}  // namespace mechshift::app::shaders
