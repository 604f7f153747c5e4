/*
 * Lends out SQLite connections, reusing an idle one and opening another only when none waits. The
 * returned shared pointer carries a deleter that hands the connection back to the pool. The pool's
 * mutex guards the idle list and the counter.
 */
#include "store/db/Database.h"

namespace db {

Database::Database(DatabaseSettings settings) : m_pool(std::make_shared<Pool>()) {
    m_pool->settings = std::move(settings);
}

Database::Database(const std::string& fileName, const std::string& key, int flags, bool foreignKeys,
                   const std::string& vfs)
    : Database(DatabaseSettings{fileName, key, flags, foreignKeys, vfs}) {}

Database::~Database() = default;

std::shared_ptr<Connection> Database::connection() {
    std::unique_ptr<Connection> connection;
    {
        std::lock_guard lock(m_pool->mutex);
        if (!m_pool->idle.empty()) {
            connection = std::move(m_pool->idle.back());
            m_pool->idle.pop_back();
        }
    }
    if (!connection) {
        // opened outside the lock: keying a connection takes a while on purpose
        connection = std::make_unique<Connection>(m_pool->settings);
        // Counted after the constructor has returned, so an open that throws leaves the count as
        // it was.
        std::lock_guard lock(m_pool->mutex);
        ++m_pool->opened;
    }
    std::weak_ptr<Pool> home = m_pool;
    return std::shared_ptr<Connection>(connection.release(), [home](Connection* returned) {
        // Owned again before the pool is looked up, so the connection is deleted when no pool is
        // left.
        std::unique_ptr<Connection> owned(returned);
        if (std::shared_ptr<Pool> pool = home.lock()) {
            std::lock_guard lock(pool->mutex);
            pool->idle.push_back(std::move(owned));
        }
    });
}

size_t Database::openedConnections() const {
    std::lock_guard lock(m_pool->mutex);
    return m_pool->opened;
}

}  // namespace db
