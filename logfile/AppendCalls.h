#pragma once
// The system calls of TLogFile::AppendRecord, replaceable by tests that play a failing disk.
#include <sys/types.h>

struct TAppendCalls {
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fdatasync)(int fd);
    int (*ftruncate)(int fd, off_t length);
};

// The calls in use; the system's own unless a test has put others in.
TAppendCalls& AppendCalls();
