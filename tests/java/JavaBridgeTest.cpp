// Runs a real JVM in this process. The stand-in classes load libtova with System.loadLibrary; this program links
// the same libtova, so the host it looks at is the one the JVM drives.
#include <gtest/gtest.h>
#include <jni.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/android/JniGlue.h"
#include "host/platform/GamePlatform.h"
#include "host/platform/JavaBridge.h"
#include "host/NativeInit.h"
#include "host/platform/SdkClient.h"
#include "host/platform/SdkService.h"
#include "host/platform/Statistics.h"
#include "resources/ResourceMgr.h"
#include "tests/support/RefusingPort.h"

// Declared here so that a test can call the library's own entry point directly.
extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

// The VM handles its own SIGSEGV (null checks, safepoints): a sanitizer build must leave that signal to it, and
// the VM's memory at exit is not ours to report.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}
// For runs whose ASAN_OPTIONS turn leak checks back on: what the VM keeps until exit is the VM's.
extern "C" const char* __lsan_default_suppressions() {
    // Matches leaks that have libjvm.so in their allocation stack; leaks of the host and the tests
    // are still reported.
    return "leak:libjvm.so\n";
}

namespace {

// Both are filled by JvmEnvironment before the first test. A JNIEnv belongs to the thread that
// created the VM, so the helpers below must run on the test's main thread.
JavaVM* g_vm = nullptr;
JNIEnv* g_env = nullptr;

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The adjacent literals are joined at compile time, so the macro must be a quoted string.
        // The options below point into these strings, which therefore have to live until the VM is
        // created.
        std::string classPath = "-Djava.class.path=" TOVA_TEST_CLASSES;
        std::string libraryPath = "-Djava.library.path=" TOVA_LIBRARY_DIR;
        std::string checkJni = "-Xcheck:jni";  // the VM refuses JNI misuse instead of crashing later
        JavaVMOption options[] = {
            {classPath.data(), nullptr}, {libraryPath.data(), nullptr}, {checkJni.data(), nullptr}};
        // Zeroed arguments leave ignoreUnrecognized off: the VM refuses to start on an option it
        // doesn't know instead of skipping it.
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = std::size(options);
        args.options = options;
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&g_env), &args), JNI_OK);
    }
};
// The variable exists for its initialiser, which registers the environment before main runs the
// tests. googletest owns the object from then on, so it must not be deleted here.
const auto* g_jvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

// Looks a class up once and keeps it for the rest of the run. The cache holds global references
// because a local one is tied to its thread and frame; they are never released. A failed lookup
// leaves null in the map, so the next call tries again.
jclass javaClass(const char* name) {
    static std::map<std::string, jclass> classes;
    jclass& cls = classes[name];
    if (!cls) {
        jclass local = g_env->FindClass(name);
        EXPECT_NE(local, nullptr) << name;
        cls = static_cast<jclass>(g_env->NewGlobalRef(local));
        g_env->DeleteLocalRef(local);
    }
    return cls;
}

constexpr char kActivity[] = "com/vantu/zorbi/TovaActivity";
constexpr char kHelper[] = "com/vantu/zorbi/TovaHelper";
constexpr char kRenderer[] = "com/vantu/zorbi/TovaRenderer";

// Calls a static Java method; any exception fails the case.
template <typename... Args>
void callStatic(const char* cls, const char* name, const char* signature, Args... args) {
    // The signature must end in V, since the call below is the void one. Float arguments are
    // promoted to double on their way through the C variadic call, which is what JNI expects for
    // F. A failed assertion returns only from this helper; the test itself goes on.
    jmethodID id = g_env->GetStaticMethodID(javaClass(cls), name, signature);
    ASSERT_NE(id, nullptr) << name;
    g_env->CallStaticVoidMethod(javaClass(cls), id, args...);
    ASSERT_FALSE(g_env->ExceptionCheck()) << name;
}

// Separate from callStatic because it needs the boolean answer: true when the game took the key,
// false when it is left to the system.
bool keyDown(int keyCode) {
    jmethodID id = g_env->GetStaticMethodID(javaClass(kRenderer), "nativeKeyDown", "(I)Z");
    const bool taken = g_env->CallStaticBooleanMethod(javaClass(kRenderer), id, keyCode) == JNI_TRUE;
    EXPECT_FALSE(g_env->ExceptionCheck());
    return taken;
}

