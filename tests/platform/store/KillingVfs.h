#pragma once

#include <sqlite3.h>

#include <csignal>

// A SQLite file layer over the default one that kills the process in the middle of the n-th write
// to a database file or its write-ahead log: the first half of that write reaches the file, the
// rest never does. Install it in a child process before the store is opened, arm it just before
// the writes to cut short. Every kill point of a write sequence is reached by arming 1, 2, ...
// until the child survives.
namespace KillingVfs {

struct File {
    sqlite3_file base;
    sqlite3_file* real; // lies right behind this struct, in the allocation SQLite makes
    bool counted;
};

inline sqlite3_vfs*& Default()
{
    static sqlite3_vfs* vfs = nullptr;
    return vfs;
}

inline int& WritesToGo()
{
    static int writes = 0;
    return writes;
}

inline sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

inline int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    sqlite3_file* real = Real(file);
    if (reinterpret_cast<File*>(file)->counted && WritesToGo() > 0 && --WritesToGo() == 0) {
        real->pMethods->xWrite(real, data, amount / 2, offset);
        raise(SIGKILL);
    }
    return real->pMethods->xWrite(real, data, amount, offset);
}

// Everything else goes straight to the real file.
inline int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
inline int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset)
{
    return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
inline int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
inline int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
inline int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
inline int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
inline int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
inline int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
inline int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
inline int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
inline int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
inline int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
inline void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
inline int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
inline int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
inline int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) { return Real(f)->pMethods->xUnfetch(Real(f), offset, page); }

inline const sqlite3_io_methods* MethodsLike(const sqlite3_io_methods& real)
{
    static sqlite3_io_methods methods{};
    methods = {real.iVersion, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock,
               FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch};
    return &methods;
}

inline int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    File* ours = reinterpret_cast<File*>(file);
    ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
    ours->counted = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)) != 0;
    const int result = Default()->xOpen(Default(), name, ours->real, flags, outFlags);
    ours->base.pMethods = ours->real->pMethods ? MethodsLike(*ours->real->pMethods) : nullptr;
    return result;
}

// Makes the layer the default for every connection opened from now on.
inline void Install()
{
    static sqlite3_vfs vfs{};
    if (!Default()) {
        Default() = sqlite3_vfs_find(nullptr);
        vfs = *Default();
        vfs.szOsFile = static_cast<int>(sizeof(File)) + Default()->szOsFile;
        vfs.zName = "killing";
        vfs.pNext = nullptr;
        vfs.xOpen = Open;
    }
    sqlite3_vfs_register(&vfs, 1);
}

// The process dies during the n-th counted write from now on.
inline void KillAtWrite(int n) { WritesToGo() = n; }

} // namespace KillingVfs
