/*
 * Wraps SQLite's default VFS so that a test can switch writing off and on under live connections.
 * The constructor registers a copy of the default VFS whose open goes through here; each opened
 * file is a small header followed by the default VFS's own file object, and calls are passed on to
 * that object. The full flag is static and read on each write or shared-memory mapping, so it acts
 * at once on files that are already open. A connection opened before construction keeps the VFS it
 * had and is not affected.
 */
#pragma once
#include <atomic>
#include <cstring>

#include "store/db/Sqlite.h"

// SQLite's default file system with a switch that makes it behave as a full disk: while full, every write fails
// with SQLITE_FULL and the write-ahead log's shared index cannot be mapped (as a file that cannot grow). Reads go
// on. Installed as the default for connections opened while it lives.
class FullDiskVfs {
public:
    FullDiskVfs() {
        sqlite3_vfs* current = sqlite3_vfs_find(nullptr);
        // When this VFS is already the default, s_base keeps the earlier one; taking itself as
        // base would make open call itself without end.
        if (current != &m_vfs) s_base = current;
        m_vfs = *s_base;
        m_vfs.zName = "tova-full-disk";
        // SQLite allocates this many bytes per file, so it must cover both the header and the
        // base's object: with a 16-byte header and a base that asks for 120, it allocates 136 and
        // the base's object starts at byte 16.
        m_vfs.szOsFile = static_cast<int>(sizeof(File)) + s_base->szOsFile;
        m_vfs.xOpen = open;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~FullDiskVfs() {
        // Connections that outlive this object still write through the static table, so the flag
        // must not stay set.
        s_full = false;
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(s_base, 1);
    }
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    void setFull(bool full) { s_full = full; }

private:
    // SQLite only sees a sqlite3_file pointer, which real() casts back to File; base must
    // therefore stay the first member.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;  // the default file system's, right after this struct
    };
    static sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* own = reinterpret_cast<File*>(file);
        own->real = reinterpret_cast<sqlite3_file*>(own + 1);
        // The base gets its own VFS pointer and its own part of the allocation, as if SQLite had
        // called it directly.
        const int opened = s_base->xOpen(s_base, name, own->real, flags, outFlags);
        if (opened != SQLITE_OK || !own->real->pMethods) {
            // SQLite calls xClose on a file whose pMethods is set, even after a failed open; null
            // prevents that.
            own->base.pMethods = nullptr;
            return opened;
        }
        static sqlite3_io_methods methods;
        // Filled once, from the first file opened, and shared by later ones, since each function
        // finds its real file from its argument. The copy also carries over iVersion, which tells
        // SQLite which of the later methods it may call.
        static const bool made = [&] {
            methods = *own->real->pMethods;
            methods.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
            methods.xRead = [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
                return real(f)->pMethods->xRead(real(f), data, amount, offset);
            };
            methods.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
                // Refused before the base is called, so a failed write leaves no partial data
                // behind.
                return s_full ? SQLITE_FULL : real(f)->pMethods->xWrite(real(f), data, amount, offset);
            };
            methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                return real(f)->pMethods->xTruncate(real(f), size);
            };
            methods.xSync = [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); };
            methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return real(f)->pMethods->xFileSize(real(f), size);
            };
            methods.xLock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); };
            methods.xUnlock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); };
            methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return real(f)->pMethods->xCheckReservedLock(real(f), out);
            };
            methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return real(f)->pMethods->xFileControl(real(f), op, arg);
            };
            methods.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
            methods.xDeviceCharacteristics = [](sqlite3_file* f) {
                return real(f)->pMethods->xDeviceCharacteristics(real(f));
            };
            methods.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
                // Refused whatever extend says, so mapping a region that already exists fails too.
                if (s_full) return SQLITE_IOERR_SHMSIZE;
                return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
            };
            methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
            };
            methods.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
            methods.xShmUnmap = [](sqlite3_file* f, int drop) { return real(f)->pMethods->xShmUnmap(real(f), drop); };
            methods.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
                return real(f)->pMethods->xFetch(real(f), offset, amount, out);
            };
            methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
                return real(f)->pMethods->xUnfetch(real(f), offset, page);
            };
            return true;
        }();
        (void)made;
        own->base.pMethods = &methods;
        return opened;
    }

    static inline sqlite3_vfs* s_base = nullptr;
    static inline std::atomic<bool> s_full{false};
    // Static: connections opened through it keep pointing at it after the switch is gone.
    static inline sqlite3_vfs m_vfs{};
};
