// Feeds arbitrary bytes to the MP3 analysis and checks what it reports against the input.
#include "FuzzCheck.h"
#include "swf/Mp3Frame.h"
#include "swf/SwfBuffer.h"
#include "swf/SwfSoundTags.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);

  CMp3StreamInfo info;
  const bool found = ScanMp3Stream(input, info);
  if (found) {
    Check(info.m_nFirstFrame + 4 <= size);
    CMp3FrameHeader header;
    Check(ReadMp3FrameHeader(input, info.m_nFirstFrame, header));
    Check(header.SampleRate() == info.m_firstHeader.SampleRate());
    // Every walked frame is at least 24 bytes long and starts inside the input.
    Check(info.m_nFrameCount <= size / 24 + 1);
    Check(info.m_nSampleCount <= info.m_nFrameCount * 1152);
  } else {
    Check(info.m_nFrameCount == 0 && info.m_nSampleCount == 0);
  }

  CSwfDefineSoundTag sound(data, size);
  const CSwfSoundFormat& format = sound.Format();
  CSwfBuffer out;
  sound.Write(out);
  const std::vector<std::uint8_t> bytes = out.Flatten();
  if (sound.IsAnalysed()) {
    Check(found);
    Check(format.m_nFormat == 2 && format.m_nRateCode >= 0 && format.m_nRateCode <= 3);
    Check(format.m_nSampleCount == info.m_nSampleCount);
    Check(sound.DataLength() == size + 2);
    const std::size_t body = 7 + 2 + size;
    const std::size_t data0 = (body < 63 ? 2 : 6) + 7; // the two seek bytes, then the input
    Check(bytes.size() == data0 + 2 + size);
    Check(bytes[data0] == 0 && bytes[data0 + 1] == 0);
    Check(size == 0 || std::memcmp(bytes.data() + data0 + 2, data, size) == 0);
  } else {
    Check(format.m_nFormat == 0 && format.m_nRateCode == 0 && format.m_nSampleCount == 0);
    Check(bytes.size() == 2 + 7);
  }
  return 0;
}
