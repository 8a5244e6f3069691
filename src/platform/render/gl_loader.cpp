#include "platform/render/gl.h"

namespace ah::gl {

bool loadForCurrentContext() {
    // libepoxy resolves lazily per call; all it needs is a current context,
    // which epoxy_gl_version() reports as a non-zero version.
    return epoxy_gl_version() > 0;
}

bool isEs() { return !epoxy_is_desktop_gl(); }

}  // namespace ah::gl
