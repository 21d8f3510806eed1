#include "platform/db/WalWriteBatch.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <type_traits>

#include "platform/db/ReusedBuffer.h"

namespace db {

namespace {

// A frame of the log is a 24-byte header and a page; bytes 4 to 7 of the header are the database's
// size in pages for a commit frame and zero for any other (SQLite's documented file format).
constexpr int kFrameHeaderBytes = 24;
// A long transaction's frames go out whenever this much is gathered; the default VFS writes at most
// 128 KiB less a byte per call, so what is gathered goes out in pieces no longer than this.
constexpr std::size_t kMostGathered = std::size_t{64} << 10;

bool IsCommitHeader(const void* data) {
  const auto* b = static_cast<const unsigned char*>(data);
  return (b[4] | b[5] | b[6] | b[7]) != 0;
}

// What a log file gathered and has not written yet: the bytes from `at` on.
struct Gathered {
  std::string bytes;
  sqlite3_int64 at = 0;
  bool pageExpected = false;  // what was gathered last is a frame's header
};

// The log file as SQLite holds it; the default VFS's own file follows it in the same block.
struct LogFile {
  sqlite3_file base;
  sqlite3_file* real;
  Gathered* gathered;
};

LogFile* Log(sqlite3_file* file) { return reinterpret_cast<LogFile*>(file); }

int WriteOut(LogFile* f) {
  Gathered& g = *f->gathered;
  int rc = SQLITE_OK;
  for (std::size_t done = 0; done < g.bytes.size() && rc == SQLITE_OK; done += kMostGathered) {
    const std::size_t piece = std::min(kMostGathered, g.bytes.size() - done);
    rc = f->real->pMethods->xWrite(f->real, g.bytes.data() + done, static_cast<int>(piece),
                                   g.at + static_cast<sqlite3_int64>(done));
  }
  EmptyForReuse(g.bytes);
  g.pageExpected = false;
  return rc;
}

// Headers of frames that are not commits, and the page written right after each, are gathered;
// anything else goes out at once with what was gathered before it.
int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  LogFile* f = Log(file);
  Gathered& g = *f->gathered;
  const bool follows = !g.bytes.empty() && offset == g.at + static_cast<sqlite3_int64>(g.bytes.size());
  const bool pageOfGathered = follows && g.pageExpected && amount != kFrameHeaderBytes;
  const bool frameHeader = amount == kFrameHeaderBytes && !IsCommitHeader(data);
  if (!follows) {
    if (const int rc = WriteOut(f); rc != SQLITE_OK) return rc;
    if (!frameHeader) return f->real->pMethods->xWrite(f->real, data, amount, offset);
    g.at = offset;
  }
  g.bytes.append(static_cast<const char*>(data), static_cast<std::size_t>(amount));
  if (frameHeader || (pageOfGathered && g.bytes.size() < kMostGathered)) {
    g.pageExpected = frameHeader;
    return SQLITE_OK;
  }
  return WriteOut(f);
}

// Every other use of the file writes out what was gathered first.
template <typename... A>
int Then(sqlite3_file* file, int (*sqlite3_io_methods::*method)(sqlite3_file*, A...), std::type_identity_t<A>... a) {
  LogFile* f = Log(file);
  if (const int rc = WriteOut(f); rc != SQLITE_OK) return rc;
  return (f->real->pMethods->*method)(f->real, a...);
}

int Close(sqlite3_file* file) {
  LogFile* f = Log(file);
  const int written = WriteOut(f);
  const int closed = f->real->pMethods->xClose(f->real);
  delete f->gathered;
  return written != SQLITE_OK ? written : closed;
}
int Read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
  return Then(file, &sqlite3_io_methods::xRead, data, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) { return Then(file, &sqlite3_io_methods::xTruncate, size); }
int Sync(sqlite3_file* file, int flags) { return Then(file, &sqlite3_io_methods::xSync, flags); }
int FileSize(sqlite3_file* file, sqlite3_int64* size) { return Then(file, &sqlite3_io_methods::xFileSize, size); }
int Lock(sqlite3_file* file, int level) { return Then(file, &sqlite3_io_methods::xLock, level); }
int Unlock(sqlite3_file* file, int level) { return Then(file, &sqlite3_io_methods::xUnlock, level); }
int CheckReservedLock(sqlite3_file* file, int* out) { return Then(file, &sqlite3_io_methods::xCheckReservedLock, out); }
int FileControl(sqlite3_file* file, int op, void* arg) {
  return Then(file, &sqlite3_io_methods::xFileControl, op, arg);
}
int SectorSize(sqlite3_file* file) { return Log(file)->real->pMethods->xSectorSize(Log(file)->real); }
int DeviceCharacteristics(sqlite3_file* file) {
  return Log(file)->real->pMethods->xDeviceCharacteristics(Log(file)->real);
}
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  return Then(file, &sqlite3_io_methods::xShmMap, region, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return Then(file, &sqlite3_io_methods::xShmLock, offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) {
  if (WriteOut(Log(file)) == SQLITE_OK) Log(file)->real->pMethods->xShmBarrier(Log(file)->real);
}
int ShmUnmap(sqlite3_file* file, int deleteFlag) { return Then(file, &sqlite3_io_methods::xShmUnmap, deleteFlag); }
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  return Then(file, &sqlite3_io_methods::xFetch, offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* p) {
  return Then(file, &sqlite3_io_methods::xUnfetch, offset, p);
}

constexpr sqlite3_io_methods kLogMethods = {
    .iVersion = 3,
    .xClose = Close,
    .xRead = Read,
    .xWrite = Write,
    .xTruncate = Truncate,
    .xSync = Sync,
    .xFileSize = FileSize,
    .xLock = Lock,
    .xUnlock = Unlock,
    .xCheckReservedLock = CheckReservedLock,
    .xFileControl = FileControl,
    .xSectorSize = SectorSize,
    .xDeviceCharacteristics = DeviceCharacteristics,
    .xShmMap = ShmMap,
    .xShmLock = ShmLock,
    .xShmBarrier = ShmBarrier,
    .xShmUnmap = ShmUnmap,
    .xFetch = Fetch,
    .xUnfetch = Unfetch,
};

sqlite3_vfs* Default(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

// Only the log is wrapped: every other file is the default VFS's own, opened in the same block.
int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  sqlite3_vfs* real = Default(vfs);
  if ((flags & SQLITE_OPEN_WAL) == 0) return real->xOpen(real, name, file, flags, outFlags);
  LogFile* f = Log(file);
  f->base.pMethods = nullptr;
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  f->real->pMethods = nullptr;
  const int rc = real->xOpen(real, name, f->real, flags, outFlags);
  if (rc != SQLITE_OK) {
    if (f->real->pMethods) f->real->pMethods->xClose(f->real);
    return rc;
  }
  f->gathered = new Gathered();
  f->base.pMethods = &kLogMethods;
  return SQLITE_OK;
}

int Delete(sqlite3_vfs* v, const char* name, int syncDir) { return Default(v)->xDelete(Default(v), name, syncDir); }
int Access(sqlite3_vfs* v, const char* name, int flags, int* out) {
  return Default(v)->xAccess(Default(v), name, flags, out);
}
int FullPathname(sqlite3_vfs* v, const char* name, int size, char* out) {
  return Default(v)->xFullPathname(Default(v), name, size, out);
}
void* DlOpen(sqlite3_vfs* v, const char* name) { return Default(v)->xDlOpen(Default(v), name); }
void DlError(sqlite3_vfs* v, int size, char* out) { Default(v)->xDlError(Default(v), size, out); }
void (*DlSym(sqlite3_vfs* v, void* handle, const char* symbol))(void) {
  return Default(v)->xDlSym(Default(v), handle, symbol);
}
void DlClose(sqlite3_vfs* v, void* handle) { Default(v)->xDlClose(Default(v), handle); }
int Randomness(sqlite3_vfs* v, int size, char* out) { return Default(v)->xRandomness(Default(v), size, out); }
int Sleep(sqlite3_vfs* v, int microseconds) { return Default(v)->xSleep(Default(v), microseconds); }
int CurrentTime(sqlite3_vfs* v, double* out) { return Default(v)->xCurrentTime(Default(v), out); }
int GetLastError(sqlite3_vfs* v, int size, char* out) { return Default(v)->xGetLastError(Default(v), size, out); }
int CurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out) { return Default(v)->xCurrentTimeInt64(Default(v), out); }

}  // namespace

const char* WalWriteBatchVfs() {
  static sqlite3_vfs vfs;
  static std::once_flag registered;
  std::call_once(registered, [] {
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    vfs = sqlite3_vfs{};
    vfs.iVersion = 2;
    vfs.szOsFile = static_cast<int>(sizeof(LogFile)) + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = "mxt-lote-de-log";
    vfs.pAppData = real;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    vfs.xDlOpen = DlOpen;
    vfs.xDlError = DlError;
    vfs.xDlSym = DlSym;
    vfs.xDlClose = DlClose;
    vfs.xRandomness = Randomness;
    vfs.xSleep = Sleep;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = GetLastError;
    vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    sqlite3_vfs_register(&vfs, 0);
  });
  return vfs.zName;
}

}  // namespace db
