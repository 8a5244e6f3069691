// The one place that decides where GL entry points come from. The renderer
// calls through a table filled from the context's own loader (SDL's, which asks
// GLX or EGL) once a window's context is current: no GL library is linked, so
// a headless run maps and binds none of it.
// Nothing outside platform/render includes this file.
#pragma once

// Types, enums and the PFNGL...PROC pointer types: the Khronos core header on
// the desktop (no prototypes), the GLES 3.0 header on Android.
#if defined(__ANDROID__)
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif

// Every GL 3.3 / GLES 3.0 entry point the renderer calls; a new call goes here.
#define AH_GL_FUNCTIONS(X) \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture) \
    X(PFNGLATTACHSHADERPROC, glAttachShader) \
    X(PFNGLBINDBUFFERPROC, glBindBuffer) \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer) \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer) \
    X(PFNGLBINDTEXTUREPROC, glBindTexture) \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray) \
    X(PFNGLBLENDFUNCPROC, glBlendFunc) \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate) \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer) \
    X(PFNGLBUFFERDATAPROC, glBufferData) \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus) \
    X(PFNGLCLEARPROC, glClear) \
    X(PFNGLCLEARCOLORPROC, glClearColor) \
    X(PFNGLCOLORMASKPROC, glColorMask) \
    X(PFNGLCOMPILESHADERPROC, glCompileShader) \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram) \
    X(PFNGLCREATESHADERPROC, glCreateShader) \
    X(PFNGLCULLFACEPROC, glCullFace) \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers) \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers) \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram) \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers) \
    X(PFNGLDELETESHADERPROC, glDeleteShader) \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures) \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays) \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc) \
    X(PFNGLDEPTHMASKPROC, glDepthMask) \
    X(PFNGLDISABLEPROC, glDisable) \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays) \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers) \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements) \
    X(PFNGLENABLEPROC, glEnable) \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
    X(PFNGLFINISHPROC, glFinish) \
    X(PFNGLFLUSHPROC, glFlush) \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer) \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D) \
    X(PFNGLFRONTFACEPROC, glFrontFace) \
    X(PFNGLGENBUFFERSPROC, glGenBuffers) \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers) \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers) \
    X(PFNGLGENTEXTURESPROC, glGenTextures) \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays) \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap) \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv) \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog) \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv) \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog) \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv) \
    X(PFNGLGETSTRINGPROC, glGetString) \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation) \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram) \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei) \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset) \
    X(PFNGLREADBUFFERPROC, glReadBuffer) \
    X(PFNGLREADPIXELSPROC, glReadPixels) \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample) \
    X(PFNGLSCISSORPROC, glScissor) \
    X(PFNGLSHADERSOURCEPROC, glShaderSource) \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D) \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri) \
    X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D) \
    X(PFNGLUNIFORM1FPROC, glUniform1f) \
    X(PFNGLUNIFORM1IPROC, glUniform1i) \
    X(PFNGLUNIFORM2FPROC, glUniform2f) \
    X(PFNGLUNIFORM3FPROC, glUniform3f) \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv) \
    X(PFNGLUNIFORM4FPROC, glUniform4f) \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv) \
    X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv) \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv) \
    X(PFNGLUSEPROGRAMPROC, glUseProgram) \
    X(PFNGLVERTEXATTRIB2FPROC, glVertexAttrib2f) \
    X(PFNGLVERTEXATTRIB3FPROC, glVertexAttrib3f) \
    X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer) \
    X(PFNGLVIEWPORTPROC, glViewport)

namespace ah::gl {

struct Api {
#define AH_GL_MEMBER(type, name) type name = nullptr;
    AH_GL_FUNCTIONS(AH_GL_MEMBER)
#undef AH_GL_MEMBER
};

// The entry points of the context loaded last.
extern Api api;

// Resolves the entry points for the context current on this thread. Returns
// false when no usable context is current or one of them is missing (the
// log says which). Safe to call more than once: each call resolves again, for
// the context current then.
bool loadForCurrentContext();

// True when the context loaded last is OpenGL ES.
bool isEs();

}  // namespace ah::gl

