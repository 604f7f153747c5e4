/*
 * Gives native code a way into Java from whichever thread it runs on, and converts strings between
 * Java's UTF-16 and the engine's UTF-8. The VM pointer must be stored first, since both method
 * look-ups start by asking for the calling thread's environment and come back empty without it. A
 * thread attached on the way is detached when it ends. Failed look-ups and string calls pass
 * through one routine that clears and logs the Java exception, so later JNI calls can go ahead.
 */
#include "engine/platform/android/JniGlue.h"

#include <atomic>
#include <string>
#include <utility>

#include "engine/base/Log.h"

namespace engine {
namespace {
// Shared by all threads, hence atomic: one thread stores the VM while others may already be asking
// for their environment.
std::atomic<JavaVM*> g_vm{nullptr};

// Detaches a thread that getEnv attached when that thread ends, as the VM requires.
struct ThreadAttachment {
    // Stays null on threads that getEnv did not attach, so the destructor leaves Java's own
    // threads, and those attached by other code, alone.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;

constexpr char32_t kReplacement = 0xFFFD;

// The lead byte carries the length and the top bits, and each following byte carries six more.
// U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 0x02, 0x80 | 0x2C, giving E2 82 AC.
// Surrogates must be resolved before the call, as they are not checked here.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(const jchar* units, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            // Joins a high and a low surrogate, ten bits from each: D83D DE00 gives 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600. The ++i consumes the low half, so the loop does not
            // meet it again as an unpaired one.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

// Malformed bytes become U+FFFD, one per byte.
std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        // The number of continuation bytes the lead announces: 0xE2 >> 4 is 14, so two follow. A
        // stray continuation byte or a lead of 0xF8 and above gives -1 and is rejected below.
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
        char32_t c = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        // A sequence cut off by the end of the text is invalid, and testing that first keeps the
        // loop below from reading past the buffer.
        bool valid = extra >= 0 && i + extra < size;
        for (int k = 1; valid && k <= extra; ++k) {
            valid = (bytes[i + k] & 0xC0) == 0x80;
            c = (c << 6) | (bytes[i + k] & 0x3F);
        }
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms, values past U+10FFFF and encoded surrogates. C0 80 decodes to 0,
        // below the two-byte minimum of 0x80, so it becomes two U+FFFD. The valid test must come
        // first, because extra may be -1 and would index outside the table.
        if (valid && (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))) valid = false;
        if (!valid) {
            out += static_cast<char16_t>(kReplacement);
            // Only the lead is skipped; the byte after it is tried as a new lead, so a good
            // character following a broken sequence survives.
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            // The reverse of the joining above: U+1F600 less 0x10000 is 0xF600, which splits into
            // D83D and DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += extra + 1;
    }
    return out;
}

JniGlue::Method find(const char* className, const char* name, const char* signature, bool isStatic) {
    JniGlue::Method method;
    JNIEnv* env = JniGlue::getEnv();
    if (!env) return method;
    method.env = env;
    // a missing class or method raises NoClassDefFoundError or NoSuchMethodError, which is the one log line
    method.cls = env->FindClass(className);
    // Without a class there is nothing to ask for a method, and a pending exception would make the
    // next look-up illegal.
    if (JniGlue::clearException(env, className) || !method.cls) return method;
    method.id =
        isStatic ? env->GetStaticMethodID(method.cls, name, signature) : env->GetMethodID(method.cls, name, signature);
    // The class reference stays in the result even when the method is missing; the Method's
    // destructor releases it.
    if (JniGlue::clearException(env, name)) method.id = nullptr;
    return method;
}
}  // namespace

void JniGlue::setJavaVM(JavaVM* vm) {
    g_vm.store(vm);
}

JavaVM* JniGlue::getJavaVM() {
    return g_vm.load();
}

JNIEnv* JniGlue::getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    void* env = nullptr;
    // GetEnv only reports on the thread and does not attach it, so a thread the VM already knows
    // takes the short way out and is not marked for detaching.
    jint status = vm->GetEnv(&env, JNI_VERSION_1_4);
    if (status == JNI_EDETACHED) {
        JNIEnv* attached = nullptr;
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK) {
            engine::log("JNI: cannot attach the thread to the Java VM");
            return nullptr;
        }
        t_attachment.vm = vm;
        return attached;
    }
    return status == JNI_OK ? static_cast<JNIEnv*>(env) : nullptr;
}

bool JniGlue::clearException(JNIEnv* env, const char* where) {
    if (!env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // The exception has to be cleared before it is described, since FindClass and the calls after
    // it may not run with one pending. The local reference in thrown keeps the object alive
    // meanwhile.
    env->ExceptionClear();
    std::string text = "(no description)";
    if (thrown) {
        jclass throwable = env->FindClass("java/lang/Throwable");
        jmethodID describe = throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
        if (describe) {
            auto description = static_cast<jstring>(env->CallObjectMethod(thrown, describe));
            if (!env->ExceptionCheck() && description) text = toString(env, description);
            if (description) env->DeleteLocalRef(description);
        }
        env->ExceptionClear();  // describing it must not leave a second one behind
        if (throwable) env->DeleteLocalRef(throwable);
        env->DeleteLocalRef(thrown);
    }
    engine::log("JNI: Java exception in %s: %s", where, text.c_str());
    return true;
}

// Moving empties the source, so the class reference has one owner and is deleted once. Local
// references belong to a thread, so a Method must be used and destroyed on the thread that found
// it.
JniGlue::Method::Method(Method&& other) noexcept
    : env(std::exchange(other.env, nullptr)),
      cls(std::exchange(other.cls, nullptr)),
      id(std::exchange(other.id, nullptr)) {}

JniGlue::Method& JniGlue::Method::operator=(Method&& other) noexcept {
    if (this != &other) {
        // The old class goes first, through the old env, before both are overwritten.
        if (cls) env->DeleteLocalRef(cls);
        env = std::exchange(other.env, nullptr);
        cls = std::exchange(other.cls, nullptr);
        id = std::exchange(other.id, nullptr);
    }
    return *this;
}

JniGlue::Method::~Method() {
    if (cls) env->DeleteLocalRef(cls);
}

JniGlue::Method JniGlue::findStaticMethod(const char* className, const char* name, const char* signature) {
    return find(className, name, signature, true);
}

JniGlue::Method JniGlue::findMethod(const char* className, const char* name, const char* signature) {
    return find(className, name, signature, false);
}

// Java strings go through UTF-16: JNI's own "UTF" calls speak a modified UTF-8 that differs for characters
// outside the BMP (and a VM may abort on input that is not), so ours stay plain UTF-8.
std::string JniGlue::toString(JNIEnv* env, jstring text) {
    if (!text) return "";
    const jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units) {
        clearException(env, "GetStringChars");
        return "";
    }
    std::string result = utf16ToUtf8(units, static_cast<size_t>(length));
    // The characters are already copied into result, so the VM's buffer can go back; skipping this
    // would leak it or keep it pinned.
    env->ReleaseStringChars(text, units);
    return result;
}

jstring JniGlue::newString(JNIEnv* env, const std::string& text) {
    std::u16string units = utf8ToUtf16(text);
    // The length is passed explicitly, so zero characters inside the text are kept and no
    // terminator is needed.
    jstring result = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (!result) clearException(env, "NewString");
    return result;
}

}  // namespace engine
