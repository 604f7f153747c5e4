/*
 * Checks UrlTransfer against a real HTTP server in the same process, with one route for each way a
 * transfer can go. The tests look at three results together: the return code, the callbacks a
 * Recorder collected, and the files left in the data directory. A failed download has to keep the
 * old destination file and leave no part file. The speed limit and the stop made by endAll() hold
 * for the whole process, so the tests that change them set them back.
 */
#include <curl/curl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DataFolder.h"
#include "resources/UrlTransfer.h"
#include "tests/support/ListeningServer.h"
#include "tests/support/SilentPort.h"

namespace {

using namespace std::chrono_literals;
using OSLib::UrlTransfer;

// 307200 bytes, which is nine pieces of 32 KB and a last one of 12 KB on the /file route.
const std::size_t kFileSize = 300 * 1024;

// The pattern repeats after 253 bytes, which does not divide the power-of-two sizes of usual
// buffers. A block that is lost, doubled or out of place therefore changes the content and not
// just the length.
std::string fileBody() {
    std::string body(kFileSize, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 31 % 253);
    return body;
}

// A server on a free port of 127.0.0.1 with one route per way a transfer can end.
struct TestServer {
    // The routes are set up before the server starts to listen, and the port is bound before that,
    // so url() is right as soon as the constructor returns.
    TestServer() {
        server.Get("/file", [](const httplib::Request&, httplib::Response& res) {
            // sent in pieces with pauses, so the client sees the transfer part way through
            res.set_content_provider(kFileSize, "application/octet-stream",
                                     [body = fileBody()](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The last piece is cut to what remains, since the
                                         // provider must not send more than the declared length.
                                         const size_t piece = std::min<size_t>(32 * 1024, kFileSize - offset);
                                         std::this_thread::sleep_for(2ms);
                                         return sink.write(body.data() + offset, piece);
                                     });
        });
        server.Get("/halves", [this](const httplib::Request&, httplib::Response& res) {
            // the first half, then the rest once the client has said that it saw the first (or after a minute)
            res.set_content_provider(kFileSize, "application/octet-stream",
                                     [this, body = fileBody()](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The first call starts at offset 0 and sends 153600
                                         // bytes. The second starts at 153600 and waits for
                                         // sawHalf(), so the client is bound to have a moment with
                                         // exactly half of the file sent.
                                         if (offset >= kFileSize / 2) {
                                             std::unique_lock lock(mutex);
                                             changed.wait_for(lock, 60s, [this] { return halfSeen; });
                                         }
                                         const size_t piece =
                                             offset < kFileSize / 2 ? kFileSize / 2 : kFileSize - offset;
                                         return sink.write(body.data() + offset, piece);
                                     });
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<html>not found</html>", "text/html");
        });
        server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("<html>server error</html>", "text/html");
        });
        server.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            // promises the whole file, sends half of it, then drops the connection
            res.set_content_provider(kFileSize, "application/octet-stream",
                                     [body = fileBody()](size_t offset, size_t, httplib::DataSink& sink) {
                                         // Returning false ends the answer after 153600 of the
                                         // promised 307200 bytes, which the client reports as
                                         // CURLE_PARTIAL_FILE.
                                         if (offset >= kFileSize / 2) return false;
                                         return sink.write(body.data() + offset, kFileSize / 2);
                                     });
        });
        server.Get("/nul", [](const httplib::Request&, httplib::Response& res) {
            // The length of 6 is passed because the text holds zero bytes; as a plain C string it
            // would end after the "a".
            res.set_content(std::string("a\0b\0\0c", 6), "application/octet-stream");
        });
        server.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            // The target is a route that works, so a client that followed the redirect would
            // succeed and the test would notice.
            res.status = 302;
            res.set_header("Location", "/file");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // declares more than the client takes
            res.set_content_provider(kFileSize * 4, "application/octet-stream",
                                     [](size_t, size_t, httplib::DataSink& sink) {
                                         static const std::string piece(32 * 1024, 'b');
                                         return sink.write(piece.data(), piece.size());
                                     });
        });
        server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            // A chunked answer declares no length, so the client can't refuse it up front as it
            // does /big and has to count the bytes as they come.
            res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
                static const std::string piece(32 * 1024, 'e');
                return sink.write(piece.data(), piece.size());
            });
        });
        server.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            // one byte now and then, for as long as the client stays
            res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                std::unique_lock lock(mutex);
                // The wait paces the route at about five bytes a second and lets sawHalf() end it
                // at once.
                changed.wait_for(lock, 200ms, [this] { return halfSeen; });
                return !halfSeen && sink.write("t", 1);
            });
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = startListening(server);
    }
    // The handlers of /halves and /trickle may be waiting for the flag. Setting it first lets them
    // go, so that stopping the server and joining its thread don't have to sit out their waits.
    ~TestServer() {
        sawHalf();
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    void sawHalf() {
        std::lock_guard lock(mutex);
        halfSeen = true;
        changed.notify_all();
    }

    // The mutex, the condition and the flag are declared before the server, so they are destroyed
    // after it; its handlers reach them through this.
    std::mutex mutex;
    std::condition_variable changed;
    // Stays set once sawHalf() was called: from then on /halves no longer pauses and /trickle ends
    // at its next call.
    bool halfSeen = false;
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

// Keeps what one transfer reports, in order. It derives from engine::Object so that its methods
// can be cast to the handler types UrlTransfer takes.
struct Recorder : engine::Object {
    void onProgress(int now, int total) {
        progress.emplace_back(now, total);
        // Called for reports strictly between nothing and everything. While the total is still 0
        // the condition can't hold, and an unset function is skipped.
        if (now > 0 && now < total && partWay) partWay();
    }
    void onEnd(int code) { ends.push_back(code); }
    void onError(int code) { errors.push_back(code); }

    std::vector<std::pair<int, int>> progress;
    std::vector<int> ends;
    std::vector<int> errors;
    std::function<void()> partWay;
};

class UrlTransferTest : public DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test's body, so no test runs
        // with a transfer that is not ready.
        ASSERT_EQ(transfer.init(), 0);
    }

    // Downloads a route of the test server with all three callbacks set. The target may be null,
    // and then the handlers have no object to be called on.
    int download(const std::string& route, const std::string& path, Recorder* target) {
        return transfer.downloadFile(server.url(route), path, target,
                                     static_cast<UrlTransfer::ProgressHandler>(&Recorder::onProgress),
                                     static_cast<UrlTransfer::ResultHandler>(&Recorder::onEnd),
                                     static_cast<UrlTransfer::ResultHandler>(&Recorder::onError));
    }
    // Nothing but the destination is left in the folder.
    std::vector<std::string> folderNames() const {
        // The order of the entries is not fixed, so a test that expects more than one name has to
        // sort them.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dataDir)) names.push_back(entry.path().filename());
        return names;
    }

    TestServer server;
    UrlTransfer transfer;
    Recorder recorder;
};

