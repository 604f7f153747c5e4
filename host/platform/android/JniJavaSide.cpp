/*
 * Carries the host's calls over JNI to static methods of two Java classes and to instance methods
 * of the activity. Instance calls first fetch the activity through activityInstance; the void ones
 * share callActivity, while getPackageName does the same steps itself because it needs a result. A
 * failed lookup or a Java exception ends a call quietly, and the string getters then return an
 * empty string.
 */
#include "host/platform/android/JniJavaSide.h"

#include "engine/platform/android/JniGlue.h"

using engine::JniGlue;

namespace {
constexpr char kActivity[] = "com/vantu/zorbi/TovaActivity";
constexpr char kHelper[] = "com/vantu/zorbi/TovaHelper";
constexpr char kSdkManager[] = "com/vantu/zorbi/SDKManager";

// A local reference to the activity, or null.
jobject activityInstance(JNIEnv* env) {
    JniGlue::Method get = JniGlue::findStaticMethod(kActivity, "getActivityInstance", "()Ljava/lang/Object;");
    if (!get) return nullptr;
    jobject activity = env->CallStaticObjectMethod(get.cls, get.id);
    // A pending exception must be cleared before most other JNI calls may be made, and the
    // returned reference means nothing once one was thrown.
    if (JniGlue::clearException(env, "getActivityInstance")) return nullptr;
    return activity;
}

// Calls a void instance method of the activity with the given arguments, when there is an activity.
template <typename... Args>
void callActivity(const char* name, const char* signature, Args... args) {
    JNIEnv* env = JniGlue::getEnv();
    if (!env) return;
    jobject activity = activityInstance(env);
    if (!activity) return;
    // A failed lookup only skips the call, so the activity reference below is still released.
    if (JniGlue::Method method = JniGlue::findMethod(kActivity, name, signature)) {
        env->CallVoidMethod(activity, method.id, args...);
        JniGlue::clearException(env, name);
    }
    env->DeleteLocalRef(activity);
}
}  // namespace

std::string JniJavaSide::getMacAddress() {
    JniGlue::Method method = JniGlue::findStaticMethod(kHelper, "getMacAddress", "()Ljava/lang/String;");
    if (!method) return "";
    auto text = static_cast<jstring>(method.env->CallStaticObjectMethod(method.cls, method.id));
    if (JniGlue::clearException(method.env, "getMacAddress") || !text) return "";
    // The text is copied into a std::string before its Java reference is released.
    std::string address = JniGlue::toString(method.env, text);
    method.env->DeleteLocalRef(text);
    return address;
}

std::string JniJavaSide::getPackageName() {
    JNIEnv* env = JniGlue::getEnv();
    if (!env) return "";
    jobject activity = activityInstance(env);
    if (!activity) return "";
    std::string name;
    if (JniGlue::Method method = JniGlue::findMethod(kActivity, "getPackageName", "()Ljava/lang/String;")) {
        auto text = static_cast<jstring>(env->CallObjectMethod(activity, method.id));
        // After an exception the result is not read, and name stays empty.
        if (!JniGlue::clearException(env, "getPackageName") && text) name = JniGlue::toString(env, text);
        if (text) env->DeleteLocalRef(text);
    }
    env->DeleteLocalRef(activity);
    return name;
}

void JniJavaSide::initSDK(int type) {
    if (JniGlue::Method method = JniGlue::findStaticMethod(kSdkManager, "initSDK", "(I)V")) {
        method.env->CallStaticVoidMethod(method.cls, method.id, static_cast<jint>(type));
        JniGlue::clearException(method.env, "initSDK");
    }
}

void JniJavaSide::doLogin(int type, int handler) {
    callActivity("doLogin", "(II)V", static_cast<jint>(type), static_cast<jint>(handler));
}

void JniJavaSide::openPage(int kind, const std::string& orderInfo, int handle) {
    JNIEnv* env = JniGlue::getEnv();
    if (!env) return;
    jstring info = JniGlue::newString(env, orderInfo);
    if (!info) return;
    callActivity("openPage", "(ILjava/lang/String;I)V", static_cast<jint>(kind), info, static_cast<jint>(handle));
    // callActivity does not release its arguments, so the string is released here whether or not
    // the page opened.
    env->DeleteLocalRef(info);
}

void JniJavaSide::openUmengFeedback() {
    callActivity("openUmengFeedback", "()V");
}
