/*
 * Tells a read that returns by itself from one stuck on a FIFO, and releases the stuck one so its
 * thread can be joined.
 */
#include "FifoGuard.h"

#include <chrono>
#include <fcntl.h>
#include <future>
#include <thread>
#include <unistd.h>

bool ReturnsWithoutAWriter(const std::string& fifo, const std::function<void()>& read) {
  std::promise<void> done;
  std::future<void> returned = done.get_future();
  std::thread reader([&] {
    read();
    done.set_value();
  });
  const bool byItself = returned.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  while (returned.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    // With O_NONBLOCK the open fails at once while nobody has the FIFO open for reading, where a
    // plain open would block this thread too.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
      ::close(fd);
  }
  reader.join();
  return byItself;
}
