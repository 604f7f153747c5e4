#pragma once
#include <jni.h>

#include <string>

namespace engine {

// The engine's side of JNI: the Java VM, the calling thread's environment, method look-ups that own their class
// reference, and exceptions that are never left pending.
class JniGlue {
public:
    // JNI_OnLoad hands the VM over; nothing reaches Java before that.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment, attaching a native thread for its lifetime; null without a VM.
    static JNIEnv* getEnv();

    // Clears a pending Java exception and logs it with where; true when there was one.
    static bool clearException(JNIEnv* env, const char* where);

    // A method found by class, name and signature. Holds a local reference to its class until it goes; false
    // when the class or method is missing (the exception that caused is cleared and logged).
    class Method {
    public:
        Method() = default;
        Method(Method&& other) noexcept;
        Method& operator=(Method&& other) noexcept;
        Method(const Method&) = delete;
        Method& operator=(const Method&) = delete;
        ~Method();

        explicit operator bool() const { return id != nullptr; }

        JNIEnv* env = nullptr;
        jclass cls = nullptr;
        jmethodID id = nullptr;
    };
    static Method findStaticMethod(const char* className, const char* name, const char* signature);
    static Method findMethod(const char* className, const char* name, const char* signature);

    // The text of a Java string (empty for null); the reference is left to the caller.
    static std::string toString(JNIEnv* env, jstring text);
    // A new local Java string; null (with the exception cleared) when it cannot be made.
    static jstring newString(JNIEnv* env, const std::string& text);
};

}  // namespace engine