void render(int frames) {
    for (int i = 0; i < frames; ++i) callStatic(kRenderer, "nativeRender", "()V");
}

void setStaticString(const char* cls, const char* field, const char* value) {
    jfieldID id = g_env->GetStaticFieldID(javaClass(cls), field, "Ljava/lang/String;");
    // A null value is stored as a Java null, which differs from an empty string.
    jstring text = value ? g_env->NewStringUTF(value) : nullptr;
    g_env->SetStaticObjectField(javaClass(cls), id, text);
    if (text) g_env->DeleteLocalRef(text);
}

int staticInt(const char* cls, const char* field) {
    return g_env->GetStaticIntField(javaClass(cls), g_env->GetStaticFieldID(javaClass(cls), field, "I"));
}

// The calls the Java stand-ins recorded since the last look, one per line.
std::string takeCalls() {
    jmethodID id = g_env->GetStaticMethodID(javaClass(kActivity), "takeCalls", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(g_env->CallStaticObjectMethod(javaClass(kActivity), id));
    if (g_env->ExceptionCheck()) {
        ADD_FAILURE() << "takeCalls threw";
        return "";
    }
    const char* chars = g_env->GetStringUTFChars(text, nullptr);
    // The characters belong to the VM until they are released, so they are copied first.
    std::string calls = chars;
    g_env->ReleaseStringUTFChars(text, chars);
    g_env->DeleteLocalRef(text);
    return calls;
}

// Whether getActivityInstance() gives the activity or null.
void setActivityPresent(bool present) {
    jfieldID id = g_env->GetStaticFieldID(javaClass(kActivity), "instance", "Lcom/vantu/zorbi/TovaActivity;");
    // The activity is captured on the first call only, while the field still holds it, and put
    // back from here later. SetUp makes that first call with true; had the field been cleared
    // before, there would be nothing to restore. The global reference also keeps the object alive
    // while the field is null.
    static jobject activity = g_env->NewGlobalRef(g_env->GetStaticObjectField(javaClass(kActivity), id));
    g_env->SetStaticObjectField(javaClass(kActivity), id, present ? activity : nullptr);
}

struct OrderEnd {
    int code;
    std::string message;
    size_t extras;
};
struct RecordingClient : SdkClient {
    std::vector<OrderEnd> ends;
    void onOrderEnd(int code, const std::string& message, const Extras& extras) override {
        // Only the number of extras is kept, which is enough to tell that none came.
        ends.push_back({code, message, extras.size()});
    }
    ~RecordingClient() override = default;
};

class JavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        javaClass(kActivity);  // loads libtova, which installs the JNI side
        // An earlier test may have stopped halfway with the activity taken away.
        setActivityPresent(true);
        // Throws away what was recorded before this test, so that its own expectations start from
        // an empty list.
        takeCalls();
        // The sink captures this fixture, so TearDown must put the previous one back before the
        // fixture goes.
        previousSink = engine::setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(previousSink);
        // The tests' clients live on the stack of the test body; the service must not keep one for
        // the next test.
        SdkService::shared()->setClient(nullptr);
        // An exception still pending here would spoil the next test's first JNI call.
        EXPECT_FALSE(g_env->ExceptionCheck());
    }
    std::vector<std::string> log;
    engine::LogSink previousSink;
};

TEST_F(JavaBridgeTest, LoadsAndNamesTheDeviceFromJava) {
    // 0x00010004 is JNI_VERSION_1_4, the version the library asks of the VM.
    EXPECT_EQ(JNI_OnLoad(g_vm, nullptr), 0x00010004);
    setStaticString(kHelper, "macAddress", "0a:1b:2c:3d:4e:ff");
    // The device id is the address in upper case behind "AND_", while getDeviceIdenti gives it as
    // Java returned it.
    EXPECT_EQ(GamePlatform::getDeviceId(), "AND_0A:1B:2C:3D:4E:FF");
    EXPECT_EQ(GamePlatform::getDeviceIdenti(), "0a:1b:2c:3d:4e:ff");
    // The name is printed as well as returned, and the exact line is part of what is checked.
    testing::internal::CaptureStdout();
    EXPECT_EQ(GamePlatform::getPackageName(), "com.vantu.zorbi");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "getPackageName:com.vantu.zorbi\n");
}

