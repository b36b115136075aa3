// A scratch PostgreSQL server for the tests and the benchmark, made from the binaries of Debian's
// postgresql package: a new cluster (initdb) in a private scratch directory, reached only by a
// Unix socket there (no network port), trusting whoever connects by that socket; stopped and
// removed when it is let go of. The server refuses to run as root, so a run as root starts it as
// the `postgres` user the package made.
#pragma once

#include <pwd.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

namespace pgscratch {

// What a commit waits for: the tests' server flushes nothing to the disk (a machine that stops
// is no case of theirs, and a cluster runs much faster so); the benchmark's flushes each commit
// as a server in use does, as the files' store flushes each write.
enum class Flushes { kNone, kEachCommit };

class PostgresServer {
 public:
  // A running server, or why there is none (no server binaries, or one that would not start).
  static std::unique_ptr<PostgresServer> Start(std::string& whyNot,
                                               Flushes flushes = Flushes::kNone);
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // The libpq connection string of the database `postgres`, as its superuser.
  std::string ConnectionString() const;
  // The directory of the server's socket.
  const std::string& SocketDirectory() const { return socket_; }

  // Stops the server at once, as a crash would (its clients cut off, nothing shut down in
  // order), and starts it again; true when it did.
  bool Halt();
  bool Resume();

  // The one server of this binary (a test binary's), started by the first test that asks for it
  // and stopped when the binary ends; nothing (the reason in whyNot) when it cannot be had.
  static PostgresServer* Shared(std::string& whyNot);

 private:
  PostgresServer() = default;
  // Starts the guardian that stops the server should this process end without doing so.
  void Guard(const std::optional<passwd>& as);
  std::string bin_, scratch_, data_, socket_;
  bool running_ = false;
  int guard_ = -1;  // the pipe whose end the guardian waits for
  pid_t guardian_ = -1;
};

// The directory of Debian's server binaries (/usr/lib/postgresql/15/bin), the newest version when
// several are installed; nothing when none is.
std::optional<std::string> PostgresBinaries();

}  // namespace pgscratch
