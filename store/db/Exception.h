#pragma once
#include <stdexcept>
#include <string>

namespace db {

// Any failure of the mapping layer: a misuse (an unknown column, a transaction used after it ended) or, as
// DatabaseException, an error that SQLite reported. The store's operations let these propagate; only opening
// the store catches them.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An error reported by SQLite, with its primary and extended result codes and its message.
class DatabaseException : public Exception {
public:
    DatabaseException(int error, int extendedError, const std::string& message)
        : Exception(message), m_error(error), m_extendedError(extendedError) {}

    int error() const { return m_error; }
    int extendedError() const { return m_extendedError; }
    std::string message() const { return what(); }

private:
    int m_error;
    int m_extendedError;
};

}  // namespace db
