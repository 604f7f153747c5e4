/*
 * Generates the SQL texts of one table in the constructor and quotes checked column names for
 * conditions. A single loop grows the name, parameter, assignment and select lists, so they share
 * the column order that binding and loading count on.
 */
#include "store/db/TableSql.h"

#include "store/db/Exception.h"

namespace db {
namespace {

std::string quoted(const std::string& name) {
    return '"' + name + '"';
}

const char* typeName(ColumnType type) {
    switch (type) {
        case ColumnType::Integer: return "INTEGER";
        case ColumnType::Real: return "REAL";
        case ColumnType::Text: return "TEXT";
    }
    return "";
}

// The key is NOT NULL PRIMARY KEY; other INTEGER and TEXT columns are NOT NULL; REAL columns may hold NULL.
std::string definition(const ColumnSql& column, bool key) {
    std::string text = quoted(column.name) + ' ' + typeName(column.type);
    if (key) return text + " NOT NULL PRIMARY KEY";
    // SQLite stores a bound NaN as NULL, so a REAL column has to accept NULL.
    if (column.type != ColumnType::Real) text += " NOT NULL";
    return text;
}

}  // namespace

TableSql::TableSql(std::string table, std::vector<ColumnSql> columns)
    : m_table(std::move(table)), m_columns(std::move(columns)) {
    // Must come before the front() call below, which needs at least one column.
    if (m_columns.empty()) throw Exception("table " + m_table + " has no columns");
    const std::string name = quoted(m_table);
    const std::string keyName = quoted(m_columns.front().name);

    std::string definitions, names, parameters, assignments, selected;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const std::string column = quoted(m_columns[i].name);
        const char* separator = i == 0 ? "" : ", ";
        definitions += (i == 0 ? "\n  " : ",\n  ") + definition(m_columns[i], i == 0);
        names += separator + column;
        parameters += separator + std::string("?");
        selected += separator + name + '.' + column;
        // The key stays out of SET and its parameter comes last: columns id, type, name give
        // "type"=?, "name"=? and then WHERE "id"=? as parameter 3.
        if (i > 0) assignments += (i == 1 ? "" : ", ") + column + "=?";
    }

    m_create = "CREATE TABLE " + name + " (" + definitions + ")";
    m_drop = "DROP TABLE IF EXISTS " + name;
    m_insert = "INSERT INTO " + name + " (" + names + ") VALUES (" + parameters + ")";
    m_update = "UPDATE " + name + " SET " + assignments + " WHERE " + keyName + "=?";
    m_query = "SELECT " + selected + " FROM " + name;
    m_find = m_query + " WHERE " + name + '.' + keyName + "=?";
    m_erase = "DELETE FROM " + name + " WHERE " + keyName + "=?";
    m_eraseQuery = "DELETE FROM " + name;
}

// The name must match a declared column exactly, so a misspelled one throws here, before any SQL
// is prepared.
std::string TableSql::qualified(const std::string& column) const {
    for (const ColumnSql& candidate : m_columns) {
        if (candidate.name == column) return quoted(m_table) + '.' + quoted(column);
    }
    throw Exception("table " + m_table + " has no column " + column);
}

}  // namespace db
