// A disk that fills up on the test's word: SQLite's default file system, wrapped so that every
// write and every growth fails with SQLITE_FULL while the disk is "full", as ENOSPC makes it fail.
#pragma once

// standard library
#include <cstring>

// libraries
#include <sqlite3.h>

namespace quorvex::testing {

// Registers a copy of SQLite's default file system whose open function puts a small header in
// front of the real file. SQLite calls the header's method table, and each entry there forwards to
// the real file behind it, while writes first look at one process-wide flag. install() must run
// before a database is opened, since a connection keeps the file system it was opened with.
// setFull() may be called at any time after that and also affects files already open.
class FullDisk {
  public:
    // Installs the wrapper as SQLite's default file system, once per process; a store opened
    // after that writes through it. It passes everything through while the disk has room.
    static void install() {
        static const bool installed = [] {
            // The default must be looked up before the wrapper is registered: afterwards this
            // lookup would find the wrapper itself, and open() would call itself without end.
            real() = sqlite3_vfs_find(nullptr);
            // SQLite keeps the pointer it is given, so the wrapper is static. Copying the real one
            // keeps its other functions, such as delete and access, working as they are.
            static sqlite3_vfs wrapper = *real();
            wrapper.zName = "quorvex-full-disk";
            // SQLite allocates this many bytes for each file. With 8-byte pointers the header
            // takes 8, so a real file of N bytes needs 8 + N; less would let the real file write
            // past its block.
            wrapper.szOsFile = static_cast<int>(sizeof(File)) + real()->szOsFile;
            wrapper.pNext = nullptr;
            wrapper.xOpen = open;
            return sqlite3_vfs_register(&wrapper, 1) == SQLITE_OK;
        }();
        (void)installed;
    }
    static void setFull(bool full) { fullNow() = full; }

  private:
    // The wrapper's file: its methods, then the real file's own state right behind it.
    struct File {
        // Must stay the first member, because SQLite's pointer to the file is cast straight to
        // File.
        sqlite3_file base;
        // One File past this, so the real state starts at byte sizeof(File). A new member must
        // leave that address aligned for the real file.
        sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static sqlite3_vfs*& real() {
        static sqlite3_vfs* vfs = nullptr;
        return vfs;
    }
    static bool& fullNow() {
        static bool full = false;
        return full;
    }
    static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner(); }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
        std::memset(f, 0, sizeof(File));
        // The real file system is passed as itself, not as the wrapper, together with its own part
        // of the memory.
        const int rc = real()->xOpen(real(), name, inner(f), flags, out);
        // SQLite closes a file whose pMethods is set, even after a failed open. The header
        // therefore gets its table only if the real file got one; otherwise it keeps the null from
        // the memset.
        if (inner(f)->pMethods) f->pMethods = &methods();
        return rc;
    }
    // One table serves all files. The entries pass inner(f), never f, since a real method reads
    // its own state from the pointer it gets.
    static const sqlite3_io_methods& methods() {
        static const sqlite3_io_methods m = [] {
            sqlite3_io_methods io{};
            // Version 3 tells SQLite that the shared-memory entries and xFetch and xUnfetch are
            // present.
            io.iVersion = 3;
            io.xClose = [](sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); };
            io.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
                return inner(f)->pMethods->xRead(inner(f), p, n, at);
            };
            io.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
                // The flag is read at each write, and a refused write never reaches the real file,
                // so its bytes stay as they were.
                return fullNow() ? SQLITE_FULL : inner(f)->pMethods->xWrite(inner(f), p, n, at);
            };
            io.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                return inner(f)->pMethods->xTruncate(inner(f), size);
            };
            io.xSync = [](sqlite3_file* f, int flags) {
                return inner(f)->pMethods->xSync(inner(f), flags);
            };
            io.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return inner(f)->pMethods->xFileSize(inner(f), size);
            };
            io.xLock = [](sqlite3_file* f, int lock) {
                return inner(f)->pMethods->xLock(inner(f), lock);
            };
            io.xUnlock = [](sqlite3_file* f, int lock) {
                return inner(f)->pMethods->xUnlock(inner(f), lock);
            };
            io.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
            };
            io.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return inner(f)->pMethods->xFileControl(inner(f), op, arg);
            };
            io.xSectorSize = [](sqlite3_file* f) {
                return inner(f)->pMethods->xSectorSize(inner(f));
            };
            io.xDeviceCharacteristics = [](sqlite3_file* f) {
                return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
            };
            io.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** p) {
                return inner(f)->pMethods->xShmMap(inner(f), page, size, extend, p);
            };
            io.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
            };
            io.xShmBarrier = [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); };
            io.xShmUnmap = [](sqlite3_file* f, int remove) {
                return inner(f)->pMethods->xShmUnmap(inner(f), remove);
            };
            io.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** p) {
                return inner(f)->pMethods->xFetch(inner(f), at, n, p);
            };
            io.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
                return inner(f)->pMethods->xUnfetch(inner(f), at, p);
            };
            return io;
        }();
        return m;
    }
};

}  // namespace quorvex::testing
