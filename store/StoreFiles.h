#pragma once
#include <string>

// The store's file together with the files SQLite keeps beside it (rollback journal, write-ahead log and its
// index): they belong to one database and are removed or moved together, so that a new store never picks up
// another one's journal.
class StoreFiles {
public:
    // Removes the file and its companions; missing files are not an error.
    static void remove(const std::string& fileName);
    // Renames the file and its companions to the first free name fileName + ".unreadable-" + n (n from 1),
    // and returns that name; empty when the file could not be moved.
    static std::string moveAside(const std::string& fileName);
    // Whether name (a plain file name) begins with the store's database name (the database, its companions, its
    // moved-aside copies) or with the version file's: files that only the store may write.
    static bool isStoreFile(const std::string& name);
};
