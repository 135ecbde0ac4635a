#pragma once
// Whole files that must never be left torn: read whole, replaced whole, or grown in place by one
// write. Paths are UTF-8.
#include <cstdint>
#include <string>

// Loads the whole file; a missing file is an empty one (exists false). False when there is
// nothing to read or keep there: a folder, a missing folder, a file another program holds
// without sharing, or more bytes than memory can hold.
bool FileLoad(const char* path, std::string& bytes, bool& exists);

// Puts bytes in place of the file at once, through a flushed temporary file in the same folder:
// afterwards it is either the old file or the whole new one, and no temporary file is left
// either way. existed says whether FileLoad found the file. False when the file is unchanged.
// Temporary files are named ".NAME.PID.N.tmp"; one whose process no longer runs (it was killed
// during a replacement) is removed before the next replacement of that file.
bool FileReplace(const char* path, const std::string& bytes, bool existed);

// The file's size and up to size bytes from offset (fewer at its end). False when it cannot be
// read; a missing file has no size to give and is false too.
bool FileReadAt(const char* path, uint64_t offset, size_t size, std::string& bytes,
                uint64_t& fileSize);

// Writes bytes at offset, which must not lie past the end, with one write, then flushes it. A
// program that dies meanwhile leaves the file as it was or with all of bytes in place; when
// bytes reach past the old end, the file grows by exactly that much.
bool FileWriteAt(const char* path, uint64_t offset, const std::string& bytes);

// Cuts the file to size bytes, which must not be more than it has, in one step, and flushes it.
bool FileShorten(const char* path, uint64_t size);

// A hold on a file that every program of ours takes before it changes that file, so that two of
// them never interleave their steps. It lives beside the file as "NAME.lock" while held and
// goes when released, or when its holder dies.
struct FileLock {
  intptr_t handle = -1;
  std::string lockPath;
};
// Waits at most waitMilliseconds for the hold; false when another program kept it all that time
// or the folder cannot take the lock file.
bool FileLockTake(const char* path, int32_t waitMilliseconds, FileLock& lock);
void FileLockRelease(FileLock& lock);
