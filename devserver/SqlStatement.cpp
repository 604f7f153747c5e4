/*
 * Wraps SQLite's prepared statements: the constructor compiles the SQL, bind fills in parameters,
 * step or run executes, and the column readers take values from the current row. The first failure
 * clears ok_, after which binds and steps do nothing.
 */
#include "devserver/SqlStatement.h"

namespace devserver {

SqlStatement::SqlStatement(sqlite3* db, const char* sql) : db_(db) {
    ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK;
}

SqlStatement::~SqlStatement() {
    // After a failed prepare stmt_ is null, which sqlite3_finalize accepts.
    sqlite3_finalize(stmt_);
}

SqlStatement& SqlStatement::bind(int index, int64_t value) {
    if (ok_) ok_ = sqlite3_bind_int64(stmt_, index, value) == SQLITE_OK;
    return *this;
}

SqlStatement& SqlStatement::bind(int index, double value) {
    if (ok_) ok_ = sqlite3_bind_double(stmt_, index, value) == SQLITE_OK;
    return *this;
}

SqlStatement& SqlStatement::bind(int index, const std::string& value) {
    if (ok_) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so value may be a temporary.
        ok_ = sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) ==
              SQLITE_OK;
    }
    return *this;
}

bool SqlStatement::step() {
    if (!ok_) return false;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) ok_ = false;
    return false;
}

bool SqlStatement::run() {
    step();
    return ok_;
}

int64_t SqlStatement::int64(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double SqlStatement::real(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::string SqlStatement::text(int column) const {
    const unsigned char* t = sqlite3_column_text(stmt_, column);
    // An SQL NULL becomes an empty string. The size is asked for after the text, since fetching
    // the text may convert the value.
    return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(stmt_, column)) : std::string();
}

const char* SqlStatement::error() const {
    return sqlite3_errmsg(db_);
}

}  // namespace devserver
