// Several runs share one data directory: from several terminals of one machine, over SSH, or from
// several machines on a network file system. These locks keep them from spoiling each other's
// work. Every one of them is a byte-range lock (fcntl, of the open file description) on one file
// that nothing replaces: LORVEN.LCK in the data directory. The data files themselves are replaced
// by a rename when they are rewritten, so a lock on a data file would stay on the old one.
//
// What guards what, by the bytes of LORVEN.LCK:
//
//   byte 0         the directory's role. Shared: LVRUN, `lorven export`, `lorven check`; any
//                  number at once. Alone (exclusive): what changes what every run relies on
//                  (LVDEF, LVPROG, the main menu's settings, `lorven check --repair`,
//                  `lorven import`). The main menu itself holds nothing. A run that finds a
//                  change of the program designer cut short takes it alone to finish that
//                  change, then shares it.
//   byte 1         the printer and its plain copy: one print job at a time, whole in both.
//   data file n    (Dnnnn) a region of its own from FileRegion(n):
//     + 0          the file. Shared: a run that reads it through (a report, a chart, an F7
//                  search, an export) or that works on one of its records, so that no rewrite
//                  replaces it meanwhile. Alone: a rewrite (a line screen from its selection to
//                  its put-back, sort, clear, compress, add data to EOF on both its files), which
//                  takes the whole region and so meets every other lock of the file.
//     + 1          its end: held while a record is appended, so that two runs adding at once
//                  take two record numbers.
//     + 1 + r      record r (from 1): held by the run that shows it for change, until it is
//                  saved or left.
//
// A rewrite replaces the data file by a rename, which leaves a run that has it open on the old
// one: once a run holds a file's lock, it makes sure that the name still leads to the file it has
// open, and opens it again when not, before it reads or writes a record
// (records::DataFile::Refresh). And a rewrite's scratch file (D1000.NEW) is removed, as one a
// kill left, only by a run that holds the file alone: another's may be on its way.
//
// Order: the role first, then data files by ascending number (the file's lock, then its end or
// one record), the printer last. And nothing ever waits: a lock that another run holds is
// refused at once and the caller tells its user, who may try again. So two runs can never wait
// on each other in a circle.
//
// Locks go with the process: each is held through a description of its own, opened close-on-exec
// (a printer spooler started meanwhile keeps none alive), and the system drops it when the
// process ends, however it ends. LORVEN.LCK is only a place: a stale one is no reason to refuse.
// Locks of one process through two descriptions meet like those of two processes.
//
// In a database (store.h) a data file's locks are the database's advisory locks, held by the
// run's connection: they keep the same shapes (the file shared or alone, its end, one record),
// meet across every data directory that names the database, and go with the connection however
// the run ends. The role and the printer stay in LORVEN.LCK: they guard the directory.
//
// A network file system must keep POSIX byte-range locks for this to hold (NFS version 4, or 3
// with its lock manager), give each open file description its own lock owner, and show a file
// renamed over another to whoever opens its name afterwards (close-to-open consistency, which NFS
// gives). Where the file system keeps no locks at all (or LORVEN.LCK cannot be opened for
// writing, in a read-only directory) every lock is granted unheld: one user is all that is safe.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace records {

constexpr const char* kLockFileName = "LORVEN.LCK";

// One lock held; released when it goes.
class Lock {
 public:
  Lock() = default;
  Lock(Lock&& other) noexcept;
  Lock& operator=(Lock&& other) noexcept;
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  ~Lock();

  // A lock held by other means than LORVEN.LCK (a database's), let go of by `release`.
  explicit Lock(std::function<void()> release) : release_(std::move(release)) {}

  // False for a lock granted where the file system keeps none.
  bool Held() const { return fd_ >= 0 || release_ != nullptr; }
  void Release();

 private:
  friend std::optional<Lock> TakeLock(off_t start, off_t length, bool exclusive);
  int fd_ = -1;
  std::function<void()> release_;
};

// Takes the bytes [start, start + length) of the current directory's LORVEN.LCK, shared or alone,
// without waiting. Nothing when another run (or another lock of this one) holds what conflicts.
std::optional<Lock> TakeLock(off_t start, off_t length, bool exclusive);

// The locks by what they guard, as the comment above lays them out.
std::optional<Lock> TakeRole(bool alone);
std::optional<Lock> TakePrinter();
// The bytes of LORVEN.LCK for a data file's locks, as the comment above lays them out; the
// programs take a data file's locks through store.h, which finds where they are kept.
namespace lock_file {
std::optional<Lock> TakeFile(const std::string& dataFileName, bool alone);
std::optional<Lock> TakeFileEnd(const std::string& dataFileName);
std::optional<Lock> TakeRecord(const std::string& dataFileName, int record);
}  // namespace lock_file

// Where data file "Dnnnn" has its region; a name of another form gets a region by its hash.
off_t FileRegion(const std::string& dataFileName);

// What a run is told when a lock it asked for is held elsewhere.
extern const char kOthersWorking[];  // "OTHER USERS ARE WORKING IN THIS DIRECTORY  "
extern const char kRecordInUse[];    // "RECORD IN USE BY ANOTHER USER  "
extern const char kFileInUse[];      // "FILE IN USE BY ANOTHER USER  "
extern const char kPrinterInUse[];   // "PRINTER IN USE BY ANOTHER USER  "

}  // namespace records