// The calls read as plain GL and go through the table (gl_loader.cpp fills
// the table by name and does without them).
#ifndef AH_GL_NO_CALL_MACROS
#define glActiveTexture (::ah::gl::api.glActiveTexture)
#define glAttachShader (::ah::gl::api.glAttachShader)
#define glBindBuffer (::ah::gl::api.glBindBuffer)
#define glBindFramebuffer (::ah::gl::api.glBindFramebuffer)
#define glBindRenderbuffer (::ah::gl::api.glBindRenderbuffer)
#define glBindTexture (::ah::gl::api.glBindTexture)
#define glBindVertexArray (::ah::gl::api.glBindVertexArray)
#define glBlendFunc (::ah::gl::api.glBlendFunc)
#define glBlendFuncSeparate (::ah::gl::api.glBlendFuncSeparate)
#define glBlitFramebuffer (::ah::gl::api.glBlitFramebuffer)
#define glBufferData (::ah::gl::api.glBufferData)
#define glBufferSubData (::ah::gl::api.glBufferSubData)
#define glCheckFramebufferStatus (::ah::gl::api.glCheckFramebufferStatus)
#define glClear (::ah::gl::api.glClear)
#define glClearColor (::ah::gl::api.glClearColor)
#define glColorMask (::ah::gl::api.glColorMask)
#define glCompileShader (::ah::gl::api.glCompileShader)
#define glCreateProgram (::ah::gl::api.glCreateProgram)
#define glCreateShader (::ah::gl::api.glCreateShader)
#define glCullFace (::ah::gl::api.glCullFace)
#define glDeleteBuffers (::ah::gl::api.glDeleteBuffers)
#define glDeleteFramebuffers (::ah::gl::api.glDeleteFramebuffers)
#define glDeleteProgram (::ah::gl::api.glDeleteProgram)
#define glDeleteRenderbuffers (::ah::gl::api.glDeleteRenderbuffers)
#define glDeleteShader (::ah::gl::api.glDeleteShader)
#define glDeleteTextures (::ah::gl::api.glDeleteTextures)
#define glDeleteVertexArrays (::ah::gl::api.glDeleteVertexArrays)
#define glDepthFunc (::ah::gl::api.glDepthFunc)
#define glDepthMask (::ah::gl::api.glDepthMask)
#define glDisable (::ah::gl::api.glDisable)
#define glDrawArrays (::ah::gl::api.glDrawArrays)
#define glDrawBuffers (::ah::gl::api.glDrawBuffers)
#define glDrawElements (::ah::gl::api.glDrawElements)
#define glEnable (::ah::gl::api.glEnable)
#define glEnableVertexAttribArray (::ah::gl::api.glEnableVertexAttribArray)
#define glFinish (::ah::gl::api.glFinish)
#define glFlush (::ah::gl::api.glFlush)
#define glFramebufferRenderbuffer (::ah::gl::api.glFramebufferRenderbuffer)
#define glFramebufferTexture2D (::ah::gl::api.glFramebufferTexture2D)
#define glFrontFace (::ah::gl::api.glFrontFace)
#define glGenBuffers (::ah::gl::api.glGenBuffers)
#define glGenFramebuffers (::ah::gl::api.glGenFramebuffers)
#define glGenRenderbuffers (::ah::gl::api.glGenRenderbuffers)
#define glGenTextures (::ah::gl::api.glGenTextures)
#define glGenVertexArrays (::ah::gl::api.glGenVertexArrays)
#define glGenerateMipmap (::ah::gl::api.glGenerateMipmap)
#define glGetIntegerv (::ah::gl::api.glGetIntegerv)
#define glGetProgramInfoLog (::ah::gl::api.glGetProgramInfoLog)
#define glGetProgramiv (::ah::gl::api.glGetProgramiv)
#define glGetShaderInfoLog (::ah::gl::api.glGetShaderInfoLog)
#define glGetShaderiv (::ah::gl::api.glGetShaderiv)
#define glGetString (::ah::gl::api.glGetString)
#define glGetUniformLocation (::ah::gl::api.glGetUniformLocation)
#define glLinkProgram (::ah::gl::api.glLinkProgram)
#define glPixelStorei (::ah::gl::api.glPixelStorei)
#define glPolygonOffset (::ah::gl::api.glPolygonOffset)
#define glReadBuffer (::ah::gl::api.glReadBuffer)
#define glReadPixels (::ah::gl::api.glReadPixels)
#define glRenderbufferStorageMultisample (::ah::gl::api.glRenderbufferStorageMultisample)
#define glScissor (::ah::gl::api.glScissor)
#define glShaderSource (::ah::gl::api.glShaderSource)
#define glTexImage2D (::ah::gl::api.glTexImage2D)
#define glTexParameteri (::ah::gl::api.glTexParameteri)
#define glTexSubImage2D (::ah::gl::api.glTexSubImage2D)
#define glUniform1f (::ah::gl::api.glUniform1f)
#define glUniform1i (::ah::gl::api.glUniform1i)
#define glUniform2f (::ah::gl::api.glUniform2f)
#define glUniform3f (::ah::gl::api.glUniform3f)
#define glUniform3fv (::ah::gl::api.glUniform3fv)
#define glUniform4f (::ah::gl::api.glUniform4f)
#define glUniform4fv (::ah::gl::api.glUniform4fv)
#define glUniformMatrix3fv (::ah::gl::api.glUniformMatrix3fv)
#define glUniformMatrix4fv (::ah::gl::api.glUniformMatrix4fv)
#define glUseProgram (::ah::gl::api.glUseProgram)
#define glVertexAttrib2f (::ah::gl::api.glVertexAttrib2f)
#define glVertexAttrib3f (::ah::gl::api.glVertexAttrib3f)
#define glVertexAttrib4f (::ah::gl::api.glVertexAttrib4f)
#define glVertexAttribPointer (::ah::gl::api.glVertexAttribPointer)
#define glViewport (::ah::gl::api.glViewport)
#endif