// No answer from Java is the empty string, and the exception is not left for the next call.
TEST_F(JavaBridgeTest, MacAddressWithoutAnAnswerIsEmpty) {
    setStaticString(kHelper, "macAddress", nullptr);
    EXPECT_EQ(JavaBridge::getMacAdd(), "");
    setStaticString(kHelper, "macAddress", "0a:1b:2c:3d:4e:ff");
    // throwNext works for one call: the first request below gets the exception and an empty
    // answer, the second gets the address again.
    setStaticString(kActivity, "throwNext", "wifi is off");
    EXPECT_EQ(JavaBridge::getMacAdd(), "");
    EXPECT_EQ(JavaBridge::getMacAdd(), "0a:1b:2c:3d:4e:ff");
    ASSERT_FALSE(log.empty());
    // The exception is the first line logged, so the null answer before it logged nothing.
    EXPECT_NE(log.front().find("java.lang.IllegalStateException: wifi is off"), std::string::npos) << log.front();

    // a method or class the app does not have is no method, and leaves no exception behind
    EXPECT_FALSE(engine::JniGlue::findStaticMethod(kHelper, "getMacAddr", "()Ljava/lang/String;"));
    EXPECT_FALSE(engine::JniGlue::findStaticMethod("com/vantu/zorbi/NoSuchHelper", "getMacAddress", "()V"));
    EXPECT_FALSE(g_env->ExceptionCheck());
}

TEST_F(JavaBridgeTest, CallsReachJavaWithTheirArguments) {
    struct Case {
        void (*call)();
        const char* calls;
    };
    // An empty expectation means that the call must not reach Java: login without an argument,
    // inviteFriends, initJavaSDK(100) and the statistics event all stay on the native side. The
    // lambdas capture nothing, so they convert to plain function pointers.
    const Case cases[] = {
        {[] { SdkService::shared()->login(12); }, "doLogin 106 12"},
        {[] { SdkService::shared()->login(-1); }, "doLogin 106 -1"},
        {[] { SdkService::shared()->login(); }, ""},
        {[] { SdkService::shared()->inviteFriends(); }, ""},
        {[] { SdkService::shared()->initSDK(); }, "initSDK 106"},
        {[] { JavaBridge::initJavaSDK(100); }, ""},
        {[] { Statistics::umengFeedback(); }, "openUmengFeedback"},
        {[] { Statistics::event("pay", "label"); }, ""},
    };
    for (const Case& c : cases) {
        c.call();
        // takeCalls also empties the record, so each case sees only its own call.
        EXPECT_EQ(takeCalls(), c.calls);
    }

    setActivityPresent(false);  // nothing is called on a missing activity
    SdkService::shared()->login(12);
    SdkService::shared()->pay(0, "{}");
    Statistics::umengFeedback();
    EXPECT_EQ(takeCalls(), "");
    setActivityPresent(true);
}

TEST_F(JavaBridgeTest, AJavaExceptionLeavesTheNextCallWorking) {
    setStaticString(kActivity, "throwNext", "login page crashed");
    SdkService::shared()->login(3);
    EXPECT_FALSE(g_env->ExceptionCheck());
    SdkService::shared()->login(4);
    // Both logins are listed because the Java side records a call before it throws.
    EXPECT_EQ(takeCalls(), "doLogin 106 3\ndoLogin 106 4");
}

