#pragma once
#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// One prepared statement of a connection. Parameters are numbered from 1 and columns from 0, as in SQLite.
// Reading a NULL column gives 0, NaN (REAL) or the empty string.
class Statement {
public:
    Statement(sqlite3* connection, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const std::string& sql() const { return m_sql; }

    void bind(int index, int64_t value);
    void bind(int index, double value);
    void bind(int index, const std::string& value);

    // True while a row is available; false once the statement has run to its end.
    bool step();
    // Ready to run again, parameters cleared.
    void reset();

    int64_t integerColumn(int index) const;
    double realColumn(int index) const;
    std::string textColumn(int index) const;

private:
    void check(int result) const;

    sqlite3* m_connection;
    sqlite3_stmt* m_statement = nullptr;
    std::string m_sql;
};

// Throws the DatabaseException for the connection's last error.
[[noreturn]] void throwLastError(sqlite3* connection);

}  // namespace db
