#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// How one screen shows downloaded player pictures: the uniform height a picture is scaled to, where it sits in the
// node that waits for it (fractions of that node), and whether an empty address is left alone or downloaded like
// any other (and then fails).
struct PictureLayout {
    float height;
    engine::Point position;
    bool skipEmptyAddress;

    static const PictureLayout kMap;
    static const PictureLayout kSocial;
    static const PictureLayout kRank;
};

// The player pictures of one screen: a map of pending pictures from address to the node that waits for it, one
// worker that downloads them into the data directory (each under the MD5 of its address), and the check the
// screen schedules every 0.1 s that puts the pictures in place once the worker has stopped.
//
// The worker reports only through two flags held by a shared pointer, so a screen that goes away while its
// pictures download frees nothing the worker still writes to.
class PictureDownload {
public:
    static constexpr int kWaitingTag = 100;

    explicit PictureDownload(const PictureLayout& layout) : m_layout(layout) {}
    PictureDownload(const PictureDownload&) = delete;
    PictureDownload& operator=(const PictureDownload&) = delete;

    const PictureLayout& layout() const { return m_layout; }

    // The picture of address for node, as screens build their rows: a file of that name in the data directory
    // that loads becomes the picture; one that does not load is removed and waited for at waitingWhenUnreadable;
    // a missing file is waited for at waitingWhenMissing (both fractions of node). An empty address is neither
    // shown nor waited for when the layout skips it. True when the picture was shown.
    bool showOrWait(engine::Node* node, const std::string& address, const engine::Point& waitingWhenUnreadable,
                    const engine::Point& waitingWhenMissing);
    bool showOrWait(engine::Node* node, const std::string& address) {
        return showOrWait(node, address, m_layout.position, m_layout.position);
    }
    // Puts the turning waiting indicator (tag 100) into node at the fractions given and enters node under address;
    // a second node for the same address takes the place of the first in the map, and the first is kept aside so
    // that it, too, loses its indicator and gets the picture.
    void wait(const std::string& address, engine::Node* node, const engine::Point& at);
    // Forgets the pending pictures (a list built again); a running worker goes on into its own state.
    void clear() {
        m_pending.clear();
        m_replaced.clear();
    }
    const std::map<std::string, engine::Ref<engine::Node>>& pending() const { return m_pending; }

    // Starts the worker over a copy of the pending addresses (ascending, empty ones left out when the layout skips
    // them). A worker of an earlier start keeps its own flags, which nobody reads any more.
    void start();
    // The body of the scheduled check: false while the worker runs. Once it has gone through its list, every
    // pending node loses its waiting indicator and gets its picture when that one download succeeded (a failed
    // address costs only its own picture); the map is emptied and true tells the screen to unschedule the check.
    bool check();
    // The worker has gone through its whole list; some download of it failed.
    bool downloadEnded() const;
    bool downloadFailed() const;

    // Scales picture to the layout's height and places it in node at the layout's position.
    void place(engine::Node* node, engine::Sprite* picture) const;
    // The data directory's file for a picture address: the lower-case MD5 of the address, without extension.
    static std::string fileName(const std::string& address);

    // Picture workers still running in this process (tests wait for them; a worker outlives its screen).
    static int runningWorkers();

    // What the worker writes and the main thread reads: one flag per address of the worker's list, set when that
    // address arrived, and the two flags of the whole list. The main thread reads the per-address ones only once
    // ended is set.
    struct Flags {
        explicit Flags(size_t addresses) : fetched(addresses) {}
        std::atomic<bool> ended{false};
        std::atomic<bool> failed{false};
        std::vector<std::atomic<bool>> fetched;
        void OnDownloadEnd() { ended = true; }
        void OnDownloadError() { failed = true; }
    };
    // The worker's body: downloads each address to dataDirectory + fileName(address) with a fresh transfer. A
    // failure sets failed and the worker goes on with the next address (one bad address must not cost the screen
    // every other picture); the end of the list sets ended.
    static void resourceLoadingFunc(std::shared_ptr<Flags> flags, std::vector<std::string> addresses,
                                    std::string dataDirectory);

private:
    PictureLayout m_layout;
    std::map<std::string, engine::Ref<engine::Node>> m_pending;
    std::vector<std::pair<std::string, engine::Ref<engine::Node>>> m_replaced;  // earlier nodes of a pending address
    std::shared_ptr<Flags> m_flags;
    std::map<std::string, size_t> m_started;  // the worker's addresses and their places in its list
};
