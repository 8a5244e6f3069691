// Shader sources shared by desktop GL 3.3 core and GLES 3.0, and the
// compile/link helper. Each source is written in the common subset of
// GLSL 3.30 and GLSL ES 3.00; shaderHeader() supplies the version line and
// default precisions per target.
#pragma once

#include <string>
#include <vector>

#include "platform/render/window.h"

namespace ah::render {

// Upper bound of point lights a draw can take; quality presets use fewer.
inline constexpr int kMaxPointLights = 8;

struct ShaderSource {
    const char* name;
    const char* vertex;    // body without the version line
    const char* fragment;  // body without the version line
};

// Every program the server uses, for the compile test and for the server.
const std::vector<ShaderSource>& shaderSources();
const ShaderSource& litShader();
const ShaderSource& depthShader();
const ShaderSource& overlayShader();
const ShaderSource& lineShader();

std::string shaderHeader(GlApi api);

// Compiles and links against the current context. Returns 0 and sets `error`
// (with the program name and the driver's log) on failure. `defines` are
// "#define NAME VALUE" lines placed after the version line.
unsigned compileProgram(const ShaderSource& source, GlApi api, std::string& error, const std::string& defines = {});

}  // namespace ah::render
