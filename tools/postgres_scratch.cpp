#include "tools/postgres_scratch.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace pgscratch {

namespace fs = std::filesystem;

namespace {

// The user the server runs as when the tests run as root; nothing otherwise.
std::optional<passwd> ServerUser() {
  if (geteuid() != 0) return std::nullopt;
  const passwd* pw = getpwnam("postgres");
  if (!pw) return std::nullopt;
  return *pw;
}

// Runs a program to its end, as the server's user when there is one, its output to `log`; its
// exit status (-1 when it could not be run).
int Run(const std::vector<std::string>& argv, const std::optional<passwd>& as,
        const std::string& log) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (out < 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out, 1);
    dup2(out, 2);
    const int none = open("/dev/null", O_RDONLY);
    dup2(none, 0);
    if (as && (setgroups(0, nullptr) != 0 || setgid(as->pw_gid) != 0 || setuid(as->pw_uid) != 0)) {
      _exit(126);
    }
    execv(args[0], args.data());
    _exit(127);
  }
  close(out);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::optional<std::string> PostgresBinaries() {
  const fs::path root = "/usr/lib/postgresql";
  std::error_code error;
  std::vector<std::pair<int, std::string>> found;
  for (const auto& entry : fs::directory_iterator(root, error)) {
    const fs::path bin = entry.path() / "bin";
    const std::string version = entry.path().filename().string();
    if (version.empty() || !std::all_of(version.begin(), version.end(), ::isdigit)) continue;
    if (access((bin / "initdb").c_str(), X_OK) == 0 &&
        access((bin / "pg_ctl").c_str(), X_OK) == 0 &&
        access((bin / "postgres").c_str(), X_OK) == 0) {
      found.emplace_back(std::stoi(version), bin.string());
    }
  }
  if (found.empty()) return std::nullopt;
  return std::max_element(found.begin(), found.end())->second;
}

std::unique_ptr<PostgresServer> PostgresServer::Start(std::string& whyNot, Flushes flushes) {
  const std::optional<std::string> bin = PostgresBinaries();
  if (!bin) {
    whyNot =
        "no server binaries under /usr/lib/postgresql/<version>/bin (tools/setup.sh installs "
        "Debian's postgresql)";
    return nullptr;
  }
  const std::optional<passwd> as = ServerUser();
  if (geteuid() == 0 && !as) {
    whyNot = "the tests run as root and there is no user postgres to run the server as";
    return nullptr;
  }
  std::string pattern = (fs::temp_directory_path() / "lorven-pg-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    whyNot = "no scratch directory for the server";
    return nullptr;
  }
  std::unique_ptr<PostgresServer> server(new PostgresServer);
  server->bin_ = *bin;
  server->scratch_ = pattern;
  server->data_ = pattern + "/data";
  server->socket_ = pattern + "/socket";
  const std::string log = pattern + "/server.log";
  fs::create_directory(server->socket_);
  // The server's user owns the scratch directory; whoever connects only passes through it to the
  // socket.
  chmod(pattern.c_str(), 0711);
  chmod(server->socket_.c_str(), 0755);
  if (as) {
    for (const std::string& path : {pattern, server->socket_}) {
      if (chown(path.c_str(), as->pw_uid, as->pw_gid) != 0) {
        whyNot = "cannot hand the scratch directory to the user postgres";
        return nullptr;
      }
    }
  }
  const auto failed = [&](const std::string& step) {
    whyNot = step + " failed: " + Contents(log);
    return nullptr;
  };
  // A scratch cluster is made much faster without flushing it: it is new, nothing in it to lose.
  if (Run({*bin + "/initdb", "--pgdata=" + server->data_, "--username=lorven", "--auth=trust",
           "--encoding=UTF8", "--locale=C", "--no-sync", "--no-instructions"},
          as, log) != 0) {
    return failed("initdb");
  }
  {
    std::ofstream hba(server->data_ + "/pg_hba.conf", std::ios::trunc);
    hba << "local all all trust\n";
    std::ofstream conf(server->data_ + "/postgresql.conf", std::ios::app);
    conf << "listen_addresses = ''\n"
         << "unix_socket_directories = '" << server->socket_ << "'\n"
         << "port = 5432\n";
    if (flushes == Flushes::kNone)
      conf << "fsync = off\n"
           << "full_page_writes = off\n";
    if (!hba || !conf) return failed("writing the server's settings");
  }
  if (Run({*bin + "/pg_ctl", "start", "--pgdata=" + server->data_, "--wait", "--silent",
           "--log=" + pattern + "/postgres.log"},
          as, log) != 0) {
    whyNot = "pg_ctl start failed: " + Contents(log) + Contents(pattern + "/postgres.log");
    return nullptr;
  }
  server->running_ = true;
  server->Guard(as);
  return server;
}

void PostgresServer::Guard(const std::optional<passwd>& as) {
  // A run that ends without letting go of its server (killed, or aborted) would leave it
  // running, its cluster on the disk: a guardian waits for the end of a pipe that only this
  // process holds (closed on exec, so that no program a test starts keeps it), and then stops
  // the server and removes the scratch directory. It is a shell of its own session, deaf to the
  // terminal's signals, as the server's user; only calls that are safe after a fork come before
  // its exec.
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  const std::string script =
      "trap '' INT TERM HUP; read _; \"$0/pg_ctl\" stop --pgdata=\"$1\" --mode=immediate "
      "--wait --silent >/dev/null 2>&1; rm -rf \"$2\"";
  std::vector<std::string> argv = {"/bin/sh", "-c", script, bin_, data_, scratch_};
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    dup2(ends[0], 0);
    const int none = open("/dev/null", O_WRONLY);
    dup2(none, 1);
    dup2(none, 2);
    if (as && (setgroups(0, nullptr) != 0 || setgid(as->pw_gid) != 0 || setuid(as->pw_uid) != 0)) {
      _exit(126);
    }
    execv(args[0], args.data());
    _exit(127);
  }
  close(ends[0]);
  if (pid < 0) {
    close(ends[1]);
    return;
  }
  guard_ = ends[1];
  guardian_ = pid;
}

bool PostgresServer::Halt() {
  if (!running_) return false;
  running_ =
      Run({bin_ + "/pg_ctl", "stop", "--pgdata=" + data_, "--mode=immediate", "--wait", "--silent"},
          ServerUser(), scratch_ + "/server.log") != 0;
  return !running_;
}

bool PostgresServer::Resume() {
  if (running_) return true;
  running_ = Run({bin_ + "/pg_ctl", "start", "--pgdata=" + data_, "--wait", "--silent",
                  "--log=" + scratch_ + "/postgres.log"},
                 ServerUser(), scratch_ + "/server.log") == 0;
  return running_;
}

PostgresServer::~PostgresServer() {
  if (running_) {
    Run({bin_ + "/pg_ctl", "stop", "--pgdata=" + data_, "--mode=fast", "--wait", "--silent"},
        ServerUser(), scratch_ + "/server.log");
  }
  std::error_code ignored;
  fs::remove_all(scratch_, ignored);
  // Let go of, the server needs no guardian: it ends, and is waited for.
  if (guard_ >= 0) {
    close(guard_);
    waitpid(guardian_, nullptr, 0);
  }
}

std::string PostgresServer::ConnectionString() const {
  return "host=" + socket_ + " port=5432 user=lorven dbname=postgres";
}

PostgresServer* PostgresServer::Shared(std::string& whyNot) {
  static std::string why;
  static std::unique_ptr<PostgresServer> server = Start(why);
  whyNot = why;
  return server.get();
}

}  // namespace pgscratch
