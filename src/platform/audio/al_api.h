// The OpenAL entry points the device back end calls, reached through one table.
//
// A desktop Linux build does not link OpenAL: the library (and the sound
// servers' client libraries it pulls in) is opened when a device or loopback
// back end opens, so a headless run with the silent back end never maps it,
// and a machine without it plays silently. AH_OPENAL_LINKED links it instead
// (a platform that builds OpenAL into the application). The back end includes
// this header in place of <AL/al.h> and <AL/alc.h>; the macros at the end send
// each call through the table.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <string>

#define AH_AL_FUNCTIONS(X) \
    X(alBufferData) \
    X(alDeleteBuffers) \
    X(alDeleteSources) \
    X(alDistanceModel) \
    X(alDopplerFactor) \
    X(alEnable) \
    X(alGenBuffers) \
    X(alGenSources) \
    X(alGetError) \
    X(alGetSourcef) \
    X(alGetSourcei) \
    X(alIsExtensionPresent) \
    X(alListener3f) \
    X(alListenerf) \
    X(alListenerfv) \
    X(alSource3f) \
    X(alSourcePause) \
    X(alSourcePlay) \
    X(alSourceRewind) \
    X(alSourceStop) \
    X(alSourcef) \
    X(alSourcei) \
    X(alcCloseDevice) \
    X(alcCreateContext) \
    X(alcDestroyContext) \
    X(alcGetCurrentContext) \
    X(alcGetProcAddress) \
    X(alcIsExtensionPresent) \
    X(alcMakeContextCurrent) \
    X(alcOpenDevice)

namespace ah::audio::al {

struct Api {
#define AH_AL_MEMBER(name) decltype(&::name) name = nullptr;
    AH_AL_FUNCTIONS(AH_AL_MEMBER)
#undef AH_AL_MEMBER
};

// Opens OpenAL and fills the table (once; later calls answer the first one's
// result). False, with the reason in `error`, when the library or one of its
// entry points is missing.
bool load(std::string* error = nullptr);

// The table, for code that runs after a successful load(); a call before one
// is a programming fault (logged, then abort).
const Api& api();

}  // namespace ah::audio::al

// al_api.cpp fills the table by name and does without them.
#ifndef AH_AL_NO_CALL_MACROS
#define alBufferData (::ah::audio::al::api().alBufferData)
#define alDeleteBuffers (::ah::audio::al::api().alDeleteBuffers)
#define alDeleteSources (::ah::audio::al::api().alDeleteSources)
#define alDistanceModel (::ah::audio::al::api().alDistanceModel)
#define alDopplerFactor (::ah::audio::al::api().alDopplerFactor)
#define alEnable (::ah::audio::al::api().alEnable)
#define alGenBuffers (::ah::audio::al::api().alGenBuffers)
#define alGenSources (::ah::audio::al::api().alGenSources)
#define alGetError (::ah::audio::al::api().alGetError)
#define alGetSourcef (::ah::audio::al::api().alGetSourcef)
#define alGetSourcei (::ah::audio::al::api().alGetSourcei)
#define alIsExtensionPresent (::ah::audio::al::api().alIsExtensionPresent)
#define alListener3f (::ah::audio::al::api().alListener3f)
#define alListenerf (::ah::audio::al::api().alListenerf)
#define alListenerfv (::ah::audio::al::api().alListenerfv)
#define alSource3f (::ah::audio::al::api().alSource3f)
#define alSourcePause (::ah::audio::al::api().alSourcePause)
#define alSourcePlay (::ah::audio::al::api().alSourcePlay)
#define alSourceRewind (::ah::audio::al::api().alSourceRewind)
#define alSourceStop (::ah::audio::al::api().alSourceStop)
#define alSourcef (::ah::audio::al::api().alSourcef)
#define alSourcei (::ah::audio::al::api().alSourcei)
#define alcCloseDevice (::ah::audio::al::api().alcCloseDevice)
#define alcCreateContext (::ah::audio::al::api().alcCreateContext)
#define alcDestroyContext (::ah::audio::al::api().alcDestroyContext)
#define alcGetCurrentContext (::ah::audio::al::api().alcGetCurrentContext)
#define alcGetProcAddress (::ah::audio::al::api().alcGetProcAddress)
#define alcIsExtensionPresent (::ah::audio::al::api().alcIsExtensionPresent)
#define alcMakeContextCurrent (::ah::audio::al::api().alcMakeContextCurrent)
#define alcOpenDevice (::ah::audio::al::api().alcOpenDevice)
#endif
