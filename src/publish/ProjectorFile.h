#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A projector is the player program with a movie appended to it:
//   [player executable][movie bytes][56 34 12 FA][movie length, 4 bytes little-endian]
// The player looks at its own file when it starts; a movie found there is played at once.

inline constexpr std::uint8_t kProjectorMagic[4] = {0x56, 0x34, 0x12, 0xFA};
inline constexpr std::size_t kProjectorTrailerSize = 8;

enum class EProjectorMovie {
  None,    // the file does not end with the trailer: a plain player
  Found,   // the movie was read
  Damaged, // the trailer is there but does not describe a movie in the file
  Unreadable,
};

struct CProjectorMovie {
  EProjectorMovie m_eState = EProjectorMovie::None;
  std::vector<std::uint8_t> m_movie; // Found: the movie's bytes
  std::string m_strError;            // Damaged, Unreadable: what is wrong, for the user
};

// Reads the movie appended to the file at path. The length in the trailer must be at least
// one header's worth of bytes, fit in the file before the trailer, and the bytes it points
// at must begin with "FWS" or "CWS".
CProjectorMovie ReadProjectorMovie(const std::string& path);

// The same for a file already in memory.
CProjectorMovie ReadProjectorMovie(const std::uint8_t* data, std::size_t size);

// The movie followed by its trailer, ready to be appended to a copy of the player.
std::vector<std::uint8_t> ProjectorPayload(const std::vector<std::uint8_t>& movie);

// Writes player + ProjectorPayload(movie) into the open file fd, which the caller names and
// makes executable; outPath names it in the error.
bool WriteProjectorTo(int fd, const std::string& playerPath, const std::vector<std::uint8_t>& movie,
                      const std::string& outPath, std::string& error);

// Writes player + ProjectorPayload(movie) to outPath and makes it executable (mode 0755).
// False with error set when a file cannot be read or written.
bool WriteProjector(const std::string& playerPath, const std::vector<std::uint8_t>& movie,
                    const std::string& outPath, std::string& error);

// The stage size of a movie in whole pixels, from the RECT of its header.
struct CSwfStageSize {
  bool m_bOk = false;
  int m_nWidth = 0;  // pixels
  int m_nHeight = 0; // pixels
  int m_nVersion = 0;
  std::string m_strError; // when not ok
};

// Reads the signature, version and stage RECT of a movie's first bytes. "FWS" movies are read
// as they are; "CWS" movies have everything after the first 8 bytes inflated first (only as
// much as the RECT needs). Twips are rounded to the nearest pixel; a stage whose size is not
// positive is refused.
CSwfStageSize ReadSwfStageSize(const std::uint8_t* data, std::size_t size);
