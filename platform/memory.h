#pragma once
// Large buffers that are filled right after they are made (a log's lines, its rows): they are
// asked to be backed by large pages, so filling them takes a fraction of the page faults.
#include <cstddef>

namespace platform {

// A hint only: nothing changes where the system has no large pages or refuses them.
void AdviseLargePages(void* data, size_t size);

}  // namespace platform
