// The skin engine's two exported calls. On 32-bit Windows they are __stdcall
// with undecorated names; elsewhere plain C calls.
#pragma once

#if defined(_WIN32)
#define SKINH_CALL __stdcall
#else
#define SKINH_CALL
#endif

#if defined(SKINH_BUILDING_ENGINE)
#if defined(_WIN32)
#define SKINH_EXPORT __declspec(dllexport)
#else
#define SKINH_EXPORT __attribute__((visibility("default")))
#endif
#else
#define SKINH_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// enable: 1 switches the glass look on, 0 off.
SKINH_EXPORT int SKINH_CALL SkinH_SetAero(int enable);

// Puts the skin in force for every window of the calling program. The buffer
// is only read during the call. options is an empty text; the three integers
// are 0. Returns 0 on success, non-zero when the skin was rejected.
SKINH_EXPORT int SKINH_CALL SkinH_AttachRes(const unsigned char* skin, int size,
                                            const char* options, int reserved1, int reserved2,
                                            int reserved3);

typedef int(SKINH_CALL* SkinH_SetAeroFn)(int);
typedef int(SKINH_CALL* SkinH_AttachResFn)(const unsigned char*, int, const char*, int, int, int);

#ifdef __cplusplus
}
#endif