TEST_F(UrlTransferTest, DownloadsAFileWithProgressNowBeforeTotal) {
    // The old file and the stale part file are both present at the start; the folder check below
    // shows that the first was replaced and the second is gone.
    const std::string dest = put("map.config", "old");
    put("map.config.part", "left by a killed download");
    // a loaded machine may take the whole body in one read: the server holds the second half back until then
    recorder.partWay = [this] { server.sawHalf(); };

    EXPECT_EQ(download("/halves", dest, &recorder), 0);

    EXPECT_EQ(read(dest), fileBody());
    EXPECT_EQ(folderNames(), std::vector<std::string>{"map.config"});
    EXPECT_EQ(recorder.ends, std::vector<int>{0});
    EXPECT_TRUE(recorder.errors.empty());
    ASSERT_FALSE(recorder.progress.empty());
    bool partWay = false;
    for (const auto& [now, total] : recorder.progress) {
        // The total is 0 as long as the length of the answer is unknown, and such a report can't
        // be compared.
        if (total != 0) {
            EXPECT_LE(now, total);
        }
        partWay = partWay || (now > 0 && total == static_cast<int>(kFileSize) && now < total);
    }
    EXPECT_TRUE(partWay) << "no progress report part way through";
    EXPECT_EQ(recorder.progress.back(), std::make_pair(int(kFileSize), int(kFileSize)));
}

