/*
 * Holds the GLSL sources of the renderer and turns them into linked GL programs. Each source is
 * written without a version line; compileProgram puts the header for the GL flavour and the
 * caller's defines in front, compiles both stages and links them. The defines select variants,
 * such as skinned vertices or a fixed fog mode, through the #ifndef defaults at the top of a
 * source. Callers fetch a source through the accessors, which index one fixed table.
 */
#include "platform/render/shaders.h"

#include "platform/render/gl.h"

namespace ah::render {

namespace {

// Lighting is computed in linear space; textures and the output are sRGB
// (decoded/encoded with a 2.2 curve, which is close enough at this scale and
// needs no sRGB framebuffer support on either target).
// SKINNED (0 or 1) compiles the variant that places each vertex by up to
// four joints: u_joints are the joint matrices in the instance's object space.
const char* kLitVertex = R"(
#ifndef SKINNED
#define SKINNED 0
#endif
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;  // merged meshes carry each part's colour; otherwise constant white
// Per vertex in merged meshes, constant for a plain one: specular strength
// and exponent, and emission (linear, may exceed 1).
layout(location = 6) in vec2 a_specular;
layout(location = 7) in vec3 a_emission;
#if SKINNED
layout(location = 4) in vec4 a_joints;
layout(location = 5) in vec4 a_weights;
uniform mat4 u_joints[32];
#endif

invariant gl_Position;  // the depth pre-pass and the lit pass must agree to the bit

uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProj;
uniform mat4 u_lightViewProj;
uniform vec4 u_uvTransform;  // xy tiling, zw offset

out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_shadowPos;
flat out vec4 v_color;
flat out vec2 v_specular;
flat out vec3 v_emission;

void main() {
    v_color = a_color;
    v_specular = a_specular;
    v_emission = a_emission;
    vec4 local = vec4(a_position, 1.0);
    vec3 normal = a_normal;
#if SKINNED
    mat4 skin = a_weights.x * u_joints[int(a_joints.x)] + a_weights.y * u_joints[int(a_joints.y)] +
                a_weights.z * u_joints[int(a_joints.z)] + a_weights.w * u_joints[int(a_joints.w)];
    local = skin * local;
    normal = mat3(skin) * normal;
#endif
    vec4 world = u_model * local;
    v_worldPos = world.xyz;
    v_normal = u_normalMatrix * normal;
    vec2 uv = a_uv * u_uvTransform.xy + u_uvTransform.zw;
    v_uv = vec2(uv.x, 1.0 - uv.y);  // images are uploaded top row first
    v_shadowPos = u_lightViewProj * world;
    gl_Position = u_viewProj * world;
}
)";

// SHADOWS (0 or 1), SHADOW_TAPS (1 or 4 looks into the map) and FOG_MODE
// (0..3, or -1 to read u_fogMode) may be defined ahead of the source to compile a variant without the code a frame
// does not use: a software rasteriser runs both sides of every branch.
const char* kLitFragment = R"(
#define MAX_POINT_LIGHTS 8
#ifndef SHADOWS
#define SHADOWS 1
#endif
#ifndef SHADOW_TAPS
#define SHADOW_TAPS 4
#endif
#ifndef FOG_MODE
#define FOG_MODE -1
#endif
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_shadowPos;
flat in vec4 v_color;
flat in vec2 v_specular;         // strength, exponent
flat in vec3 v_emission;         // linear, may exceed 1

layout(location = 0) out vec4 o_color;

uniform sampler2D u_albedo;
uniform highp sampler2DShadow u_shadowMap;
uniform vec4 u_baseColor;        // linear

uniform vec3 u_cameraPos;
uniform vec3 u_ambient;
uniform vec3 u_dirToLight;       // unit, towards the light
uniform vec3 u_dirColor;         // colour * intensity
uniform int u_shadowOn;
uniform vec2 u_shadowTexel;

uniform int u_pointCount;
uniform vec4 u_pointPosRange[MAX_POINT_LIGHTS];   // xyz position, w 1 / range^2
uniform vec3 u_pointColor[MAX_POINT_LIGHTS];      // colour * intensity

uniform vec3 u_spotPos;
uniform vec3 u_spotDir;
uniform vec3 u_spotColor;        // zero when off
uniform vec3 u_spotParams;       // 1 / range^2 (0 when off), cos(outer half angle), cos(inner half angle)

uniform int u_fogMode;           // 0 off, 1 linear, 2 exp, 3 exp2
uniform vec3 u_fogColor;         // linear
uniform vec3 u_fogParams;        // start, end, density
uniform float u_brightness;      // the player's brightness, 1 = as lit

// The 2.2 curve both ways without pow, which a software rasteriser
// evaluates slowly: a polynomial to decode and a sum of square roots to
// encode, both within a fifth of an 8-bit step of the exact curve on [0, 1].
vec3 decodeGamma(vec3 c) {
    return max(c * (-0.01510903 + c * (0.73100582 + c * (0.39238275 - 0.10853373 * c))), 0.0);
}
vec3 encodeGamma(vec3 c) {
    vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);
    return 0.93016547 * s1 + 0.14338733 * s2 - 0.0258791 * s3 - 0.04833901 * c;
}