// The page's end reaches only the client the page was opened for, and only while it is the service's client.
TEST_F(JavaBridgeTest, PaymentPageEndsAtItsOwnClient) {
    // The failure message checked below comes from the game's text catalogue, so the assets and
    // the resources have to be ready first.
    engine::FileUtils::shared().setAssetsRoot(TOVA_SOURCE_DIR "/game/");
    ResourceMgr::init();
    RecordingClient first, second;
    SdkService* service = SdkService::shared();
    service->setClient(&first);
    EXPECT_EQ(first.getService(), service);
    service->pay(0, R"({"orderId":"TV1","payUrl":"http://127.0.0.1/pay?orderId=TV1"})");
    // The Java side keeps the handle it was given with the page; the test hands it back to end
    // that page.
    const int handle = staticInt(kActivity, "lastPageHandle");
    EXPECT_NE(handle, 0);
    EXPECT_EQ(takeCalls(), "openPage 0 {\"orderId\":\"TV1\",\"payUrl\":\"http://127.0.0.1/pay?orderId=TV1\"} " +
                               std::to_string(handle));

    // Handle 0 stands for no page, which is why a real one must differ from it; ending it reaches
    // nobody.
    callStatic(kActivity, "endPage", "(I)V", 0);
    EXPECT_TRUE(first.ends.empty());
    callStatic(kActivity, "endPage", "(I)V", handle);
    ASSERT_EQ(first.ends.size(), 1u);
    EXPECT_EQ(first.ends[0].code, 1);
    EXPECT_EQ(first.ends[0].message, "支付未完成。");  // the sample game's text of "pay_fail"
    EXPECT_EQ(first.ends[0].extras, 0u);

    service->setClient(nullptr);
    // The same handle is ended twice more, once with no client set and once with another client in
    // place. The first client's count stays at the 1 from above and the second gets nothing.
    callStatic(kActivity, "endPage", "(I)V", handle);
    service->setClient(&second);
    callStatic(kActivity, "endPage", "(I)V", handle);  // the first client's page, ended late
    EXPECT_EQ(first.ends.size(), 1u);
    EXPECT_TRUE(second.ends.empty());
}

TEST_F(JavaBridgeTest, DoBindingWithoutHandlerSendsNothing) {
    // These local references serve both calls and are deleted at the end, since this thread does
    // not return to Java, where they would be freed.
    jstring bindId = g_env->NewStringUTF("qq123");
    jstring token = g_env->NewStringUTF("secret-token");
    const char* signature = "(Ljava/lang/String;Ljava/lang/String;II)V";
    callStatic(kActivity, "loginReturned", signature, bindId, token, 106, 0);
    // With 0 as the last argument the step logged as 2 is left out, which shows that no request
    // was made.
    EXPECT_EQ(log, (std::vector<std::string>{"doBinding...1", "doBinding...3"}));

    log.clear();
    RefusingPort nowhere;  // the request goes out for real; nothing answers it here
    ::setenv("TOVA_SERVER", ("http://127.0.0.1:" + std::to_string(nowhere.port) + "/tova/").c_str(), 1);
    callStatic(kActivity, "loginReturned", signature, bindId, token, 106, 9);
    ::unsetenv("TOVA_SERVER");
    // With 9 as the last argument there are four lines: the three steps and, after the first, one
    // that describes the request.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "doBinding...1");
    EXPECT_NE(log[1].find("bindId=qq123 type=106"), std::string::npos) << log[1];
    EXPECT_EQ(log[1].find("secret-token"), std::string::npos) << "the token is never logged";
    EXPECT_EQ(log[2], "doBinding...2");
    EXPECT_EQ(log[3], "doBinding...3");
    g_env->DeleteLocalRef(bindId);
    g_env->DeleteLocalRef(token);
}

// Counts the engine's background notification.
struct BackgroundCounter : engine::Object {
    int posts = 0;
    // The signature is the one a notification selector needs; the posted object is not used.
    void onPost(engine::Object*) { ++posts; }
};

// Compares whole lines, so "tapped 7" is not found in "tapped 70".
bool logged(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

// A whole session as an activity drives it: surface, frames, touches, pause and resume, keys.
TEST_F(JavaBridgeTest, ActivityDrivesTheEngine) {
    // The process id keeps runs that go on at the same time out of each other's folder.
    const auto dataDir = std::filesystem::temp_directory_path() / ("tova-jvm-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir);
    ::setenv("TOVA_DATA_DIR", dataDir.c_str(), 1);
    // The script must be on disk before nativeInit boots the game. The temporary stream closes at
    // the end of this statement, which writes the file out.
    std::ofstream(dataDir / "Home.lua") << R"(
        local scene = Scene:create()
        local layer = Layer:create()
        scene:addChild(layer)
        local item = MenuItem:create()
        item:setContentSize(Size(200, 100))
        item:setTag(7)
        item:registerScriptTapHandler(function(tag) print("tapped " .. tag) end)
        local menu = Menu:create(item)
        menu:setPosition(Point(320, 868))
        layer:addChild(menu)
        layer:setKeypadEnabled(true)
        layer:registerScriptKeypadHandler(function(event) print("key " .. event) end)
        Director:getInstance():runWithScene(scene)
    )";
    // The centre is told about an object on this stack, so the observer is removed again before
    // the test ends.
    BackgroundCounter counter;
    engine::NotificationCenter::shared()->addObserver(&counter, notification_selector(BackgroundCounter::onPost),
                                                      "event_come_to_background");

    callStatic(kRenderer, "nativeInit", "(II)V", 640, 1136);
    render(3);
    engine::Director* director = engine::Director::shared();
    ASSERT_NE(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getWinSize().height, 1136);

    // The item is centred at design (320, 868), surface (320, 268) with y down.
    callStatic(kRenderer, "tap", "(FF)V", 320.0f, 268.0f);
    // The script's print ends up in the engine's log, which is how the test sees taps and keys.
    // The item is 200 by 100, so on the surface it covers x 220 to 420 and y 218 to 318.
    EXPECT_TRUE(logged(log, "tapped 7"));
    log.clear();
    // A finger that slides off and is cancelled taps nothing; one that comes back and lifts does.
    auto floats = [](float v) {
        // Move and cancel take arrays, one entry for each finger, where begin and end take single
        // values; one finger needs arrays of length one.
        jfloatArray a = g_env->NewFloatArray(1);
        g_env->SetFloatArrayRegion(a, 0, 1, &v);
        return a;
    };
    // A new Java array is filled with zeros, so its single id is 0, the finger that begin uses.
    jintArray ids = g_env->NewIntArray(1);
    callStatic(kRenderer, "nativeTouchesBegin", "(IFF)V", 0, 320.0f, 268.0f);
    // Surface y 900 is design y 1136 - 900 = 236, far below the item, which spans 818 to 918.
    callStatic(kRenderer, "nativeTouchesMove", "([I[F[F)V", ids, floats(320), floats(900));
    callStatic(kRenderer, "nativeTouchesCancel", "([I[F[F)V", ids, floats(320), floats(900));
    callStatic(kRenderer, "nativeTouchesBegin", "(IFF)V", 0, 320.0f, 268.0f);
    callStatic(kRenderer, "nativeTouchesMove", "([I[F[F)V", ids, floats(320), floats(900));
    // Covers both touches so far: the cancelled one and the one that is still down but outside the
    // item.
    EXPECT_FALSE(logged(log, "tapped 7"));
    // Back at design (330, 866), inside the item again, so lifting the finger there counts as a
    // tap.
    callStatic(kRenderer, "nativeTouchesMove", "([I[F[F)V", ids, floats(330), floats(270));
    callStatic(kRenderer, "nativeTouchesEnd", "(IFF)V", 0, 330.0f, 270.0f);
    EXPECT_TRUE(logged(log, "tapped 7"));

    callStatic(kRenderer, "nativeOnPause", "()V");
    EXPECT_FALSE(director->isAnimating());
    // Pausing posts the notification once; the same count after the resume shows that resuming
    // does not post it.
    EXPECT_EQ(counter.posts, 1);
    callStatic(kRenderer, "nativeOnResume", "()V");
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(counter.posts, 1);
    render(2);

    log.clear();
    EXPECT_TRUE(keyDown(4));
    EXPECT_TRUE(keyDown(82));
    // False hands the key back, so the system can still act on it.
    EXPECT_FALSE(keyDown(24));  // a volume key is the system's
    EXPECT_TRUE(logged(log, "key backClicked"));
    EXPECT_TRUE(logged(log, "key menuClicked"));

    engine::NotificationCenter::shared()->removeAllObservers(&counter);
    // The host shuts down while its data directory still exists; only then are the variable and
    // the files removed.
    tova_host_shutdown();
    ::unsetenv("TOVA_DATA_DIR");
    std::filesystem::remove_all(dataDir);
}

}  // namespace
