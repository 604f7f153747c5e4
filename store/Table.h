#pragma once
#include <string>
#include <vector>

namespace db {
class Transaction;
}

// A read-only view of the database's own catalogue: the names of the objects it holds. It tells a new, empty
// database from an existing one.
class Table {
public:
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    // "select name from sqlite_master", in the catalogue's order.
    static std::vector<Table> query(db::Transaction& transaction);

private:
    std::string m_name;
};
