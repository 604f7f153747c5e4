#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace devserver {

// One prepared statement. Values are bound by position from 1; every failure is remembered and reported by ok(),
// so a caller can bind, step and read, then check once.
class SqlStatement {
public:
    SqlStatement(sqlite3* db, const char* sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    SqlStatement& bind(int index, int64_t value);
    SqlStatement& bind(int index, double value);
    SqlStatement& bind(int index, const std::string& value);
    // True while a row is available; false at the end or on an error.
    bool step();
    // Runs a statement that returns no rows.
    bool run();

    int64_t int64(int column) const;
    int32_t int32(int column) const { return static_cast<int32_t>(int64(column)); }
    double real(int column) const;
    std::string text(int column) const;
    bool ok() const { return ok_; }
    const char* error() const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = true;
};

}  // namespace devserver
