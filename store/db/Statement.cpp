/*
 * Runs one SQLite prepared statement: compile, bind, step through the rows, copy columns out, then
 * reset for another run. A failed prepare, bind or step is thrown as a DatabaseException built
 * from the connection's last error.
 */
#include "store/db/Statement.h"

#include <cmath>

#include "store/db/Exception.h"
#include "store/db/Sqlite.h"

namespace db {

void throwLastError(sqlite3* connection) {
    const int extended = sqlite3_extended_errcode(connection);
    // The low byte of an extended code is the primary code: 2067 (a UNIQUE violation) gives 19,
    // SQLITE_CONSTRAINT.
    throw DatabaseException(extended & 0xff, extended, sqlite3_errmsg(connection));
}

Statement::Statement(sqlite3* connection, const std::string& sql) : m_connection(connection), m_sql(sql) {
    if (sqlite3_prepare_v2(connection, sql.c_str(), static_cast<int>(sql.size()), &m_statement, nullptr) !=
        SQLITE_OK) {
        throwLastError(connection);
    }
}

Statement::~Statement() {
    sqlite3_finalize(m_statement);
}

void Statement::check(int result) const {
    if (result != SQLITE_OK) throwLastError(m_connection);
}

void Statement::bind(int index, int64_t value) {
    check(sqlite3_bind_int64(m_statement, index, value));
}

void Statement::bind(int index, double value) {
    check(sqlite3_bind_double(m_statement, index, value));
}

void Statement::bind(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so value may be gone before step() runs.
    check(sqlite3_bind_text(m_statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
}

bool Statement::step() {
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    throwLastError(m_connection);
}

void Statement::reset() {
    // The result is ignored because sqlite3_reset only repeats an error that the last step()
    // already threw.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

int64_t Statement::integerColumn(int index) const {
    return sqlite3_column_int64(m_statement, index);
}

double Statement::realColumn(int index) const {
    if (sqlite3_column_type(m_statement, index) == SQLITE_NULL) return std::nan("");
    return sqlite3_column_double(m_statement, index);
}

std::string Statement::textColumn(int index) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, index));
    if (!text) return std::string();
    // The length is asked after the text, whose conversion can change it.
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_statement, index)));
}

}  // namespace db
