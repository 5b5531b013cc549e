// The projector trailer and the stage size read from a movie's header: what the player
// decides to play, and the size of its window, come from these.
#include "publish/ProjectorFile.h"

#include "CompressedMovie.h"
#include "TempDir.h"
#include "swf/SwfMovie.h"
#include "swf/SwfRectObject.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <zlib.h>

namespace {
using Bytes = std::vector<std::uint8_t>;

// A movie from the writer with a stage of the given size in pixels.
Bytes WriterMovie(int width, int height) {
  CSwfMovie movie;
  // The movie measures in twips, 20 to a pixel: a width of 550 is stored as 11000. The box below
  // is 10 by 10 pixels.
  movie.m_nWidth = width * 20;
  movie.m_nHeight = height * 20;
  CSwfRectObject box(0, 0, 200, 200);
  box.m_nDepth = 1;
  movie.GetFrame(0)->Place(&box);
  CTempDir dir;
  EXPECT_TRUE(movie.Save(dir.Path("m.swf").c_str()));
  // The temporary folder lives until the function returns, so the bytes are read while the file
  // still exists.
  return ReadFile(dir.Path("m.swf"));
}

// A header with a hand-packed RECT: field size, then four signed fields of that many bits.
Bytes HeaderWithRect(int fieldBits, std::int32_t xMin, std::int32_t xMax, std::int32_t yMin,
                     std::int32_t yMax) {
  // Signature, version 6 and a file length left at 0, so the size has to be found without relying
  // on that length.
  Bytes out = {'F', 'W', 'S', 6, 0, 0, 0, 0};
  std::vector<bool> bits;
  // Appends the low count bits of value, the highest first, as the RECT needs; 5 in 4 bits becomes
  // 0101.
  auto put = [&](std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i)
      bits.push_back((value >> i) & 1);
  };
  put(std::uint32_t(fieldBits), 5);
  // The cast keeps the two's complement pattern and put() takes its low bits: -200 in 14 bits is
  // stored as 16184.
  for (std::int32_t v : {xMin, xMax, yMin, yMax})
    put(static_cast<std::uint32_t>(v), fieldBits);
  // Pads with zero bits to a whole byte. Fields of 15 bits make 5 + 4 * 15 = 65 bits, which grow
  // to 72, or 9 bytes.
  bits.resize((bits.size() + 7) / 8 * 8);
  for (std::size_t i = 0; i < bits.size(); i += 8) {
    std::uint8_t byte = 0;
    for (std::size_t j = 0; j < 8; ++j)
      byte = std::uint8_t(byte << 1 | bits[i + j]);
    out.push_back(byte);
  }
  out.insert(out.end(), {0x00, 0x0C, 0x01, 0x00}); // frame rate and count after the RECT
  return out;
}

// The magic is followed by the length with its lowest byte first: 258 becomes 02 01 00 00.
Bytes Trailer(const std::uint8_t magic[4], std::uint32_t length) {
  Bytes out(magic, magic + 4);
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(std::uint8_t(length >> shift));
  return out;
}

} // namespace

