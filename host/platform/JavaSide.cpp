#include "host/platform/JavaSide.h"

#include <atomic>

#if TOVA_DESKTOP
#include "host/platform/DesktopJavaSide.h"
#endif

namespace {
std::atomic<JavaSide*> g_installed{nullptr};

#if !TOVA_DESKTOP
// A phone's build has no stand-in: JNI_OnLoad installs the JNI side before the host runs, and until then nothing
// answers.
class AbsentJavaSide : public JavaSide {
public:
    std::string getMacAddress() override { return ""; }
    std::string getPackageName() override { return ""; }
    void initSDK(int) override {}
    void doLogin(int, int) override {}
    void openPage(int, const std::string&, int) override {}
    void openUmengFeedback() override {}
};
#endif
}  // namespace

JavaSide& JavaSide::current() {
    if (JavaSide* side = g_installed.load()) return *side;
#if TOVA_DESKTOP
    static DesktopJavaSide device;
#else
    static AbsentJavaSide device;
#endif
    return device;
}

void JavaSide::install(JavaSide* side) {
    g_installed.store(side);
}
