// What a power cut may leave of a data directory, built from a recording of the calls that changed
// it (the fault shim's LORVEN_FAULT_RECORD, tests/fault_shim). A disk keeps what was flushed: a
// file's data and length by its fsync or fdatasync, a name's creation, rename or removal by the
// flush of the directory. Anything else may or may not have reached it, in any order: after a
// number of calls a cut may leave any of the changes not yet flushed lost and the others kept.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// The files of a data directory: name to bytes.
using DirectoryFiles = std::map<std::string, std::string>;

// One recorded call. Files are the model's inodes: those of the directory before the recording
// are numbered first, then each file that a call made.
struct FileChange {
  enum Kind { kCreate, kWrite, kTruncate, kReserve, kSync, kSyncDirectory, kRename, kUnlink };
  Kind kind = kCreate;
  std::string name;  // created, removed or renamed; for a data change a name of its file
  std::string to;    // a rename's new name
  int inode = -1;    // the file written, flushed, created or renamed
  int64_t at = 0;    // a write's offset; a truncation's or a reservation's length
  std::string bytes;

  bool IsFlush() const { return kind == kSync || kind == kSyncDirectory; }
  bool ChangesNames() const { return kind == kCreate || kind == kRename || kind == kUnlink; }
  std::string Describe() const;  // "write D1000 at 480, 240 bytes"
};

struct FileRecording {
  std::vector<FileChange> calls;  // flushes included, in the order they were made
  // The key reads: key k was read once the first keys[k] calls were made.
  std::vector<size_t> keys;
};

// The environment that loads the shim and records into recordFile (a path with a slash).
std::map<std::string, std::string> RecordingFileChanges(const std::string& recordFile);
// Reads a recording of a run on the directory `before`; the file is removed afterwards.
FileRecording TakeFileRecording(const std::string& recordFile, const DirectoryFiles& before);
FileRecording ParseFileRecording(const std::string& text, const DirectoryFiles& before);

// The directory after the first `point` calls when the calls numbered in `lost` (0-based) never
// reached the disk.
DirectoryFiles Replay(const FileRecording& recording, const DirectoryFiles& before, size_t point,
                      const std::vector<bool>& lost);

// The calls among the first `point` that no later flush among them made sure of.
std::vector<size_t> Unflushed(const FileRecording& recording, size_t point);

struct PowerCutState {
  std::string how;  // "every change kept", "lost: call 7 (write D1000 at 0, 240 bytes)", ...
  DirectoryFiles files;
};

// Up to so many unflushed changes, every combination of them is tried.
constexpr size_t kEveryCombinationUpTo = 12;

// The states a power cut right after the first `point` calls may leave, each different one once:
// every combination of the unflushed changes kept and lost (every change kept is what a kill
// leaves). Beyond kEveryCombinationUpTo of them: all kept, all lost, and each one lost while the
// others are kept, and kept while the others are lost.
std::vector<PowerCutState> PowerCutStates(const FileRecording& recording,
                                          const DirectoryFiles& before, size_t point);

}  // namespace testsupport