TEST_F(UrlTransferTest, FailedTransfersKeepTheOldFileAndReportTheError) {
    const std::pair<const char*, int> cases[] = {
        {"/missing", CURLE_HTTP_RETURNED_ERROR},
        {"/broken", CURLE_HTTP_RETURNED_ERROR},
        {"/cut", CURLE_PARTIAL_FILE},
    };
    for (const auto& [route, code] : cases) {
        Recorder target;
        // Written anew for each route, because the second half of the round deletes it.
        const std::string dest = put("md5.xml", "old");
        EXPECT_EQ(download(route, dest, &target), -1) << route;
        EXPECT_EQ(read(dest), "old") << route;
        EXPECT_EQ(folderNames(), std::vector<std::string>{"md5.xml"}) << route;
        // One exact list checks two things: the error is reported with its libcurl code, and it is
        // reported once.
        EXPECT_EQ(target.errors, std::vector<int>{code}) << route;
        EXPECT_TRUE(target.ends.empty()) << route;

        // without an earlier file, a failure leaves none
        std::filesystem::remove(dest);
        EXPECT_EQ(download(route, dest, nullptr), -1) << route;
        EXPECT_TRUE(folderNames().empty()) << route;
    }
}

// What a hostile or broken server may send in place of a file: none of it is installed, the old file stays.
TEST_F(UrlTransferTest, RedirectsOversizedAndTricklingAnswersAreNoFile) {
    // /big declares four times this limit, 1228800 bytes, and is refused by its length. /endless
    // declares nothing and is stopped while it is written, which is why the two end with different
    // codes.
    transfer.setMaxBytes(kFileSize);
    // Less than 256 bytes a second for one second now counts as stalled. /trickle sends about
    // five, so it times out here instead of after the usual 30 s.
    UrlTransfer::setLowSpeedLimit(256, 1);
    const std::pair<const char*, int> cases[] = {
        {"/moved", CURLE_HTTP_RETURNED_ERROR},
        {"/big", CURLE_FILESIZE_EXCEEDED},
        {"/endless", CURLE_WRITE_ERROR},
        {"/trickle", CURLE_OPERATION_TIMEDOUT},
    };
    for (const auto& [route, code] : cases) {
        Recorder target;
        const std::string dest = put("md5.xml", "old");
        EXPECT_EQ(download(route, dest, &target), -1) << route;
        EXPECT_EQ(read(dest), "old") << route;
        EXPECT_EQ(folderNames(), std::vector<std::string>{"md5.xml"}) << route;
        EXPECT_EQ(target.errors, std::vector<int>{code}) << route;
        // doGet() gets the same size limit as an argument and has to turn down the same four
        // answers, with an empty string as its result.
        EXPECT_EQ(transfer.doGet(server.url(route), 10, kFileSize), "") << route;
    }
    // The limit is shared by all transfers, so it is put back before slower tests run. The checks
    // in the loop are not fatal, so a failed one doesn't skip this line.
    UrlTransfer::setLowSpeedLimit(256, 30);
    // a body of exactly the limit is taken
    EXPECT_EQ(download("/file", path("whole.bin"), nullptr), 0);
    EXPECT_EQ(transfer.doGet(server.url("/file"), 10, kFileSize), fileBody());
}

// A link planted at the part file's name is removed, never written through.
TEST_F(UrlTransferTest, APlantedLinkAtThePartFileIsNotFollowed) {
    const std::string victim = put("victim", "the player's own file");
    std::filesystem::create_symlink(victim, path("map.config.part"));
    EXPECT_EQ(download("/file", path("map.config"), &recorder), 0);
    EXPECT_EQ(read(victim), "the player's own file");
    EXPECT_EQ(read(path("map.config")), fileBody());
    // symlink_status looks at the link itself; a plain exists() on the path would follow it and
    // answer for the victim file.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path("map.config.part"))));
}

TEST_F(UrlTransferTest, ADownloadOfTheSameFileInProgressIsLeftAlone) {
    // another download of map.config is still writing its part file and holds its lock
    const std::string other = put("map.config.part", "someone else's bytes");
    // flock works between separately opened descriptors even within one process, so this lock
    // looks to the transfer like one held by another download.
    const int fd = ::open(other.c_str(), O_RDWR);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    // The download has to succeed although the usual part name is taken, and the other file keeps
    // its bytes, so it must have written under a different name.
    EXPECT_EQ(download("/file", path("map.config"), &recorder), 0);
    EXPECT_EQ(read(path("map.config")), fileBody());
    EXPECT_EQ(read(other), "someone else's bytes");
    ::close(fd);
    std::vector<std::string> names = folderNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"map.config", "map.config.part"}));
}

