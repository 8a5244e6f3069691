// The one place that decides where GL entry points come from. Desktop builds
// load them through libepoxy (which also dispatches GLES contexts); a mobile
// build replaces this header and gl_loader.cpp with its own loader. Nothing
// outside platform/render includes this file.
#pragma once

#include <epoxy/gl.h>

namespace ah::gl {

// Resolves the entry points for the context current on this thread. Returns
// false when no usable context is current. Safe to call more than once.
bool loadForCurrentContext();

// True when the current context is OpenGL ES.
bool isEs();

}  // namespace ah::gl
