/*
 * Lists the names in SQLite's catalogue, indexes included, through a leased statement; a database
 * without objects gives an empty vector.
 */
#include "store/Table.h"

#include "store/db/Transaction.h"

std::vector<Table> Table::query(db::Transaction& transaction) {
    std::vector<Table> tables;
    db::Connection::Lease statement = transaction.connection().statement("select name from sqlite_master");
    while (statement->step()) {
        Table& table = tables.emplace_back();
        table.setName(statement->textColumn(0));
    }
    return tables;
}
