#pragma once
// The one place that includes SQLite: SQLCipher's build of it, whose sqlite3_key encrypts the pages.
#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlcipher/sqlite3.h>
