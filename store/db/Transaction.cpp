#include "store/db/Transaction.h"

#include "store/db/Exception.h"
#include "store/db/Sqlite.h"

namespace db {

Transaction::Transaction(Database& database) : m_database(database), m_connection(database.connection()) {
    m_connection->execute("BEGIN");
}

Transaction::~Transaction() {
    if (m_finished) return;
    // never throws: an unwinding transaction must not raise a second error
    sqlite3_exec(m_connection->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    live().execute("COMMIT");
    m_finished = true;
}

void Transaction::rollback() {
    live().execute("ROLLBACK");
    m_finished = true;
}

Connection& Transaction::live() {
    if (m_finished) throw Exception("the transaction has already ended");
    return *m_connection;
}

void Transaction::requireChanged(const std::string& table) {
    if (sqlite3_changes(m_connection->handle()) == 0) throw Exception("no row of " + table + " has that key");
}

}  // namespace db
