#pragma once
#include <string>
#include <vector>

namespace db {

enum class ColumnType { Integer, Real, Text };

struct ColumnSql {
    std::string name;
    ColumnType type;
};

// The statements of one table, generated once from its name and its columns in order; the first column is the
// key. Names are double-quoted; selects qualify each column with the table name and carry no ORDER BY, so rows
// come back in the database's natural order.
class TableSql {
public:
    TableSql(std::string table, std::vector<ColumnSql> columns);

    const std::string& table() const { return m_table; }
    const std::vector<ColumnSql>& columns() const { return m_columns; }

    const std::string& create() const { return m_create; }
    const std::string& drop() const { return m_drop; }
    // All columns, one parameter each.
    const std::string& insert() const { return m_insert; }
    // The non-key columns, then the key.
    const std::string& update() const { return m_update; }
    const std::string& find() const { return m_find; }
    // Every row; a condition is appended after a space.
    const std::string& query() const { return m_query; }
    const std::string& erase() const { return m_erase; }
    // Every row; a condition is appended after a space.
    const std::string& eraseQuery() const { return m_eraseQuery; }

    // `"table"."column"`, for conditions; throws db::Exception for a column the table does not have.
    std::string qualified(const std::string& column) const;

private:
    std::string m_table;
    std::vector<ColumnSql> m_columns;
    std::string m_create, m_drop, m_insert, m_update, m_find, m_query, m_erase, m_eraseQuery;
};

}  // namespace db
