#pragma once

#include <string>
#include <string_view>
#include <vector>

// Outputs never replace inputs: each command that writes files hands this its outputs and the
// files it reads before it writes anything. True, having said why on stderr (prefixed by the
// command), when an output is the same file as an input, or two outputs are the same file.
// Files are compared as files, by device and inode with links followed, so another spelling of
// a path, a symbolic link or a hard link is seen through; an output that does not exist yet is
// no input, and is compared with the other outputs by its path with links resolved. Empty
// paths are not looked at.
bool OutputReplacesInput(std::string_view command, const std::vector<std::string>& outputs,
                         const std::vector<std::string>& inputs);
