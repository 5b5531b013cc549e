#pragma once

#include <cstddef>

// Writes all length bytes to the file descriptor, carrying on after short writes and
// interrupted calls. False on any error.
bool WriteAllToFd(int fd, const void* data, std::size_t length);