// Screens download their pictures on workers of their own, side by side: each transfer reports to its own target.
TEST_F(UrlTransferTest, TransfersSideBySideReportToTheirOwnTargets) {
    Recorder first, second;
    auto run = [&](Recorder* target, const std::string& name) {
        // A transfer object per thread; the server and the folder are what the two downloads
        // share.
        UrlTransfer own;
        ASSERT_EQ(own.init(), 0);
        EXPECT_EQ(own.downloadFile(server.url("/file"), path(name), target,
                                   static_cast<UrlTransfer::ProgressHandler>(&Recorder::onProgress),
                                   static_cast<UrlTransfer::ResultHandler>(&Recorder::onEnd),
                                   static_cast<UrlTransfer::ResultHandler>(&Recorder::onError)),
                  0);
    };
    std::thread a(run, &first, "a.bin"), b(run, &second, "b.bin");
    // Both threads are joined before the recorders are read, so these need no lock. They also have
    // to outlive the threads, which hold pointers to them.
    a.join();
    b.join();
    for (const Recorder* target : {&first, &second}) {
        EXPECT_EQ(target->ends, std::vector<int>{0});
        ASSERT_FALSE(target->progress.empty());
        EXPECT_EQ(target->progress.back(), std::make_pair(int(kFileSize), int(kFileSize)));
    }
}

TEST_F(UrlTransferTest, WithoutATargetNoCallbacksAreMade) {
    EXPECT_EQ(download("/file", path("quiet.bin"), nullptr), 0);
    EXPECT_EQ(read(path("quiet.bin")), fileBody());
    EXPECT_TRUE(recorder.progress.empty() && recorder.ends.empty() && recorder.errors.empty());
}

// Missing folders are not created on the way: the transfer fails with a write error, and that
// error still reaches the target.
TEST_F(UrlTransferTest, AnUnwritableDestinationFails) {
    EXPECT_EQ(download("/file", path("no/such/folder/file.bin"), &recorder), -1);
    EXPECT_EQ(recorder.errors, std::vector<int>{CURLE_WRITE_ERROR});
    EXPECT_TRUE(recorder.ends.empty());
}

TEST_F(UrlTransferTest, DoGetReturnsBinaryBodiesAndEmptyOnErrors) {
    // The expected value is built with its length, so the comparison covers the zero bytes and the
    // "c" behind them.
    EXPECT_EQ(transfer.doGet(server.url("/nul"), 10), std::string("a\0b\0\0c", 6));
    EXPECT_EQ(UrlTransfer().doGet(server.url("/nul"), 10), std::string("a\0b\0\0c", 6));  // needs no init
    EXPECT_EQ(transfer.doGet(server.url("/missing"), 10), "");
    EXPECT_EQ(transfer.doGet(server.url("/broken"), 10), "");
    // Half of the body does arrive here, but a partial body is dropped and not returned as if it
    // were whole.
    EXPECT_EQ(transfer.doGet(server.url("/cut"), 10), "");
}

// A server hands out the addresses; one that names a local file or another protocol gets nothing.
TEST_F(UrlTransferTest, OnlyWebAddressesAreFetched) {
    // The file exists and can be read, so a refusal can only come from the kind of address. The
    // second spelling shows that the case of the scheme makes no difference.
    const std::string secret = put("secret.txt", "the player's own file");
    const std::string addresses[] = {"file://" + secret, "FILE://" + secret};
    for (const std::string& address : addresses) {
        Recorder target;
        EXPECT_EQ(transfer.downloadFile(address, path("copy"), &target, nullptr,
                                        static_cast<UrlTransfer::ResultHandler>(&Recorder::onEnd),
                                        static_cast<UrlTransfer::ResultHandler>(&Recorder::onError)),
                  -1)
            << address;
        EXPECT_EQ(target.errors, std::vector<int>{CURLE_UNSUPPORTED_PROTOCOL}) << address;
        EXPECT_FALSE(std::filesystem::exists(path("copy"))) << address;
        EXPECT_EQ(transfer.doGet(address, 10), "") << address;
    }
}