// From the squared distance over the squared range, [0, 1): no square root.
float rangeFalloff(float x2) {
    float w = 1.0 - x2;
    return w * w / (1.0 + 25.0 * x2);
}

float shadowFactor(vec3 n) {
#if SHADOWS == 0
    return 1.0;
#else
    if (u_shadowOn == 0) return 1.0;
    vec3 p = v_shadowPos.xyz / v_shadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float slope = 1.0 - clamp(dot(n, u_dirToLight), 0.0, 1.0);
    float bias = 0.0015 + 0.004 * slope;
#if SHADOW_TAPS == 1
    return texture(u_shadowMap, vec3(p.xy, p.z - bias));
#else
    float sum = 0.0;
    for (int y = -1; y <= 1; y += 2)
        for (int x = -1; x <= 1; x += 2)
            sum += texture(u_shadowMap, vec3(p.xy + vec2(float(x), float(y)) * 0.5 * u_shadowTexel, p.z - bias));
    return sum * 0.25;
#endif
#endif
}

vec3 shade(vec3 n, vec3 toEye, vec3 toLight, vec3 radiance) {
    float ndl = max(dot(n, toLight), 0.0);
    if (ndl <= 0.0) return vec3(0.0);
    vec3 h = normalize(toLight + toEye);
    // Schlick's stand-in for pow(x, exponent): the same peak and width
    // for a division instead of a logarithm and an exponential.
    float x = max(dot(n, h), 0.0);
    float spec = v_specular.x * x / (v_specular.y - v_specular.y * x + x);
    return radiance * (ndl + spec * ndl);
}

void main() {
    vec4 tex = texture(u_albedo, v_uv);
    vec3 albedo = u_baseColor.rgb * v_color.rgb * decodeGamma(tex.rgb);
    float alpha = u_baseColor.a * v_color.a * tex.a;
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = u_cameraPos - v_worldPos;
    float eyeDist = length(toEye);
    toEye /= max(eyeDist, 1e-4);

    vec3 light = u_ambient;
    light += shade(n, toEye, u_dirToLight, u_dirColor) * shadowFactor(n);
    for (int i = 0; i < MAX_POINT_LIGHTS; ++i) {
        if (i >= u_pointCount) break;
        vec3 d = u_pointPosRange[i].xyz - v_worldPos;
        float x2 = dot(d, d) * u_pointPosRange[i].w;
        if (x2 >= 1.0) continue;
        light += shade(n, toEye, d * inversesqrt(max(dot(d, d), 1e-8)), u_pointColor[i] * rangeFalloff(x2));
    }
    vec3 sd = u_spotPos - v_worldPos;
    float sx2 = dot(sd, sd) * u_spotParams.x;
    if (sx2 < 1.0) {
        vec3 l = sd * inversesqrt(max(dot(sd, sd), 1e-8));
        float cone = smoothstep(u_spotParams.y, u_spotParams.z, dot(-l, u_spotDir));
        light += shade(n, toEye, l, u_spotColor * cone * rangeFalloff(sx2));
    }

    vec3 color = albedo * light + v_emission;
#if FOG_MODE == -1
    if (u_fogMode != 0) {
        float f;
        if (u_fogMode == 1) {
            f = (u_fogParams.y - eyeDist) / max(u_fogParams.y - u_fogParams.x, 1e-4);
        } else if (u_fogMode == 2) {
            f = exp(-u_fogParams.z * eyeDist);
        } else {
            float k = u_fogParams.z * eyeDist;
            f = exp(-k * k);
        }
        color = mix(u_fogColor, color, clamp(f, 0.0, 1.0));
    }
#elif FOG_MODE != 0
#if FOG_MODE == 1
    float f = (u_fogParams.y - eyeDist) / max(u_fogParams.y - u_fogParams.x, 1e-4);
#elif FOG_MODE == 2
    float f = exp(-u_fogParams.z * eyeDist);
#else
    float k = u_fogParams.z * eyeDist;
    float f = exp(-k * k);
#endif
    color = mix(u_fogColor, color, clamp(f, 0.0, 1.0));
#endif
    o_color = vec4(encodeGamma(clamp(color * u_brightness, 0.0, 1.0)), alpha);
}
)";

// Positions only, for passes that need depth. The skinning and the grouping of the matrix products
// repeat the lit shader's, because invariant gives equal results only for equal expressions:
// multiplying the two matrices together first would round differently and the passes would
// disagree. Attribute locations 0, 4 and 5 match the lit shader too, so one vertex layout can
// serve both. Joint indices have to stay below 32, and the weights are not normalised here, so
// they have to sum to 1.
const char* kDepthVertex = R"(
#ifndef SKINNED
#define SKINNED 0
#endif
layout(location = 0) in vec3 a_position;
#if SKINNED
layout(location = 4) in vec4 a_joints;
layout(location = 5) in vec4 a_weights;
uniform mat4 u_joints[32];
#endif
uniform mat4 u_model;
uniform mat4 u_lightViewProj;
invariant gl_Position;
void main() {
    vec4 local = vec4(a_position, 1.0);
#if SKINNED
    mat4 skin = a_weights.x * u_joints[int(a_joints.x)] + a_weights.y * u_joints[int(a_joints.y)] +
                a_weights.z * u_joints[int(a_joints.z)] + a_weights.w * u_joints[int(a_joints.w)];
    local = skin * local;
#endif
    gl_Position = u_lightViewProj * (u_model * local);
}
)";

