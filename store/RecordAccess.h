#pragma once
#include "engine/base/Array.h"
#include "store/Schema.h"
#include "store/db/Transaction.h"

// The three ways the store reads and writes a record class, each in a transaction of its own. Reads leave their
// transaction uncommitted (it rolls back as they return) and hand out fresh autoreleased copies.
namespace record_access {

// Every row matching the condition (every row without one), as an autoreleased array; empty, never null.
template <class R>
engine::Array* readAll(db::Database& database, const db::Condition& condition = {}) {
    engine::Array* list = engine::Array::create();
    db::Transaction transaction(database);
    transaction.query<R>(condition, [&](const R& row) {
        R* copy = R::create();
        *copy = row;
        list->addObject(copy);
    });
    return list;
}

// The row with that key into row; false when there is none.
template <class R>
bool find(db::Database& database, const db::Value& key, R& row) {
    db::Transaction transaction(database);
    return transaction.find(key, row);
}

template <class R>
R* copyOf(const R& row) {
    R* copy = R::create();
    *copy = row;
    return copy;
}

template <class R>
R* readOne(db::Database& database, const db::Value& key) {
    R* copy = R::create();  // autoreleased, so a miss leaves nothing behind
    return record_access::find(database, key, *copy) ? copy : nullptr;
}

// Inserts the record, or updates the row of its key; beforeCommit runs once the row is written. The write lock
// is taken as it begins, so a writer in another process is waited for within the busy timeout.
template <class R, class BeforeCommit>
void upsert(db::Database& database, const R& record, BeforeCommit&& beforeCommit) {
    db::Transaction transaction(database, db::Begin::Immediate);
    R existing;
    if (transaction.find(db::tableOf<R>().key(record), existing)) {
        transaction.update(record);
    } else {
        transaction.persist(record);
    }
    beforeCommit();
    transaction.commit();
}

template <class R>
void upsert(db::Database& database, const R& record) {
    upsert(database, record, [] {});
}

}  // namespace record_access