TEST_F(UrlTransferTest, DoGetGivesUpOnUnreachableHostsWithinTheTimeout) {
    // one port that refuses, one that accepts the connection and never answers
    const int closed = ::socket(AF_INET, SOCK_STREAM, 0);
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    std::vector<int> ports;
    for (int fd : {closed, silent}) {
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
        ports.push_back(ntohs(address.sin_port));
        // getsockname() has just written the chosen port into the address. It goes back to 0 so
        // that the next bind picks a free port too, instead of asking for the one already taken.
        address.sin_port = 0;
    }
    // The system completes connections for a listening socket by itself, so the client connects
    // and then waits for an answer that nobody sends.
    ASSERT_EQ(::listen(silent, 4), 0);  // the closed one is bound but not listening

    for (int port : ports) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(transfer.doGet("http://127.0.0.1:" + std::to_string(port) + "/list", 1), "") << port;
        // The timeout passed above is 1 s; the wider bound allows for a loaded machine and still
        // catches a wait without an end.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << port;
    }
    ::close(closed);
    ::close(silent);
}

}  // namespace

// A host that shuts down ends the detached workers' transfers (a trickling download, a list from a server that never
// answers) long before their own limits, and starts no new one until a host is made again.
class UrlTransferEndTest : public DataFolder {
protected:
    // Runs after a failed test as well. Without it the stop made by endAll() would stay in force
    // and the init() of later tests in this process would fail.
    void TearDown() override {
        UrlTransfer::resumeAll();
        DataFolder::TearDown();
    }
    TestServer server;
};

TEST_F(UrlTransferEndTest, EndAllStopsTransfersUnderWayAndRefusesNewOnesUntilResumed) {
    const SilentPort silent;
    const std::string dest = put("md5.xml", "old");
    // Set by the download's thread and read by the test's own, hence atomic.
    std::atomic<bool> trickling{false};
    Recorder target;
    std::string listed = "not yet";
    std::thread download([&] {
        UrlTransfer transfer;
        ASSERT_EQ(transfer.init(), 0);
        transfer.setProgressListener([&](std::int64_t now, std::int64_t) {
            if (now > 0) trickling = true;
        });
        EXPECT_EQ(transfer.downloadFile(server.url("/trickle"), dest, &target, nullptr,
                                        static_cast<UrlTransfer::ResultHandler>(&Recorder::onEnd),
                                        static_cast<UrlTransfer::ResultHandler>(&Recorder::onError)),
                  -1);
    });
    std::thread list([&] {
        // Nothing waits for this request to have begun. If it starts after endAll() it is refused
        // instead of cut off, and the result is an empty string either way.
        listed = UrlTransfer().doGet("http://127.0.0.1:" + std::to_string(silent.port) + "/list", 60);
    });
    // Waits up to 10 s, in 1000 steps of 10 ms, for the first byte, so that endAll() meets a
    // transfer that is really under way.
    for (int i = 0; i < 1000 && !trickling; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(trickling);

    // the trickle would fail only after 30 s of low speed, the list after its 60 s
    EXPECT_TRUE(UrlTransfer::endAll(10s));
    // The joins come before the checks because the threads write target and listed without a lock.
    download.join();
    list.join();
    // This code tells a stop from outside apart from a stalled transfer, which would have ended
    // with CURLE_OPERATION_TIMEDOUT.
    EXPECT_EQ(target.errors, std::vector<int>{CURLE_ABORTED_BY_CALLBACK});
    EXPECT_EQ(read(dest), "old");
    EXPECT_EQ(listed, "");

    UrlTransfer late;
    // The refusal already shows in init(), and doGet(), which needs no init(), is refused on its
    // own.
    EXPECT_EQ(late.init(), -1);
    EXPECT_EQ(late.doGet(server.url("/nul"), 10), "");

    UrlTransfer::resumeAll();
    // A fresh object and a complete download show that resumeAll() lifts the stop fully.
    UrlTransfer again;
    ASSERT_EQ(again.init(), 0);
    EXPECT_EQ(again.downloadFile(server.url("/file"), path("map.config"), nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(read(path("map.config")), fileBody());
}
