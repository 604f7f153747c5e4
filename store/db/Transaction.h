#pragma once
#include <memory>
#include <string>
#include <vector>

#include "store/db/Connection.h"
#include "store/db/Database.h"
#include "store/db/TableDescriptor.h"

namespace db {

// How a transaction takes its locks. A deferred one reads first and takes the write lock at its first write; if
// another connection writes meanwhile, SQLite cannot wait for it (the snapshot read would be stale) and the write
// fails at once with "database is locked". An immediate one takes the write lock when it begins, where the busy
// timeout applies, so a transaction that may write begins immediate.
enum class Begin { Deferred, Immediate };

// A transaction on a connection taken from the database's pool. It rolls back when it ends without commit(),
// including when an exception unwinds it. The record operations run inside it.
class Transaction {
public:
    explicit Transaction(Database& database, Begin begin = Begin::Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool finished() const { return m_finished; }

    Database& database() const { return m_database; }
    Connection& connection() const { return *m_connection; }

    // Loads the row with that key into record; false (record untouched) when there is none.
    template <class R>
    bool find(const Value& key, R& record) {
        const TableDescriptor<R>& table = tableOf<R>();
        Connection::Lease statement = live().statement(table.sql().find());
        bindValue(*statement, 1, key);
        if (!statement->step()) return false;
        table.load(record, *statement);
        return true;
    }

    // Calls each(row) for every row matching the condition (every row without one), in the database's order.
    // The row object is reused between calls.
    template <class R, class Each>
    void query(const Condition& condition, Each&& each) {
        const TableDescriptor<R>& table = tableOf<R>();
        const std::string& all = table.sql().query();
        Connection::Lease statement = live().statement(condition.clause.empty() ? all : all + ' ' + condition.clause);
        for (size_t i = 0; i < condition.parameters.size(); ++i) {
            bindValue(*statement, static_cast<int>(i) + 1, condition.parameters[i]);
        }
        R row;
        while (statement->step()) {
            table.load(row, *statement);
            each(row);
        }
    }
    template <class R, class Each>
    void query(Each&& each) {
        query<R>(Condition{}, std::forward<Each>(each));
    }

    template <class R>
    void persist(const R& record) {
        const TableDescriptor<R>& table = tableOf<R>();
        Connection::Lease statement = live().statement(table.sql().insert());
        table.bindInsert(record, *statement);
        statement->step();
    }

    // Throws when no row has the record's key: an update that changes nothing is a caller's mistake.
    template <class R>
    void update(const R& record) {
        const TableDescriptor<R>& table = tableOf<R>();
        Connection::Lease statement = live().statement(table.sql().update());
        table.bindUpdate(record, *statement);
        statement->step();
        requireChanged(table.sql().table());
    }

    template <class R>
    void erase(const Value& key) {
        const TableDescriptor<R>& table = tableOf<R>();
        Connection::Lease statement = live().statement(table.sql().erase());
        bindValue(*statement, 1, key);
        statement->step();
        requireChanged(table.sql().table());
    }

    // SQLite's quick check of every page of the file (b-tree structure, page decoding and record formats, not
    // index contents): what it found wrong, empty when the pages are sound.
    std::vector<std::string> checkPages();

    template <class R>
    void eraseQuery(const Condition& condition) {
        const TableDescriptor<R>& table = tableOf<R>();
        const std::string& all = table.sql().eraseQuery();
        Connection::Lease statement = live().statement(condition.clause.empty() ? all : all + ' ' + condition.clause);
        for (size_t i = 0; i < condition.parameters.size(); ++i) {
            bindValue(*statement, static_cast<int>(i) + 1, condition.parameters[i]);
        }
        statement->step();
    }

private:
    Connection& live();
    void requireChanged(const std::string& table);

    Database& m_database;
    std::shared_ptr<Connection> m_connection;
    bool m_finished = false;
};

}  // namespace db
