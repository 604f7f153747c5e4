/*
 * Answers device questions from the machine itself: the address comes from the environment or the
 * kernel's interface list, and the package name is fixed. Login and page requests are only logged,
 * so no native callback follows them unless a subclass overrides them.
 */
#include "host/platform/DesktopJavaSide.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"

namespace {
std::string formatAddress(const unsigned char* bytes, int length) {
    std::string text;
    // Room for the longest piece: a colon, two hex digits and the terminating null. Bytes 0x0a,
    // 0x1b become "0a:1b".
    char part[4];
    for (int i = 0; i < length; ++i) {
        std::snprintf(part, sizeof part, i == 0 ? "%02x" : ":%02x", bytes[i]);
        text += part;
    }
    return text;
}
}  // namespace

std::string DesktopJavaSide::firstNetworkAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return kNoAddress;
    // Both candidates are gathered in one pass because an interface that is up may be listed after
    // one that is down.
    std::string firstUp, firstAny;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // ifa_addr can be null, so it is tested before the family is read; AF_PACKET entries are
        // the ones that carry a hardware address.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || (entry->ifa_flags & IFF_LOOPBACK)) continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_halen != 6) continue;
        if (std::all_of(link->sll_addr, link->sll_addr + 6, [](unsigned char b) { return b == 0; })) continue;
        std::string address = formatAddress(link->sll_addr, 6);
        if (firstAny.empty()) firstAny = address;
        if ((entry->ifa_flags & IFF_UP) && firstUp.empty()) firstUp = address;
    }
    // The candidates are string copies, so they outlive the list.
    freeifaddrs(list);
    if (!firstUp.empty()) return firstUp;
    return firstAny.empty() ? kNoAddress : firstAny;
}

std::string DesktopJavaSide::getMacAddress() {
    // read on every call, as tests and the player may set it at any time
    if (const char* mac = std::getenv("TOVA_MAC"); mac && *mac) return mac;
    return firstNetworkAddress();
}

std::string DesktopJavaSide::getPackageName() {
    return "com.vantu.zorbi";
}

void DesktopJavaSide::initSDK(int type) {}

void DesktopJavaSide::doLogin(int type, int handler) {
    engine::log("doLogin(%d, %d): no social platform on this desktop", type, handler);
}

void DesktopJavaSide::openPage(int kind, const std::string& orderInfo, int handle) {
    engine::log("openPage(%d, %s, %d): no payment page on this desktop", kind, orderInfo.c_str(), handle);
}

void DesktopJavaSide::openUmengFeedback() {
    engine::log("openUmengFeedback: the feedback page is not on this desktop");
}
