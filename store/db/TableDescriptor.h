#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "store/db/Statement.h"
#include "store/db/TableSql.h"

namespace db {

// A value bound to a statement parameter: an integer, a real or a text.
using Value = std::variant<int64_t, double, std::string>;

inline void bindValue(Statement& statement, int index, const Value& value) {
    std::visit([&](const auto& v) { statement.bind(index, v); }, value);
}

// The caller's part of a query, "WHERE ..." on qualified columns, with its parameters in order.
struct Condition {
    std::string clause;
    std::vector<Value> parameters;
};

// How one record class maps onto its table: the generated statements and, per column, how a field is bound to a
// parameter and read back from a result column. Columns are in the table's order; the first is the key.
template <class R>
class TableDescriptor {
public:
    struct Column {
        ColumnSql sql;
        std::function<void(const R&, Statement&, int index)> bind;
        std::function<void(R&, const Statement&, int index)> load;
        std::function<Value(const R&)> value;
    };

    // A column from a field's getter and setter; the field's C++ type decides the column type (integers and
    // booleans INTEGER, floating point REAL, strings TEXT).
    template <class G, class S>
    static Column column(std::string name, G (R::*get)() const, void (R::*set)(S)) {
        using V = std::decay_t<G>;
        Column column;
        if constexpr (std::is_same_v<V, std::string>) {
            column.sql = {std::move(name), ColumnType::Text};
            column.value = [get](const R& r) { return Value((r.*get)()); };
            column.load = [set](R& r, const Statement& s, int i) { (r.*set)(s.textColumn(i)); };
        } else if constexpr (std::is_floating_point_v<V>) {
            column.sql = {std::move(name), ColumnType::Real};
            // a 32-bit field is widened here, so the column holds exactly the field's value
            column.value = [get](const R& r) { return Value(static_cast<double>((r.*get)())); };
            column.load = [set](R& r, const Statement& s, int i) { (r.*set)(static_cast<V>(s.realColumn(i))); };
        } else {
            static_assert(std::is_integral_v<V>, "a column holds an integer, a real or a string");
            column.sql = {std::move(name), ColumnType::Integer};
            column.value = [get](const R& r) { return Value(static_cast<int64_t>((r.*get)())); };
            if constexpr (std::is_same_v<V, bool>) {
                column.load = [set](R& r, const Statement& s, int i) { (r.*set)(s.integerColumn(i) != 0); };
            } else {
                column.load = [set](R& r, const Statement& s, int i) { (r.*set)(static_cast<V>(s.integerColumn(i))); };
            }
        }
        column.bind = [value = column.value](const R& r, Statement& s, int i) { bindValue(s, i, value(r)); };
        return column;
    }

    TableDescriptor(std::string table, std::vector<Column> columns)
        : m_columns(std::move(columns)), m_sql(std::move(table), sqlOf(m_columns)) {}

    const TableSql& sql() const { return m_sql; }
    const std::vector<Column>& columns() const { return m_columns; }

    Value key(const R& record) const { return m_columns.front().value(record); }

    // `column op ?`, for instance where("type", "=", 3).
    Condition where(const std::string& column, const std::string& op, Value value) const {
        return Condition{"WHERE " + m_sql.qualified(column) + op + "?", {std::move(value)}};
    }

    void bindInsert(const R& record, Statement& statement) const {
        for (size_t i = 0; i < m_columns.size(); ++i) m_columns[i].bind(record, statement, static_cast<int>(i) + 1);
    }
    void bindUpdate(const R& record, Statement& statement) const {
        for (size_t i = 1; i < m_columns.size(); ++i) m_columns[i].bind(record, statement, static_cast<int>(i));
        m_columns.front().bind(record, statement, static_cast<int>(m_columns.size()));
    }
    void load(R& record, const Statement& statement) const {
        for (size_t i = 0; i < m_columns.size(); ++i) m_columns[i].load(record, statement, static_cast<int>(i));
    }

private:
    static std::vector<ColumnSql> sqlOf(const std::vector<Column>& columns) {
        std::vector<ColumnSql> sql;
        for (const Column& column : columns) sql.push_back(column.sql);
        return sql;
    }

    std::vector<Column> m_columns;
    TableSql m_sql;
};

// The descriptor of a record class; each persistent class declares and defines its specialisation.
template <class R>
const TableDescriptor<R>& tableOf();

}  // namespace db
