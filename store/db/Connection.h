#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/db/Statement.h"

struct sqlite3;

namespace db {

struct DatabaseSettings;

// One open, keyed SQLite connection. It keeps the statements it has prepared, so that a store operation that
// runs again prepares nothing.
class Connection {
public:
    // Opens the file, keys it (an empty key skips that), then applies the settings' pragmas.
    explicit Connection(const DatabaseSettings& settings);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return m_handle; }

    // Runs one or more statements that return nothing the caller needs.
    void execute(const std::string& sql);

    // A prepared statement for sql, lent until the lease ends; it comes back reset.
    class Lease {
    public:
        Lease(Connection& owner, std::unique_ptr<Statement> statement)
            : m_owner(owner), m_statement(std::move(statement)) {}
        Lease(Lease&&) = default;
        ~Lease();
        Statement* operator->() const { return m_statement.get(); }
        Statement& operator*() const { return *m_statement; }

    private:
        Connection& m_owner;
        std::unique_ptr<Statement> m_statement;
    };
    Lease statement(const std::string& sql);

private:
    sqlite3* m_handle = nullptr;
    // Idle statements by text; a statement in use is out of the map, so a nested use of the same text gets
    // its own.
    std::unordered_map<std::string, std::vector<std::unique_ptr<Statement>>> m_idle;
};

}  // namespace db
