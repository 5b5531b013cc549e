#pragma once

// The photos of the benchmarks' camera album: 4000 x 3000 camera-like pictures at quality 90,
// every fourth marked by its EXIF orientation as taken turned. Named photo-001.jpg on, so a
// folder of them made by one benchmark serves the others.

#include "BenchPhotos.h"
#include "ExifFixture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <turbojpeg.h>
#include <unistd.h>
#include <vector>

constexpr int kAlbumPhotoWidth = 4000, kAlbumPhotoHeight = 3000;

inline bool IsTurnedAlbumPhoto(int index) {
  return index % 4 == 3;
}

// A photo of the album; every fourth is marked as taken turned (orientations 6, 3 and 8 in
// turn) unless upright.
inline std::vector<std::uint8_t> MakeAlbumPhoto(int index, tjhandle handle, bool upright) {
  std::vector<std::uint8_t> out = CameraLikePhoto(index, kAlbumPhotoWidth, kAlbumPhotoHeight, 90, handle);
  if (!out.empty() && IsTurnedAlbumPhoto(index) && !upright) {
    static constexpr int kTurns[3] = {6, 3, 8};
    out = WithExif(out, kTurns[(index / 4) % 3], {});
  }
  return out;
}

// The name of the index-th photo of the album in folder.
inline std::string AlbumPhotoPath(const std::string& folder, int index) {
  char name[40];
  std::snprintf(name, sizeof name, "photo-%03d.jpg", index + 1);
  return folder + "/" + name;
}

// The options of the camera album's benchmarks: --photos N (the album's size), --dir DIR
// (where the photos are made, or reused from an earlier run) and --keep (the work folder is
// left in place).
struct SAlbumBenchArgs {
  int m_nPhotos = 100;
  std::string m_strDir;
  bool m_bKeep = false;
};

// The options from the command line; false, having shown the usage, for anything else.
inline bool ParseAlbumBenchArgs(int argc, char** argv, SAlbumBenchArgs& args) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--photos" && i + 1 < argc)
      args.m_nPhotos = std::atoi(argv[++i]);
    else if (arg == "--dir" && i + 1 < argc)
      args.m_strDir = argv[++i];
    else if (arg == "--keep")
      args.m_bKeep = true;
    else {
      std::fprintf(stderr, "usage: %s [--photos N] [--dir DIR] [--keep]\n", argv[0]);
      return false;
    }
  }
  return true;
}

// A new work folder /tmp/PREFIX-XXXXXX, and the photo folder (in it unless --dir gave one);
// false, having said why, when it cannot be made.
inline bool MakeAlbumBenchFolders(const std::string& prefix, SAlbumBenchArgs& args, std::string& work) {
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return false;
  }
  work = pattern;
  if (args.m_strDir.empty())
    args.m_strDir = work + "/photos";
  std::error_code error;
  std::filesystem::create_directories(args.m_strDir, error);
  return true;
}
