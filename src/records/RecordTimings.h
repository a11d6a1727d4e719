#pragma once
// How long the records wait for their databases.

namespace ostrel::records {

// Another process holding SQLite's write lock is waited for this long before a write fails.
inline constexpr int kSqliteBusyTimeoutMs = 10000;
// A PostgreSQL server that does not answer the connection within this fails the start (unless
// the connection string names its own connect_timeout).
inline constexpr int kPostgresConnectTimeoutS = 10;

}  // namespace ostrel::records
