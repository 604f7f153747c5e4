// The library's JNI entry points. The app's activity is com.vantu.zorbi.TovaActivity; its renderer and the
// engine's native entries are the static native methods of com.vantu.zorbi.TovaRenderer:
//
//   static native void nativeInit(int width, int height);      surface created (again after a lost context)
//   static native void nativeRender();                          draw one frame
//   static native void nativeOnPause();                         the activity went to the background
//   static native void nativeOnResume();                        the activity came back
//   static native void nativeTouchesBegin(int id, float x, float y);
//   static native void nativeTouchesEnd(int id, float x, float y);
//   static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
//   static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
//   static native boolean nativeKeyDown(int keyCode);           KEYCODE_BACK (4) and KEYCODE_MENU (82); true when
//                                                               taken
//
// Touch coordinates are surface pixels, origin top-left. The activity itself declares
//
//   native void payCallback(int handle);                        the payment page opened with handle has ended
//   native void doBinding(String bindId, String token, int type, int handler);   the social login's result
//
// All of them are called on the GL thread. What the host calls in Java is in JniJavaSide.
#include <jni.h>

#include "engine/base/Memory.h"
#include "engine/platform/android/JniGlue.h"
#include "host/ActivityCallbacks.h"
#include "host/NativeInit.h"
#include "host/platform/android/JniJavaSide.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* reserved) {
    engine::tuneAllocator();
    engine::JniGlue::setJavaVM(vm);
    static JniJavaSide javaSide;
    JavaSide::install(&javaSide);
    return JNI_VERSION_1_4;
}

extern "C" JNIEXPORT void JNICALL Java_com_vantu_zorbi_TovaRenderer_nativeInit(JNIEnv* env, jclass clazz, jint width,
                                                                               jint height) {
    tova_renderer_native_init(width, height);
}

extern "C" JNIEXPORT void JNICALL Java_com_vantu_zorbi_TovaActivity_payCallback(JNIEnv* env, jobject thiz,
                                                                                jint handle) {
    ActivityCallbacks::payCallback(handle);
}

extern "C" JNIEXPORT void JNICALL Java_com_vantu_zorbi_TovaActivity_doBinding(JNIEnv* env, jobject thiz, jstring bindId,
                                                                              jstring token, jint type, jint handler) {
    ActivityCallbacks::doBinding(engine::JniGlue::toString(env, bindId), engine::JniGlue::toString(env, token), type,
                                 handler);
}
