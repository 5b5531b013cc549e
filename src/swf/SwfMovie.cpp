/*
 * Grows frames on demand and turns them into a complete movie file in memory, which either Save
 * then writes out. Assembling moves the tags out of the frames and resets the movie, so frame
 * pointers obtained earlier must not be used after a save.
 */
#include "SwfMovie.h"

#include "SwfBuffer.h"

#include <cstdio>
#include <cstring>

CSwfFrame* CSwfMovie::GetFrame(int index) {
  if (index < 0)
    return nullptr;
  const auto slot = static_cast<std::size_t>(index);
  if (slot >= m_frames.size()) {
    // Index 10 in an empty movie creates 18 frames but sets the count to 11; the spare ones are
    // not written.
    const std::size_t grown = slot + 8;
    m_frames.reserve(grown);
    while (m_frames.size() < grown)
      m_frames.push_back(std::make_unique<CSwfFrame>(this));
  }
  if (index + 1 > m_nFrameCount)
    m_nFrameCount = index + 1;
  return m_frames[slot].get();
}

std::vector<std::unique_ptr<CSwfTag>> CSwfMovie::Assemble(CSwfBuffer& body) {
  std::vector<std::unique_ptr<CSwfTag>> output;
  for (int i = 0; i < m_nFrameCount; ++i) {
    for (auto& tag : m_frames[static_cast<std::size_t>(i)]->Tags())
      output.push_back(std::move(tag));
    output.push_back(std::make_unique<CSwfShowFrameTag>());
  }
  unsigned fileFrames = 0;
  for (const auto& tag : output)
    fileFrames += tag->IsShowFrame() ? 1 : 0;

  // Reserves the header's place, so that Length() gives the full file size and deferred positions
  // already include these bytes.
  for (int i = 0; i < kHeaderSize; ++i)
    body.WriteUI8(0);
  for (const auto& tag : output)
    tag->Write(body);
  body.WriteTag(kSwfTagEnd, 0, nullptr);

  CSwfBuffer header;
  header.WriteString("FWS", false);
  header.WriteUI8(5);
  header.WriteUI32(static_cast<std::uint32_t>(body.Length()));
  // 5 + 4 * 17 = 73 bits, padded to 10 bytes; with 8 bytes before and 4 after, that makes
  // kHeaderSize.
  header.WriteBits(17, 5); // the stage RECT always takes 17 bits per coordinate
  header.WriteBits(0, 17);
  header.WriteBits(m_nWidth, 17);
  header.WriteBits(0, 17);
  header.WriteBits(m_nHeight, 17);
  header.Align();
  header.WriteUI8(0);
  header.WriteUI8(static_cast<unsigned>(m_nFrameRate));
  header.WriteUI16(fileFrames);
  std::memcpy(body.Bytes().data(), header.Bytes().data(), kHeaderSize);

  m_frames.clear();
  m_nFrameCount = 0;
  m_nLastCharacterId = 0;
  return output;
}

bool CSwfMovie::Save(const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  CSwfBuffer body;
  const auto tags = Assemble(body); // kept until written: the body refers to their bytes
  // Checked after Assemble so that a failed open still empties the movie.
  if (file == nullptr)
    return false;
  bool written = body.WriteTo(file);
  // fclose comes first in the condition so that the file is closed even after a failed write.
  written = std::fclose(file) == 0 && written;
  return written;
}

bool CSwfMovie::Save(std::vector<std::uint8_t>& bytes) {
  CSwfBuffer body;
  const auto tags = Assemble(body);
  bytes = body.Flatten();
  return true;
}
