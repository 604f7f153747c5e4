// The engine's native entries that the activity's renderer drives (the Java declarations are listed in
// host/android/JniEntry.cpp, beside the renderer's native init).
#include <jni.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/KeypadDispatcher.h"
#include "engine/core/TouchDispatcher.h"

namespace {
using TouchList = std::vector<std::pair<int, engine::Point>>;

// Android's key codes of the two keys the game hears.
constexpr jint kKeycodeBack = 4;
constexpr jint kKeycodeMenu = 82;

// Before the surface exists there is nothing to draw or touch.
engine::GLView* view() {
    return engine::Director::shared()->getOpenGLView();
}

// The dispatcher takes lists, so a single touch is wrapped as a list of one. The view turns the
// frame point into design coordinates, which is why v must not be null; callers test it first.
TouchList oneTouch(engine::GLView* v, jint id, jfloat x, jfloat y) {
    return {{id, v->frameToDesign(engine::Point(x, y))}};
}

// Arrays of unequal length give as many touches as the shortest holds.
TouchList touchList(JNIEnv* env, engine::GLView* v, jintArray ids, jfloatArray xs, jfloatArray ys) {
    TouchList touches;
    // JNI's array calls do not accept null references, so this test has to come before the lengths
    // are read. A null array gives an empty list, which the callers still pass on to the
    // dispatcher.
    if (!ids || !xs || !ys) return touches;
    // With 3 ids, 2 xs and 3 ys, count is 2 and the third id is dropped. Keeping count within each
    // array means the region copies below cannot raise an out-of-bounds exception.
    const jsize count = std::min({env->GetArrayLength(ids), env->GetArrayLength(xs), env->GetArrayLength(ys)});
    // The region calls copy into these buffers, so no array elements stay pinned and nothing has
    // to be released before returning.
    std::vector<jint> id(count);
    std::vector<jfloat> x(count), y(count);
    env->GetIntArrayRegion(ids, 0, count, id.data());
    env->GetFloatArrayRegion(xs, 0, count, x.data());
    env->GetFloatArrayRegion(ys, 0, count, y.data());
    for (jsize i = 0; i < count; ++i) touches.emplace_back(id[i], v->frameToDesign(engine::Point(x[i], y[i])));
    return touches;
}

engine::TouchDispatcher* touches() {
    return engine::Director::shared()->getTouchDispatcher();
}
}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_vantu_zorbi_TovaRenderer_nativeRender(JNIEnv* env, jclass clazz) {
    // A render call that arrives without a view is skipped whole, so the main loop does not run
    // for it.
    if (view()) engine::Director::shared()->mainLoop();
}

JNIEXPORT void JNICALL Java_com_vantu_zorbi_TovaRenderer_nativeOnPause(JNIEnv* env, jclass clazz) {
    // Pause and resume depend on the application rather than the view, so they are passed on even
    // while there is no surface. Without an application they do nothing.
    if (engine::Application* app = engine::Application::shared()) app->enterBackground();
}

JNIEXPORT void JNICALL Java_com_vantu_zorbi_TovaRenderer_nativeOnResume(JNIEnv* env, jclass clazz) {
    if (engine::Application* app = engine::Application::shared()) app->enterForeground();
}

JNIEXPORT void JNICALL Java_com_vantu_zorbi_TovaRenderer_nativeTouchesBegin(JNIEnv* env, jclass clazz, jint id,
                                                                            jfloat x, jfloat y) {
    // The view is fetched once and kept in v, so the one tested for null is the one that converts
    // the point.
    if (engine::GLView* v = view()) touches()->touchesBegan(oneTouch(v, id, x, y));
}

JNIEXPORT void JNICALL Java_com_vantu_zorbi_TovaRenderer_nativeTouchesEnd(JNIEnv* env, jclass clazz, jint id, jfloat x,
                                                                          jfloat y) {
    if (engine::GLView* v = view()) touches()->touchesEnded(oneTouch(v, id, x, y));
}

JNIEXPORT void JNICALL Java_com_vantu_zorbi_TovaRenderer_nativeTouchesMove(JNIEnv* env, jclass clazz, jintArray ids,
                                                                           jfloatArray xs, jfloatArray ys) {
    // Moves and cancels arrive as parallel arrays, where index i of each describes one touch;
    // begin and end carry one touch per call.
    if (engine::GLView* v = view()) touches()->touchesMoved(touchList(env, v, ids, xs, ys));
}

JNIEXPORT void JNICALL Java_com_vantu_zorbi_TovaRenderer_nativeTouchesCancel(JNIEnv* env, jclass clazz, jintArray ids,
                                                                             jfloatArray xs, jfloatArray ys) {
    if (engine::GLView* v = view()) touches()->touchesCancelled(touchList(env, v, ids, xs, ys));
}

// Returns to Java what the dispatcher answered for Back or Menu. Other keys, and any key pressed
// while there is no view, return JNI_FALSE without reaching the dispatcher.
JNIEXPORT jboolean JNICALL Java_com_vantu_zorbi_TovaRenderer_nativeKeyDown(JNIEnv* env, jclass clazz, jint keyCode) {
    if (!view()) return JNI_FALSE;
    engine::KeypadDispatcher* keypad = engine::Director::shared()->getKeypadDispatcher();
    if (keyCode == kKeycodeBack) return keypad->dispatchKeypadEvent(engine::KeypadEvent::Back) ? JNI_TRUE : JNI_FALSE;
    if (keyCode == kKeycodeMenu) return keypad->dispatchKeypadEvent(engine::KeypadEvent::Menu) ? JNI_TRUE : JNI_FALSE;
    return JNI_FALSE;
}

}  // extern "C"
