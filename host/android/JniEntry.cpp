#include <jni.h>

#include "host/NativeInit.h"

namespace {
JavaVM* g_javaVM = nullptr;
}

// The Java VM for the calls into Java of the platform bridge.
extern "C" JavaVM* tova_java_vm() {
    return g_javaVM;
}

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* reserved) {
    g_javaVM = vm;
    return JNI_VERSION_1_4;
}

// The renderer's surface-created callback.
extern "C" JNIEXPORT void JNICALL Java_com_vantu_zorbi_TovaRenderer_nativeInit(JNIEnv* env, jclass clazz, jint width,
                                                                               jint height) {
    tova_renderer_native_init(width, height);
}
