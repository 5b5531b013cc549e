#pragma once

// Project files (".sdw"): one object archive whose root is the album's CSDAData with its
// pages, page objects, font configurations and the whole movie model, media bytes included.

#include "model/SDAData.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The whole file for an album.
std::vector<std::uint8_t> WriteProjectBytes(const CSDAData& data);

// Reads a whole file's bytes. On any format error (a short file, an unknown or misplaced class,
// a bad reference or length) returns false and leaves out as a new empty album.
bool ReadProjectBytes(std::span<const std::uint8_t> bytes, CSDAData& out);

// A copy of the album for work on another thread while the album itself may change: it writes
// the same project bytes and shares nothing with the album but its pictures' and sounds' bytes
// (CMediaBytes, safe to read from several threads), which are not read to copy them. Null only
// when the album cannot be written as a project at all.
std::unique_ptr<CSDAData> CopyAlbum(const CSDAData& data);

// 1 saved; 0 the file could not be created (nothing to report); -1 writing failed, which the
// caller reports (error, when given, says why when a picture or sound could not be read from
// the file it lies in, e.g. one changed since it was opened). The old file is replaced only
// once the new one is completely on disk. Media copied across are streamed, never all held.
int SaveProject(const CSDAData& data, const std::string& path, std::string* error = nullptr);
// The same; once saved, data's pictures and sounds point into the new file (those held in
// memory are let go), which stays open for them.
int SaveProjectAndReopen(CSDAData& data, const std::string& path, std::string* error = nullptr);

// 1 loaded; 0 the file could not be opened (out is a new empty album, nothing to report);
// -1 the file is not a readable project (out is a new empty album; the caller reports it).
// The pictures' and sounds' bytes are not read into memory: they point into the file, which
// stays open for them, and are read when needed.
int LoadProject(const std::string& path, CSDAData& out);