TEST(ProjectorTrailer, DecidesWhatThePlayerPlays) {
  const Bytes player = {0x7F, 'E', 'L', 'F', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const Bytes movie = WriterMovie(320, 240);
  const Bytes cws = Compressed(movie);
  const std::uint8_t badMagic[4] = {0x56, 0x34, 0x12, 0xFB};
  const Bytes notAMovie = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0};
  const auto length = [](const Bytes& b) { return static_cast<std::uint32_t>(b.size()); };

  struct Case {
    const char* what;
    Bytes file;
    EProjectorMovie state;
    Bytes movie; // expected when found
  };
  // Without the magic at the end the answer is None; once the magic matches, anything wrong with
  // the length or the movie is Damaged. The length is counted back from the trailer, so one byte
  // less starts at the "W" of "FWS", and one byte more than player and movie together starts
  // before the file. 7 is below the 8 bytes of a movie's fixed header.
  const Case cases[] = {
      {"a movie appended to the player", Concat({player, movie, Trailer(kProjectorMagic, length(movie))}),
       EProjectorMovie::Found, movie},
      {"a compressed movie", Concat({player, cws, Trailer(kProjectorMagic, length(cws))}),
       EProjectorMovie::Found, cws},
      {"a movie filling the whole file before the trailer",
       Concat({movie, Trailer(kProjectorMagic, length(movie))}), EProjectorMovie::Found, movie},
      {"the plain player", player, EProjectorMovie::None, {}},
      {"a file shorter than a trailer", Bytes{0x56, 0x34, 0x12}, EProjectorMovie::None, {}},
      {"a magic one byte off",
       Concat({player, movie, Trailer(badMagic, length(movie))}),
       EProjectorMovie::None,
       {}},
      {"a length running past the start of the file",
       Concat({player, movie, Trailer(kProjectorMagic, length(player) + length(movie) + 1)}),
       EProjectorMovie::Damaged,
       {}},
      {"the largest length there is",
       Concat({player, movie, Trailer(kProjectorMagic, 0xFFFFFFFFu)}),
       EProjectorMovie::Damaged,
       {}},
      {"a length of 0", Concat({player, movie, Trailer(kProjectorMagic, 0)}), EProjectorMovie::Damaged, {}},
      {"a length shorter than a movie header",
       Concat({player, movie, Trailer(kProjectorMagic, 7)}),
       EProjectorMovie::Damaged,
       {}},
      {"a length one byte short: no signature where the movie starts",
       Concat({player, movie, Trailer(kProjectorMagic, length(movie) - 1)}),
       EProjectorMovie::Damaged,
       {}},
      {"something other than a movie appended",
       Concat({player, notAMovie, Trailer(kProjectorMagic, length(notAMovie))}),
       EProjectorMovie::Damaged,
       {}},
  };
  CTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // From memory and from a file, the same answer.
    const CProjectorMovie inMemory = ReadProjectorMovie(c.file.data(), c.file.size());
    const std::string path = dir.Path("projector");
    // The same path is reused, so the file has to be replaced completely for each case.
    WriteFile(path, c.file);
    const CProjectorMovie fromFile = ReadProjectorMovie(path);
    for (const CProjectorMovie* read : {&inMemory, &fromFile}) {
      EXPECT_EQ(read->m_eState, c.state);
      // When no movie is found the expected bytes are empty, so a damaged file must not hand out a
      // partial movie.
      EXPECT_EQ(read->m_movie, c.movie);
      // An error text goes with Damaged and with no other state here: a plain player is not an
      // error.
      EXPECT_EQ(read->m_strError.empty(), c.state != EProjectorMovie::Damaged) << read->m_strError;
    }
  }
}

TEST(ProjectorTrailer, MissingFileIsUnreadable) {
  CTempDir dir;
  const CProjectorMovie read = ReadProjectorMovie(dir.Path("absent"));
  EXPECT_EQ(read.m_eState, EProjectorMovie::Unreadable);
  // The message has to name the file that could not be read.
  EXPECT_NE(read.m_strError.find("absent"), std::string::npos);
}

