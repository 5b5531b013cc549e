// Pictures added to an album kept in a nameless file instead of in memory until it is saved:
// read back whole from any thread, gone with the last picture, and an album built with them the
// same album as one built in memory.
#include "model/MediaSpool.h"

#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestJpeg.h"
#include "TestPictures.h"
#include "model/AlbumStyles.h"
#include "model/FileBytes.h"
#include "model/ImageLibrary.h"
#include "model/ProjectFile.h"
#include "model/SDAData.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Pattern(std::size_t size, unsigned seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>((i * 131 + seed * 7 + (i >> 9)) & 0xFF);
  return bytes;
}

Bytes ReadWhole(const CMediaBytes& media) {
  Bytes bytes;
  std::string error;
  EXPECT_TRUE(media.Read(bytes, error)) << error;
  return bytes;
}

Bytes ReadInPieces(const CMediaBytes& media) {
  Bytes bytes;
  std::string error;
  EXPECT_TRUE(media.ReadPieces(
      [&](std::span<const std::uint8_t> piece) {
        bytes.insert(bytes.end(), piece.begin(), piece.end());
        return true;
      },
      error))
      << error;
  return bytes;
}

bool IsSpooled(const CMediaBytes& media) {
  return media.GetSource() && media.GetSource()->GetKind() == EMediaSourceKind::Spool;
}

TEST(MediaSpool, KeepsBytesOutOfMemoryAndGivesThemBackWhole) {
  CTempDir dir;
  const std::string folder = dir.Path("cache");
  std::shared_ptr<CMediaSpool> spool = CMediaSpool::Make(folder);
  ASSERT_TRUE(spool);
  std::vector<std::pair<Bytes, CMediaBytes>> kept;
  // One byte, a piece and one more (a piece is 64 KiB), a camera photo's size.
  for (const std::size_t size : {std::size_t{1}, std::size_t{65537}, std::size_t{3} << 20}) {
    SCOPED_TRACE(size);
    Bytes bytes = Pattern(size, static_cast<unsigned>(size));
    const CMediaBytes memory(bytes);
    const CMediaBytes media = spool->Keep(memory);
    EXPECT_TRUE(IsSpooled(media));
    EXPECT_EQ(media.GetSize(), size);
    EXPECT_EQ(ReadWhole(media), bytes);
    EXPECT_EQ(ReadInPieces(media), bytes);
    EXPECT_TRUE(media.SameBytes(memory));
    kept.emplace_back(std::move(bytes), media);
  }
  // Nothing to keep: empty bytes, and bytes that already lie in a file.
  EXPECT_FALSE(spool->Keep(CMediaBytes()).GetSource());
  const CMediaBytes again = spool->Keep(kept[0].second);
  EXPECT_EQ(again.GetSource(), kept[0].second.GetSource());
  EXPECT_EQ(again.GetOffset(), kept[0].second.GetOffset());

  // The file has no name in the folder, and the bytes outlive the spool that kept them.
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  spool.reset();
  for (const auto& [bytes, media] : kept)
    EXPECT_EQ(ReadWhole(media), bytes);
}

TEST(MediaSpool, KeepsFromSeveralThreadsAtOnce) {
  CTempDir dir;
  const std::shared_ptr<CMediaSpool> spool = CMediaSpool::Make(dir.Path(""));
  ASSERT_TRUE(spool);
  constexpr int kEach = 40;
  std::vector<CMediaBytes> kept[2];
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < 2; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < kEach; ++i)
          kept[t].push_back(spool->Keep(CMediaBytes(Pattern(1000 + i * 977, t * kEach + i))));
      });
    }
  }
  for (int t = 0; t < 2; ++t) {
    for (int i = 0; i < kEach; ++i) {
      ASSERT_TRUE(IsSpooled(kept[t][i]));
      EXPECT_EQ(ReadWhole(kept[t][i]), Pattern(1000 + i * 977, t * kEach + i)) << t << " " << i;
    }
  }
}

TEST(MediaSpool, NoSpoolWhereNoFileCanBeMade) {
  CTempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.Path("file"), Bytes{1}));
  EXPECT_FALSE(CMediaSpool::Make(""));
  EXPECT_FALSE(CMediaSpool::Make(dir.Path("file/below")));
}

TEST(MediaSpool, AnAlbumBuiltWithASpoolIsTheAlbumBuiltInMemoryAndSavesWhole) {
  CTempDir dir;
  const std::uint32_t colours[2][4] = {{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
                                       {0x102030, 0xA0B0C0, 0x808000, 0x00FFFF}};
  std::vector<std::string> photos;
  for (int i = 0; i < 2; ++i) {
    photos.push_back(dir.Path("photo" + std::to_string(i) + ".jpg"));
    ASSERT_TRUE(WriteFileBytes(photos.back(), MakeTestJpeg(120 + i * 8, 90, colours[i])));
  }
  // A picture that is not a JPEG, encoded on the way in.
  const std::string bmp = dir.Path("scan.bmp");
  RunTool({"convert", "-size", "40x30", "gradient:red-blue", bmp});
  photos.push_back(bmp);

  const auto build = [&](std::shared_ptr<CMediaSpool> spool, const char* threads) {
    const CScopedEnv count("SLIDEWRIGHT_THREADS", threads);
    CAlbumStyleEnv env;
    env.m_random = [n = 0]() mutable { return (n++ * 7919) % 32768; };
    env.m_pSpool = std::move(spool);
    CSDAData data;
    BuildAlbum(data, photos, kStyleClassy, env);
    return data;
  };
  const CSDAData inMemory = build(nullptr, "1");
  std::shared_ptr<CMediaSpool> spool = CMediaSpool::Make(dir.Path("spool"));
  ASSERT_TRUE(spool);
  for (const char* threads : {"1", "2"}) {
    SCOPED_TRACE(std::string(threads) + " threads");
    CSDAData spooled = build(spool, threads);
    const CImageLibrary& images = spooled.m_movie.GetImages();
    ASSERT_EQ(images.GetCount(), 3);
    for (int i = 0; i < images.GetCount(); ++i)
      EXPECT_TRUE(IsSpooled(images.GetAt(i)->GetJpegBytes())) << i;
    EXPECT_EQ(WriteProjectBytes(spooled), WriteProjectBytes(inMemory));

    // Saved, the pictures lie in the album file and read back as they were built.
    const std::string path = dir.Path(std::string("album") + threads + ".sdw");
    ASSERT_EQ(SaveProjectAndReopen(spooled, path), 1);
    for (int i = 0; i < images.GetCount(); ++i) {
      const CMediaBytes& media = images.GetAt(i)->GetJpegBytes();
      ASSERT_TRUE(media.GetSource()) << i;
      EXPECT_EQ(media.GetSource()->GetKind(), EMediaSourceKind::AlbumFile) << i;
    }
    EXPECT_EQ(WriteProjectBytes(spooled), WriteProjectBytes(inMemory));
  }
}

} // namespace
