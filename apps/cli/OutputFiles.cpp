/*
 * Decides whether writing the outputs would overwrite an input or one another. Each path is
 * reduced to an identity that does not depend on its spelling, and identities are compared in
 * pairs; the first clash is reported and ends the check.
 */
#include "OutputFiles.h"

#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <system_error>

namespace {
// What a path names: the file (device and inode) when it exists, else the path with its
// folders' links resolved.
struct CFileIdentity {
  bool m_bExists = false;
  dev_t m_nDevice = 0;
  ino_t m_nInode = 0;
  std::string m_strResolved;
};

CFileIdentity Identify(const std::string& path) {
  CFileIdentity identity;
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    identity.m_bExists = true;
    identity.m_nDevice = status.st_dev;
    identity.m_nInode = status.st_ino;
    // Device and inode are enough for an existing file, so m_strResolved stays empty.
    return identity;
  }
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  const std::filesystem::path resolved =
      error ? absolute : std::filesystem::weakly_canonical(absolute, error);
  // weakly_canonical resolves the part of the path that exists and keeps the rest, so a new file
  // reached through a linked folder matches its direct path. If resolving fails, the path as typed
  // is compared.
  identity.m_strResolved = error ? path : resolved.lexically_normal().string();
  return identity;
}

bool SameFile(const CFileIdentity& a, const CFileIdentity& b) {
  // A file that exists and one that does not cannot be the same.
  if (a.m_bExists != b.m_bExists)
    return false;
  if (a.m_bExists)
    return a.m_nDevice == b.m_nDevice && a.m_nInode == b.m_nInode;
  return a.m_strResolved == b.m_strResolved;
}
} // namespace

bool OutputReplacesInput(std::string_view command, const std::vector<std::string>& outputs,
                         const std::vector<std::string>& inputs) {
  std::vector<CFileIdentity> seen;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const std::string& output = outputs[i];
    if (output.empty()) {
      // The placeholder keeps seen in step with outputs, so that seen[o] belongs to outputs[o].
      seen.emplace_back();
      continue;
    }
    const CFileIdentity identity = Identify(output);
    for (std::size_t o = 0; o < i; ++o) {
      if (!outputs[o].empty() && SameFile(identity, seen[o])) {
        std::cerr << command << ": " << outputs[o] << " and " << output
                  << " are the same file; each output needs a file of its own\n";
        return true;
      }
    }
    seen.push_back(identity);
    if (!identity.m_bExists)
      continue; // a new file is none of the inputs
    for (const std::string& input : inputs) {
      // An input that cannot be examined has no device and inode, so it never matches the existing
      // output.
      if (!input.empty() && SameFile(identity, Identify(input))) {
        std::cerr << command << ": " << output << " is the same file as " << input
                  << "; the output may not replace an input file\n";
        return true;
      }
    }
  }
  return false;
}
