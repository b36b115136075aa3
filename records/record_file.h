// The fixed-length record file that every file of the system is: records numbered from 1, no
// header, record n at byte (n - 1) x length. A short last record counts as a record and reads
// padded with zero bytes. Errors come back as values (false / nothing), never as exceptions.
//
// A write that fails (a full disk) leaves the file as it was: cut back to its old length, the
// bytes it overwrote put back. Whole-file rewrites never truncate a file in place: the new
// contents go, record by record, to a scratch file in the same directory, which is flushed to
// disk and renamed over the old file, so at every instant either the old or the new file is
// complete on disk, and no rewrite needs to hold the file in memory.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "records/bytes.h"
#include "records/scratch_files.h"  // LiveScratchFile, kWorkFileName

namespace records {

class RecordFile {
 public:
  // Opens the file for reading and writing (for reading only when writing is not allowed).
  // When it is missing and create is true it is created empty (its directory flushed, so that
  // the new name is on the disk). Nothing when it cannot be opened.
  static std::optional<RecordFile> Open(const std::string& name, int recordLength, bool create);

  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  const std::string& Name() const { return name_; }
  int RecordLength() const { return recordLength_; }
  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }

  // Number of records now in the file (0 when closed or unreadable).
  int Count() const;

  // Record n (1-based), exactly RecordLength() bytes; nothing when n is not 1..Count().
  std::optional<Bytes> Read(int n) const;

  // Writes record n in place and flushes it to the disk; n = Count() + 1 appends. Every other
  // record stays as it is. The record is cut or padded with zero bytes to RecordLength(). False
  // when n is out of 1..Count()+1 or the write or its flush fails; a failed write leaves the file
  // byte for byte as it was (as far as the system lets the old bytes be put back).
  bool Write(int n, ByteView record);

  // Writes the bytes at `at` (past the end, the gap reads as zero bytes) and flushes them. When the
  // write or the flush fails, the bytes it covered are put back and the file gets its old length: a
  // failed write changes nothing. The layer under Write, for files whose records may be short.
  bool WriteAt(off_t at, ByteView bytes);

  // Flushes what was written to the disk (the records and the file's length). False when the
  // disk does not confirm it, or the file is closed.
  bool Flush();

  // Record n as far as the file holds it: a short last record comes back short.
  std::optional<Bytes> ReadPresent(int n) const;

  // Reads records 1..Count(); nothing when a read fails. Holds the whole file in memory: for
  // small files only (whole-file rewrites go through RewriteRecords).
  std::optional<std::vector<Bytes>> ReadAll() const;

  void Close();

 private:
  RecordFile(int fd, std::string name, int recordLength)
      : fd_(fd), name_(std::move(name)), recordLength_(recordLength) {}

  int fd_ = -1;
  std::string name_;
  int recordLength_ = 0;
};

// A new version of a file, written piece by piece into a scratch file in the same directory and
// put in the file's place by one rename once it is complete (flushed to disk, the directory too).
// Every replacement of a whole file goes through one of these; the data files' writer and SQLite
// write into its scratch file by themselves.
// Until then the file stays as it was. A replacement that fails or is dropped without Commit
// removes its scratch file, and so does a signal that ends the process (scratch_files.h). The new
// file keeps the owner (where the system lets this user give it), the group and the permissions of
// the one it replaces. A symbolic link stays a link: the file it leads to is replaced, its scratch
// file beside it.
class FileReplacement {
 public:
  // Nothing (errno set) when the file may not be replaced (MayReplace), the scratch file cannot
  // be created, or the names are empty or equal. scratchName lies beside name; the scratch file
  // is ReplacementScratchName(name, scratchName).
  static std::optional<FileReplacement> Start(const std::string& name,
                                              const std::string& scratchName);

  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&&) = delete;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // Adds bytes after those added so far. False once any write has failed.
  bool Append(ByteView bytes);
  // Adds one record, cut or padded with zero bytes to recordLength.
  bool AppendRecord(ByteView record, int recordLength);

  // The scratch file, for a writer that writes it by itself where the descriptor stands (the
  // data files' writer, a database library): such a writer does not use Append as well, and has
  // written everything before Commit.
  int Descriptor() const { return fd_; }
  const std::string& ScratchName() const { return scratch_; }

  // Puts the new contents in the file's place: writes what is gathered, gives the scratch file
  // the old file's owner, group and permissions, flushes it to disk, renames it over the file and
  // flushes the directory. False (the file unchanged, the scratch file gone) when anything failed.
  bool Commit();
  // Drops the new contents: the scratch file goes, the file stays as it is.
  void Abandon();

 private:
  struct Old {
    bool there = false;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
  };
  FileReplacement(int fd, std::string name, std::string scratchName, Old old, LiveScratchFile live)
      : fd_(fd),
        name_(std::move(name)),
        scratch_(std::move(scratchName)),
        old_(old),
        live_(std::move(live)) {}
  bool Flush();
  void KeepOwnerAndMode();

  int fd_ = -1;
  std::string name_;  // the file replaced: the one a link leads to
  std::string scratch_;
  Old old_;
  bool failed_ = false;
  off_t written_ = 0;
  Bytes buffer_;
  LiveScratchFile live_;  // removed by a signal that ends the process before Commit
};

// True when a file of this name exists (of whatever kind).
bool FileExists(const std::string& name);

// The file that a replacement of `name` puts its new contents in: name itself, or, when name is a
// symbolic link, the file that the link (and the links it leads to) names at last, which need not
// exist yet. Name itself when the links go round.
std::string ReplacedName(const std::string& name);

// The scratch file that a replacement of name given scratchName (beside name) writes:
// scratchName, or through a link its last part beside the file the link leads to.
std::string ReplacementScratchName(const std::string& name, const std::string& scratchName);

// Whether this user may replace the file: it is missing, or a regular file, through its links,
// that this user may write; and the user may write the directory it lies in. A rename needs the
// directory's permission only, so every replacement asks this first. False, errno set (EACCES,
// EROFS, EISDIR; ENOTSUP for a device, a FIFO or a socket, which no rename may take the place
// of), when it may not.
bool MayReplace(const std::string& name);

// Makes `name` hold exactly `contents`, atomically: writes them to scratchName (in the same
// directory), flushes it, renames it over name and flushes the directory. The scratch file is gone
// afterwards, also after a failure, which leaves name as it was. A RecordFile still open on the old
// file keeps seeing the old contents: open it again afterwards.
bool WriteFileAtomically(const std::string& name, const std::string& scratchName,
                         ByteView contents);

// WriteFileAtomically of the records side by side, each cut or padded with zero bytes to
// recordLength.
bool ReplaceFile(const std::string& name, const std::string& scratchName, int recordLength,
                 const std::vector<Bytes>& records);

// Rewrites the whole of an open record file through a FileReplacement: fill appends the new
// records (reading the old ones from the file as it goes) and says whether all went well. On
// success the file is reopened on its new contents; on failure it is left as it was, still open.
// False, too, when the new file, complete on disk, cannot be opened again: the RecordFile is then
// closed.
bool RewriteRecords(RecordFile& file, const std::string& scratchName,
                    const std::function<bool(FileReplacement&)>& fill);

// Removes record n of an open record file, later records moving up one number, by a streaming
// rewrite as above. False (nothing changed) when n is not 1..Count() or a read or write fails.
bool DeleteRecord(RecordFile& file, int n, const std::string& scratchName);

// The scratch name beside a file: scratchName in the directory of fileName, so the rename never
// leaves the directory.
std::string ScratchNameBeside(const std::string& fileName, const std::string& scratchName);

}  // namespace records
