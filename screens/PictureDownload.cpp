/*
 * Gives nodes their downloaded pictures, from a file already in the data directory or through a
 * detached worker thread. Nodes whose picture is not at hand are queued with a waiting indicator,
 * and start hands the queued addresses to the worker in a numbered list. The worker touches only
 * its own copies and the shared flags; sprites and nodes are handled in check, which the screen
 * calls repeatedly. Queue all nodes before start, since an address added later is not in that
 * worker's list.
 */
#include "screens/PictureDownload.h"

#include <thread>

#include "engine/scene/Sprite.h"
#include "host/platform/GamePlatform.h"
#include "resources/FileUtil.h"
#include "resources/UrlTransfer.h"
#include "screens/ScreenPictures.h"
#include "toolkit/LayoutUtil.h"

const PictureLayout PictureLayout::kMap{80, engine::Point(0.41f, 0.645f), true};
// The panels skip empty addresses too: an empty one can only fail.
const PictureLayout PictureLayout::kSocial{58, engine::Point(0.5f, 0.5f), true};
const PictureLayout PictureLayout::kRank{58, engine::Point(0.5f, 0.5f), true};

namespace {

// Atomic because detached workers change it from their own threads while runningWorkers reads it.
std::atomic<int> g_runningWorkers{0};

// Counts a worker from its start to its very end, whatever way it leaves.
struct RunningWorker {
    RunningWorker() { ++g_runningWorkers; }
    ~RunningWorker() { --g_runningWorkers; }
    // A copy would be counted down without ever having been counted up.
    RunningWorker(const RunningWorker&) = delete;
    RunningWorker& operator=(const RunningWorker&) = delete;
};

}  // namespace

std::string PictureDownload::fileName(const std::string& address) {
    // The name depends on the address alone, so showOrWait, the worker and check arrive at the
    // same file without passing names around.
    return FileUtil::digestString(address);
}

int PictureDownload::runningWorkers() {
    return g_runningWorkers.load();
}

bool PictureDownload::showOrWait(engine::Node* node, const std::string& address,
                                 const engine::Point& waitingWhenUnreadable, const engine::Point& waitingWhenMissing) {
    if (!node || (address.empty() && m_layout.skipEmptyAddress)) return false;
    const std::string name = fileName(address);
    if (FileUtil::exist(name)) {
        if (engine::Sprite* picture = engine::Sprite::create(name)) {
            place(node, picture);
            return true;
        }
        FileUtil::remove(GamePlatform::getDataPath() + name);  // fetched again below
        wait(address, node, waitingWhenUnreadable);
        return false;
    }
    wait(address, node, waitingWhenMissing);
    return false;
}

void PictureDownload::wait(const std::string& address, engine::Node* node, const engine::Point& at) {
    engine::Sprite* indicator = waitingIndicator();
    // Without an indicator the node is not queued either, so nothing is downloaded for it.
    if (!indicator) return;
    indicator->setPosition(LayoutUtil::pointOfNode(node, at.x, at.y));
    node->addChild(indicator, 0, kWaitingTag);
    // If node A waits for an address and node B then asks for it, the map entry passes to B and A
    // moves to m_replaced. The address is still downloaded once, and check serves both nodes.
    auto [entry, added] = m_pending.try_emplace(address, node);
    if (!added && entry->second.get() != node) {
        m_replaced.emplace_back(address, entry->second);
        entry->second = node;
    }
}

void PictureDownload::start() {
    std::vector<std::string> addresses;
    m_started.clear();
    for (const auto& [address, node] : m_pending)
        if (!address.empty() || !m_layout.skipEmptyAddress) {
            // The size before the push is the index of this address: the first gets 0, the second
            // 1. The worker sets fetched at that index and check looks it up here.
            m_started.emplace(address, addresses.size());
            addresses.push_back(address);
        }
    // Sized once for the whole list, as a vector of atomics cannot grow afterwards. A new object
    // for each start keeps an earlier worker from marking this list's downloads.
    m_flags = std::make_shared<Flags>(addresses.size());
    // The data directory is read here: the worker must not look at the process's settings while they may change.
    std::thread(resourceLoadingFunc, m_flags, std::move(addresses), GamePlatform::getDataPath()).detach();
}

void PictureDownload::resourceLoadingFunc(std::shared_ptr<Flags> flags, std::vector<std::string> addresses,
                                          std::string dataDirectory) {
    // Declared first so that it is destroyed last among the locals, after the loop's transfers are
    // gone.
    RunningWorker running;
    GamePlatform::lockScreen(true);
    for (size_t i = 0; i < addresses.size(); ++i) {
        const std::string& address = addresses[i];
        OSLib::UrlTransfer transfer;
        if (transfer.init() != 0 || transfer.downloadFile(address, dataDirectory + fileName(address), nullptr, nullptr,
                                                          nullptr, nullptr) != 0) {
            // fetched[i] stays false, which is how check tells this address from the ones that
            // arrived.
            flags->OnDownloadError();
            continue;
        }
        flags->fetched[i] = true;
    }
    // Set after every fetched flag: a main thread that sees ended also sees all the results stored
    // before it.
    flags->OnDownloadEnd();
}

bool PictureDownload::downloadEnded() const {
    // Before the first start there are no flags, which counts as not ended.
    return m_flags && m_flags->ended;
}

bool PictureDownload::downloadFailed() const {
    return m_flags && m_flags->failed;
}

bool PictureDownload::check() {
    if (!downloadEnded()) return false;
    const auto fetched = [&](const std::string& address) {
        const auto found = m_started.find(address);
        // An address queued after start has no index and counts as not fetched; testing that first
        // keeps the index valid.
        return found != m_started.end() && m_flags->fetched[found->second].load();
    };
    const auto settle = [&](const std::string& address, engine::Node* node) {
        if (address.empty() && m_layout.skipEmptyAddress) return;
        // Removed before the result is looked at, so a failed download does not leave its
        // indicator turning.
        node->removeChildByTag(kWaitingTag, true);
        if (!fetched(address)) return;  // this one failed: its node keeps what it shows without the picture
        if (engine::Sprite* picture = engine::Sprite::create(fileName(address))) place(node, picture);
    };
    for (const auto& [address, node] : m_pending) settle(address, node.get());
    for (const auto& [address, node] : m_replaced) settle(address, node.get());
    clear();
    return true;
}

void PictureDownload::place(engine::Node* node, engine::Sprite* picture) const {
    const float height = picture->getContentSize().height;
    // A picture 160 high in a layout of height 80 gets scale 0.5, for width and height alike. The
    // test also keeps a height of 0 from being divided by.
    if (height > 0) picture->setScale(m_layout.height / height);  // an empty picture keeps its scale
    picture->setPosition(LayoutUtil::pointOfNode(node, m_layout.position.x, m_layout.position.y));
    node->addChild(picture);
}
