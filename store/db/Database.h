#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "store/db/Connection.h"

namespace db {

enum class JournalMode {
    Default,  // SQLite's rollback journal, synchronous FULL
    Wal,      // write-ahead log with synchronous NORMAL: a commit survives a killed process, not a power cut
};

struct DatabaseSettings {
    std::string fileName;
    std::string key;  // passed to sqlite3_key on every new connection; empty: not keyed
    int flags = 0;    // SQLite open flags
    bool foreignKeys = true;
    std::string vfs;  // empty: SQLite's default
    JournalMode journal = JournalMode::Default;
    int busyTimeoutMs = 5000;
    // One process holds the file from its first access on, so a write-ahead log needs no shared-memory index
    // beside it (a file a full disk may not have room for).
    bool exclusiveLocking = false;
};

// A database file and its pool of connections. Constructing it opens nothing; a connection is opened, keyed and
// set up the first time one is needed and goes back to the pool when its last holder lets go. The pool has no
// bound: it holds as many connections as were ever in use at once.
class Database {
public:
    explicit Database(DatabaseSettings settings);
    Database(const std::string& fileName, const std::string& key, int flags, bool foreignKeys = true,
             const std::string& vfs = std::string());
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const DatabaseSettings& settings() const { return m_pool->settings; }
    const std::string& fileName() const { return m_pool->settings.fileName; }

    std::shared_ptr<Connection> connection();

    // Connections opened so far (in use and idle).
    size_t openedConnections() const;

private:
    struct Pool {
        DatabaseSettings settings;
        mutable std::mutex mutex;
        std::vector<std::unique_ptr<Connection>> idle;
        size_t opened = 0;
    };
    // The handles given out hold it weakly: a connection let go after the database object is gone is closed.
    std::shared_ptr<Pool> m_pool;
};

}  // namespace db
