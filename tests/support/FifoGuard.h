#pragma once

#include <functional>
#include <string>

// Runs read on a thread of its own and waits for it to return, for a generous half minute (a
// guard against waiting for ever, not a measure of speed). A read that waits on the FIFO at
// fifo for a writer never returns by itself: the FIFO is then opened for writing and closed
// again until read goes on, so the thread always ends. True when read returned by itself.
bool ReturnsWithoutAWriter(const std::string& fifo, const std::function<void()>& read);