TEST(ProjectorTrailer, WrittenProjectorIsExecutableAndReadsBack) {
  CTempDir dir;
  // Only the start looks like a program; these bytes are copied and never run.
  const Bytes player = {0x7F, 'E', 'L', 'F', 9, 9, 9};
  WriteFile(dir.Path("player"), player);
  const Bytes movie = WriterMovie(100, 50);
  std::string error;
  ASSERT_TRUE(WriteProjector(dir.Path("player"), movie, dir.Path("Album"), error)) << error;

  const Bytes written = ReadFile(dir.Path("Album"));
  ASSERT_GT(written.size(), player.size());
  EXPECT_TRUE(std::equal(player.begin(), player.end(), written.begin()));
  // Player, movie and trailer with nothing between them, which is what lets the movie be found by
  // counting back from the end.
  EXPECT_EQ(written.size(), player.size() + movie.size() + kProjectorTrailerSize);
  struct stat info {};
  ASSERT_EQ(::stat(dir.Path("Album").c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0755u);

  const CProjectorMovie read = ReadProjectorMovie(dir.Path("Album"));
  EXPECT_EQ(read.m_eState, EProjectorMovie::Found);
  EXPECT_EQ(read.m_movie, movie);

  // A player that cannot be read must give false and an error naming it.
  EXPECT_FALSE(WriteProjector(dir.Path("no-player"), movie, dir.Path("Other"), error));
  EXPECT_NE(error.find("no-player"), std::string::npos);
}

TEST(SwfStageSize, WriterMoviesPlainAndCompressed) {
  const Bytes movie = WriterMovie(550, 400);
  for (const Bytes& bytes : {movie, Compressed(movie)}) {
    SCOPED_TRACE(bytes[0] == 'C' ? "CWS" : "FWS");
    const CSwfStageSize size = ReadSwfStageSize(bytes.data(), bytes.size());
    ASSERT_TRUE(size.m_bOk) << size.m_strError;
    EXPECT_EQ(size.m_nWidth, 550);
    EXPECT_EQ(size.m_nHeight, 400);
    EXPECT_EQ(size.m_nVersion, 5);
  }
  // A compressed movie needs only its first bytes to give the size.
  const Bytes cws = Compressed(movie);
  // These 40 bytes are the 8 plain ones and 32 of the deflated body. The reader must use what
  // inflates from them and not insist on the end of the stream.
  const CSwfStageSize start = ReadSwfStageSize(cws.data(), 40);
  EXPECT_TRUE(start.m_bOk) << start.m_strError;
  EXPECT_EQ(start.m_nWidth, 550);
}

TEST(SwfStageSize, PackedRects) {
  struct Case {
    const char* what;
    int bits;
    std::int32_t xMin, xMax, yMin, yMax;
    int width, height; // 0: refused
  };
  // The size is the difference of the edges over 20: (6200 - -200) / 20 = 320. 6410 / 20 = 320.5
  // rounds up to 321, and 4789 / 20 = 239.45 down to 239. Nine signed bits reach only 255, so 240
  // just fits. A width that is zero or negative is refused.
  const Case cases[] = {
      {"origin at zero", 15, 0, 11000, 0, 8000, 550, 400},
      {"origin away from zero", 14, -200, 6200, 100, 4900, 320, 240},
      {"half pixels round up, less rounds down", 14, 0, 6410, 0, 4789, 321, 239},
      {"wide fields", 31, 0, 20000 * 20, 0, 10 * 20, 20000, 10},
      {"narrow fields", 9, 0, 200, 0, 240, 10, 12},
      {"empty stage", 15, 0, 0, 0, 8000, 0, 0},
      {"stage turned inside out", 15, 8000, 0, 0, 8000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes header = HeaderWithRect(c.bits, c.xMin, c.xMax, c.yMin, c.yMax);
    const CSwfStageSize size = ReadSwfStageSize(header.data(), header.size());
    // A width of 0 in the table marks the rows that have to fail.
    EXPECT_EQ(size.m_bOk, c.width > 0) << size.m_strError;
    if (c.width > 0) {
      EXPECT_EQ(size.m_nWidth, c.width);
      EXPECT_EQ(size.m_nHeight, c.height);
      EXPECT_EQ(size.m_nVersion, 6);
    }
  }
}

TEST(SwfStageSize, RefusesWhatIsNoMovieHeader) {
  const Bytes movie = WriterMovie(320, 240);
  Bytes garbledCws = Compressed(movie);
  // The first 8 bytes stay as they were, so the signature is accepted and the failure comes from
  // inflating.
  for (std::size_t i = 8; i < garbledCws.size(); ++i)
    garbledCws[i] = 0xAA;
  // Fields of 31 bits make a long RECT. Cutting at 12 bytes leaves 32 bits of it, fewer than the 5
  // + 31 needed for the first field alone.
  const Bytes rectCut = HeaderWithRect(31, 0, 6400, 0, 4800);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"a picture", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0}},
      {"an LZMA movie", {'Z', 'W', 'S', 13, 0, 0, 0, 0, 0x78, 0, 0, 0}},
      {"signature only", {'F', 'W', 'S'}},
      {"header cut inside the RECT", Bytes(rectCut.begin(), rectCut.begin() + 12)},
      {"compressed body that does not inflate", garbledCws},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // data() may be null for the empty case, so the reader has to go by the size before it touches
    // a byte.
    const CSwfStageSize size = ReadSwfStageSize(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(size.m_bOk);
    EXPECT_FALSE(size.m_strError.empty());
  }
}
