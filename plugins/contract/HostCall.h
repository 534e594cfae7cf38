#pragma once
// Calling conventions of the host boundary. They only exist on 32-bit x86;
// elsewhere the native convention stands in.
#if defined(__i386__) || defined(_M_IX86)
#define QZ_PLUGIN32 1
#define QZ_STDCALL __attribute__((stdcall))
#define QZ_HOSTCALL __attribute__((regparm(1)))
#else
#define QZ_PLUGIN32 0
#define QZ_STDCALL
#define QZ_HOSTCALL
#endif

#if defined(_WIN32)
#define QZ_EXPORT __declspec(dllexport)
#else
#define QZ_EXPORT __attribute__((visibility("default")))
#endif
