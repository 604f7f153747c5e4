#include "store/db/Transaction.h"

#include <sstream>

#include "store/db/Exception.h"
#include "store/db/Sqlite.h"

namespace db {

Transaction::Transaction(Database& database, Begin begin)
    : m_database(database), m_connection(database.connection()) {
    m_connection->execute(begin == Begin::Immediate ? "BEGIN IMMEDIATE" : "BEGIN");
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

std::vector<std::string> Transaction::checkPages() {
    std::vector<std::string> lines;
    Connection::Lease statement = live().statement("PRAGMA quick_check");
    while (statement->step()) {
        // a result may hold several problems, a line each
        std::istringstream text(statement->textColumn(0));
        for (std::string line; std::getline(text, line);) lines.push_back(line);
    }
    if (lines.size() == 1 && lines.front() == "ok") return {};
    // a heading that names the schema ("*** in database main ***") precedes the problems found in it
    std::vector<std::string> problems;
    for (std::string& line : lines) {
        if (line.rfind("*** ", 0) != 0) problems.push_back(std::move(line));
    }
    return problems.empty() ? lines : problems;
}

Connection& Transaction::live() {
    if (m_finished) throw Exception("the transaction has already ended");
    return *m_connection;
}

void Transaction::requireChanged(const std::string& table) {
    if (sqlite3_changes(m_connection->handle()) == 0) throw Exception("no row of " + table + " has that key");
}

}  // namespace db
