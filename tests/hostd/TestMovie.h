#pragma once

#include "publish/ServiceDocuments.h"
#include "publish/UploadEncoding.h"

#include <cstdint>
#include <span>
#include <string>

// An uncompressed version 5 movie of exactly totalBytes (at least 29) with a 460x345 stage:
// the header, one tag of no meaning carrying filler bytes that vary with seed, the end tag.
inline std::string MakeTestMovie(std::size_t totalBytes, unsigned seed = 1) {
  std::string movie = "FWS";
  movie += '\x05';
  for (int i = 0; i < 4; ++i)
    movie += static_cast<char>((totalBytes >> (8 * i)) & 0xFF);
  // The stage RECT: 5 bits giving the field width 15, then 0, 9200, 0, 6900 twips (65 bits
  // padded to 9 bytes).
  const std::uint32_t fields[4] = {0, 9200, 0, 6900};
  std::uint8_t packed[9] = {};
  int at = 0;
  auto put = [&](std::uint32_t value, int width) {
    for (int b = width - 1; b >= 0; --b, ++at)
      if ((value >> b) & 1u)
        packed[at / 8] |= static_cast<std::uint8_t>(0x80u >> (at % 8));
  };
  put(15, 5);
  for (const std::uint32_t field : fields)
    put(field, 15);
  movie.append(reinterpret_cast<const char*>(packed), 9);
  movie += '\x00'; // 12 frames per second
  movie += '\x0C';
  movie += '\x01'; // one frame
  movie += '\x00';
  // A long-form tag of code 1000 holding the filler, then the end tag.
  const std::size_t filler = totalBytes - movie.size() - 6 - 2;
  const std::uint16_t code = (1000u << 6) | 0x3F;
  movie += static_cast<char>(code & 0xFF);
  movie += static_cast<char>(code >> 8);
  for (int i = 0; i < 4; ++i)
    movie += static_cast<char>((filler >> (8 * i)) & 0xFF);
  for (std::size_t i = 0; i < filler; ++i)
    movie += static_cast<char>((i * 131 + seed * 7919) >> 3);
  movie += '\x00';
  movie += '\x00';
  return movie;
}

// bytes in the upload encoding, under the name the program gives its movie.
inline std::string UploadOf(const std::string& bytes) {
  return EncodeUpload("Temp.sws",
                      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// A publish request as the program sends it (a bare template filled for a 460x345 album);
// "" if the template were refused.
inline std::string MakePublishRequest(const std::string& user, const std::string& password,
                                      const std::string& upload, const std::string& album = "Album") {
  CPublishRequestValues values;
  values.m_strUserId = user;
  values.m_strPassword = password;
  values.m_strAlbumName = album;
  values.m_nWidth = 460;
  values.m_nHeight = 345;
  values.m_strUpload = upload;
  std::string request, error;
  return FillPublishRequest(
             "<XML><KORVELFlash><Publish><User/><Flash><FlashData/></Flash></Publish></KORVELFlash></XML>",
             values, request, error)
             ? request
             : std::string();
}
