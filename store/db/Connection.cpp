/*
 * Opens and sets up one SQLite connection and recycles its prepared statements. A lease takes an
 * idle statement out of the map, or a newly prepared one, and its destructor resets it and files
 * it under its SQL text, so a lease must end before its connection does.
 */
#include "store/db/Connection.h"

#include "store/db/Database.h"
#include "store/db/Exception.h"
#include "store/db/Sqlite.h"

namespace db {

Connection::Connection(const DatabaseSettings& settings) {
    int flags = settings.flags;
    // a connection serves one thread at a time
    if (!(flags & SQLITE_OPEN_FULLMUTEX)) flags |= SQLITE_OPEN_NOMUTEX;
    // These names mean a temporary or in-memory database, which never exists beforehand, so
    // creation is always allowed.
    if (settings.fileName.empty() || settings.fileName == ":memory:") flags |= SQLITE_OPEN_CREATE;
    const int opened = sqlite3_open_v2(settings.fileName.c_str(), &m_handle, flags,
                                       settings.vfs.empty() ? nullptr : settings.vfs.c_str());
    try {
        if (opened != SQLITE_OK) {
            if (!m_handle) throw DatabaseException(opened, opened, sqlite3_errstr(opened));
            throwLastError(m_handle);
        }
        if (!settings.key.empty() &&
            sqlite3_key(m_handle, settings.key.data(), static_cast<int>(settings.key.size())) != SQLITE_OK) {
            throwLastError(m_handle);
        }
        sqlite3_busy_timeout(m_handle, settings.busyTimeoutMs);
        if (settings.exclusiveLocking) execute("PRAGMA locking_mode=EXCLUSIVE");
        if (settings.foreignKeys) execute("PRAGMA foreign_keys=ON");
        if (settings.journal == JournalMode::Wal) execute("PRAGMA synchronous=NORMAL");
    } catch (...) {
        // The destructor does not run when the constructor throws. A failed open can still leave a
        // handle to close, and closing null does nothing.
        sqlite3_close(m_handle);
        throw;
    }
}

Connection::~Connection() {
    m_idle.clear();  // statements are finalized before the connection closes
    sqlite3_close(m_handle);
}

void Connection::execute(const std::string& sql) {
    if (sqlite3_exec(m_handle, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) throwLastError(m_handle);
}

Connection::Lease Connection::statement(const std::string& sql) {
    auto found = m_idle.find(sql);
    if (found != m_idle.end() && !found->second.empty()) {
        std::unique_ptr<Statement> statement = std::move(found->second.back());
        found->second.pop_back();
        return Lease(*this, std::move(statement));
    }
    return Lease(*this, std::make_unique<Statement>(m_handle, sql));
}

Connection::Lease::~Lease() {
    if (!m_statement) return;  // moved from
    m_statement->reset();
    auto& idle = m_owner.m_idle[m_statement->sql()];
    idle.push_back(std::move(m_statement));
}

}  // namespace db
