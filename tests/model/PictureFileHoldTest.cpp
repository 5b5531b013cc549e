// Photos left in their files until the album is saved: only plain upright JPEGs, saved into
// the album byte for byte, and a photo changed before the save refused by name.
#include "FileChanges.h"
#include "TempDir.h"
#include "TestBytes.h"
#include "TestJpeg.h"
#include "TestPictures.h"
#include "model/FileBytes.h"
#include "model/ImageLibrary.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"

#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using Bytes = TestBytes;
constexpr std::uint32_t kStrips[4] = {0xD02020, 0x20B040, 0x3040C0, 0xF0E0A0};

Bytes Held(const CImageData& image) {
  Bytes bytes;
  std::string error;
  EXPECT_TRUE(image.ReadJpeg(bytes, error)) << error;
  return bytes;
}

// An album of the one picture read from path with its bytes left in the file.
CSDAData AlbumOf(const std::string& path) {
  CSDAData album;
  std::unique_ptr<CImageData> image = ReadPictureFile(path, 5, EPictureHold::PictureFile);
  EXPECT_TRUE(image);
  if (image)
    album.m_movie.m_images.Adopt(std::move(image));
  return album;
}
} // namespace

TEST(PictureFileHold, OnlyPlainUprightJpegsStayInTheirFiles) {
  CTempDir dir;
  const Bytes plain = MakeTestJpeg(64, 48, kStrips);
  // Noise: a file larger than the pieces it is read in.
  RunTool(
      {"convert", "-size", "1200x900", "xc:", "+noise", "Random", "-quality", "95", dir.Path("noise.jpg")});
  const Bytes large = ReadFile(dir.Path("noise.jpg"));
  ASSERT_GT(large.size(), 2u << 20);
  Bytes padded = plain;
  padded.insert(padded.end(), 6, 0);
  Bytes turned = plain; // an Exif orientation of 6 right behind the start marker
  const Bytes exif = {0xFF, 0xE1, 0,    34,   'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,
                      1,    0,    0x12, 0x01, 3,   0,   1,   0,   0, 0, 6,   0,   0,  0, 0, 0, 0, 0};
  turned.insert(turned.begin() + 2, exif.begin(), exif.end());
  struct CCase {
    const char* name;
    Bytes bytes;
    bool inFile;
  };
  const CCase cases[] = {
      {"plain.jpg", plain, true},
      {"noise.jpg", large, true},
      {"padded.jpg", padded, false}, // zero bytes behind the end marker: held in memory
      {"turned.jpg", turned, false}, // turned upright on the way in
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir.Path(c.name), c.bytes);
    const std::unique_ptr<CImageData> image = ReadPictureFile(dir.Path(c.name), 3, EPictureHold::PictureFile);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetJpegBytes().IsInMemory(), !c.inFile);
    EXPECT_EQ(image->m_nHeight, c.name == std::string("noise.jpg")    ? 900
                                : c.name == std::string("turned.jpg") ? 64
                                                                      : 48);
    EXPECT_EQ(image->m_strFileName, c.name);
    EXPECT_EQ(image->m_nId, 3);
    if (c.inFile) {
      EXPECT_EQ(image->GetJpegBytes().GetSource()->GetKind(), EMediaSourceKind::PictureFile);
      EXPECT_EQ(Held(*image), c.bytes);
    }
  }
  // Not a picture at all, or cut short: refused as when read into memory.
  WriteFile(dir.Path("cut.jpg"), Bytes(plain.begin(), plain.begin() + static_cast<long>(plain.size() / 2)));
  WriteFile(dir.Path("text.jpg"), Bytes{'h', 'e', 'l', 'l', 'o'});
  EXPECT_FALSE(ReadPictureFile(dir.Path("cut.jpg"), 3, EPictureHold::PictureFile));
  EXPECT_FALSE(ReadPictureFile(dir.Path("text.jpg"), 3, EPictureHold::PictureFile));
}

TEST(PictureFileHold, TheSaveCopiesThePhotoInOrRefusesAPhotoChangedSinceItWasAdded) {
  enum class EChange { kNone, kDeleted, kRewrittenSameLengthAndTime, kTruncated };
  struct CCase {
    const char* what;
    EChange change;
    bool saved;
  };
  const CCase cases[] = {
      {"unchanged", EChange::kNone, true},
      // The open file is still the one read, whatever happened to its name.
      {"deleted", EChange::kDeleted, true},
      {"rewritten in place, same length and time", EChange::kRewrittenSameLengthAndTime, false},
      {"truncated", EChange::kTruncated, false},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.what);
    CTempDir dir;
    const std::string photo = dir.Path("photo.jpg");
    const Bytes original = MakeTestJpeg(64, 48, kStrips);
    WriteFile(photo, original);
    CSDAData album = AlbumOf(photo);
    ASSERT_EQ(album.m_movie.GetImages().GetCount(), 1);

    switch (c.change) {
    case EChange::kNone:
      break;
    case EChange::kDeleted:
      ASSERT_EQ(std::remove(photo.c_str()), 0);
      break;
    case EChange::kRewrittenSameLengthAndTime:
      ASSERT_TRUE(OverwriteKeepingTimes(photo, {{20, Bytes(original.size() / 2, 0x5A)}}));
      break;
    case EChange::kTruncated:
      ASSERT_EQ(::truncate(photo.c_str(), 100), 0);
      break;
    }

    const std::string target = dir.Path("album.sdw");
    const Bytes kept = {'k', 'e', 'e', 'p'};
    ASSERT_TRUE(WriteFileBytes(target, kept));
    std::string error;
    ASSERT_EQ(SaveProjectAndReopen(album, target, &error), c.saved ? 1 : -1) << error;
    if (!c.saved) {
      EXPECT_EQ(ReadFile(target), kept);
      EXPECT_EQ(error,
                "The picture file \"" + photo + "\" changed since it was added to the album; add it again.");
      continue;
    }
    // Now in the album file, and the photo's file no longer needed.
    const CMediaBytes& saved = album.m_movie.GetImages().GetAt(0)->GetJpegBytes();
    ASSERT_FALSE(saved.IsInMemory());
    EXPECT_EQ(saved.GetSource()->GetKind(), EMediaSourceKind::AlbumFile);
    EXPECT_EQ(Held(*album.m_movie.GetImages().GetAt(0)), original);
    CSDAData loaded;
    ASSERT_EQ(LoadProject(target, loaded), 1);
    ASSERT_EQ(loaded.m_movie.GetImages().GetCount(), 1);
    EXPECT_EQ(Held(*loaded.m_movie.GetImages().GetAt(0)), original);
  }
}
