#pragma once

namespace db {

// The name of a SQLite VFS that is the system's default one but for the write-ahead log's writes:
// a transaction's frames are gathered and written with its commit frame in one system call, where
// SQLite writes each frame's header and page apart (a save writes three or four frames). The file
// format is the default one's, so any other program reads and writes the same files.
// Whatever reaches the log stays invisible to other connections until a commit frame does, and a
// commit frame is never held back, so what is gathered is only ever what nobody else may read yet;
// the connection's own reads of the log, and every other use of its file, write it out first.
// Registered at the first call; thread-safe.
const char* WalWriteBatchVfs();

}  // namespace db