// The colour is a constant; the useful result is the depth written by the rasteriser. No texture
// is read, so a transparent texel writes depth just like an opaque one.
const char* kDepthFragment = R"(
layout(location = 0) out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// Maps pixels to clip space and flips y, since GL's y axis points up. On an 800 by 600 screen, (0,
// 0) becomes (-1, 1), (400, 300) becomes (0, 0) and (800, 600) becomes (1, -1). u_screen has to be
// non-zero in both parts. Unlike the lit shader, the texture coordinate is passed on unflipped, so
// v = 0 is the row uploaded first, the top of an image.
const char* kOverlayVertex = R"(
layout(location = 0) in vec2 a_position;  // screen pixels, origin top-left
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

const char* kOverlayFragment = R"(
in vec2 v_uv;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
uniform sampler2D u_texture;
void main() { o_color = v_color * texture(u_texture, v_uv); }
)";

// Positions are already in world space, so there is no model matrix; moving a line means writing
// new vertices.
const char* kLineVertex = R"(
layout(location = 0) in vec3 a_position;  // world
layout(location = 1) in vec4 a_color;
uniform mat4 u_viewProj;
out vec4 v_color;
void main() {
    v_color = a_color;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// The colour goes out as given, without lighting, fog or gamma encoding. It is interpolated along
// the line, so ends of different colours blend.
const char* kLineFragment = R"(
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() { o_color = v_color; }
)";

// The accessors below pick entries by index, so the order here is part of their contract: insert
// new sources at the end. The vector is built during static initialisation, so the accessors
// should not be called from another file's static initialisers.
const std::vector<ShaderSource> kSources = {
    {"lit", kLitVertex, kLitFragment},
    {"depth", kDepthVertex, kDepthFragment},
    {"overlay", kOverlayVertex, kOverlayFragment},
    {"line", kLineVertex, kLineFragment},
};

// Compiles one stage. On failure it appends the driver's log, labelled with what, to error, so
// that the messages of both stages can collect in one string.
bool compileStage(GLuint shader, const std::string& text, const char* what, std::string& error) {
    const char* src = text.c_str();
    // The null length array tells GL that the string ends at its NUL. GL copies the text, so the
    // pointer only has to last for this call.
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    // Zeroed, so it is a valid empty string even if the driver writes nothing. A log longer than
    // 2047 characters is cut off.
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error += std::string(what) + ": " + log;
    return false;
}

}  // namespace

const std::vector<ShaderSource>& shaderSources() { return kSources; }
const ShaderSource& litShader() { return kSources[0]; }
const ShaderSource& depthShader() { return kSources[1]; }
const ShaderSource& overlayShader() { return kSources[2]; }
const ShaderSource& lineShader() { return kSources[3]; }

// The version directive has to come before everything else in a shader, so this text goes first.
// GLSL ES has no default float precision in fragment shaders, hence the precision lines; desktop
// GLSL does not need them.
std::string shaderHeader(GlApi api) {
    if (api == GlApi::Gles30) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    return "#version 330 core\n";
}

// Returns the linked program, which the caller owns, or 0 with the reason in error; on success
// error is left untouched. A GL context has to be current. The defines reach both stages, and each
// belongs on a line of its own: "#define SKINNED 1\n" makes the vertex source skip its default of
// 0 and compile the joint code.
unsigned compileProgram(const ShaderSource& source, GlApi api, std::string& error, const std::string& defines) {
    std::string header = shaderHeader(api) + defines;
    GLuint vs = glCreateShader(GL_VERTEX_SHADER), fs = glCreateShader(GL_FRAGMENT_SHADER);
    std::string err;
    bool ok = compileStage(vs, header + source.vertex, "vertex", err);
    // The compile call stands before the && so that it runs even when the vertex stage failed, and
    // one attempt reports the errors of both stages.
    ok = compileStage(fs, header + source.fragment, "fragment", err) && ok;
    GLuint program = 0;
    if (ok) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // Attribute locations are fixed by the layout qualifiers in the sources, so nothing has to
        // be bound before linking.
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        // Two stages can compile separately and still fail here, for example when an output of one
        // and the matching input of the other differ in type.
        if (!linked) {
            char log[2048] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            err += std::string("link: ") + log;
            glDeleteProgram(program);
            // Zero again, so that the deleted name is not returned and the error below is filled
            // in.
            program = 0;
        }
    }
    // Reached on success and failure alike, so the shader objects do not leak. A shader still
    // attached to a program is only marked, and GL frees it along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    // A failed vertex stage in the lit source gives "shader 'lit' vertex: " followed by the
    // driver's log.
    if (!program) error = std::string("shader '") + source.name + "' " + err;
    return program;
}

}  // namespace ah::render
