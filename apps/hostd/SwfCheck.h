#pragma once

#include <string>
#include <string_view>

// What the service learns from a movie's header.
struct CSwfHeader {
  int m_nVersion = 0;
  int m_nWidth = 0, m_nHeight = 0; // stage size in pixels
  int m_nFrameCount = 0;
};

// Whether bytes are an uncompressed movie ("FWS") whose header holds together: a version from
// 1 to 50, the file length it states equal to the bytes' length, a stage rectangle that fits,
// a frame rate and count, and room for at least the end tag after them. error says what is
// wrong when it is not.
bool CheckSwf(std::string_view bytes, CSwfHeader& header, std::string& error);
