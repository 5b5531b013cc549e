/*
 * Reads an MP3 input into a sound definition and writes the tags that define, announce and start a
 * sound. Analyse copies the bytes, scans the copy and derives the format, which the definition and
 * the stream head both write. A failure at any step is traced and leaves an empty sound instead of
 * throwing. The start tag refers to the definition by its id alone and adds its own playback
 * settings.
 */
#include "SwfSoundTags.h"

#include "Mp3Frame.h"
#include "SwfBuffer.h"
#include "SwfDiagnostics.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <string>

namespace {
constexpr int kSoundFormatMp3 = 2;
constexpr std::string_view kTraceCaption = "Sound";

// The rate code of a sample rate, or -1 for rates a movie sound cannot have.
int RateCode(int sampleRate) {
  // The integer division groups neighbouring rates: 11025 and 12000 give 2 and 16000 gives 3, all
  // code 1; 22050 and 24000 give 4, code 2; 44100 gives 8, code 3. 32000 gives 6 and 48000 gives
  // 9, which are rejected.
  switch (sampleRate / 5000) {
  case 1:
    return 0;
  case 2:
  case 3:
    return 1;
  case 4:
    return 2;
  case 8:
    return 3;
  default:
    return -1;
  }
}
} // namespace

CSwfDefineSoundTag::CSwfDefineSoundTag(const void* mp3Data, std::size_t mp3Length) {
  // Analyse fills the members as it goes, so a late failure leaves them partly set. Dropping
  // m_pData is also what makes IsAnalysed return false.
  if (!Analyse(static_cast<const std::uint8_t*>(mp3Data), mp3Length)) {
    m_format = CSwfSoundFormat();
    m_pData.reset();
    m_nDataLength = 0;
  }
}

bool CSwfDefineSoundTag::Analyse(const std::uint8_t* mp3, std::size_t length) {
  // Compares against the limit less 2 rather than testing length + 2, which could wrap around. The
  // 7 bytes that kMaxDataLength holds back are the id (2), the format byte (1) and the sample
  // count (4) in Write.
  if (length > kMaxDataLength - 2) {
    ReportSwfDiagnostic(ESwfDiagnostic::Trace, kTraceCaption, "Sound file too large\n");
    return false;
  }
  m_nDataLength = length + 2;
  // The nothrow form turns a failed allocation of a large sound into a trace and an empty sound
  // rather than an exception.
  m_pData.reset(new (std::nothrow) std::uint8_t[m_nDataLength]);
  if (!m_pData) {
    ReportSwfDiagnostic(ESwfDiagnostic::Trace, kTraceCaption, "Memory allocation failure\n");
    return false;
  }
  m_pData[0] = 0; // SeekSamples
  m_pData[1] = 0;
  // An empty input may come with a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (length != 0)
    std::memcpy(m_pData.get() + 2, mp3, length);

  CMp3StreamInfo info;
  if (!ScanMp3Stream(std::span<const std::uint8_t>(m_pData.get() + 2, length), info)) {
    ReportSwfDiagnostic(ESwfDiagnostic::Trace, kTraceCaption, "Not an MP3 format file\n");
    return false;
  }
  const int sampleRate = info.m_firstHeader.SampleRate();
  const int rateCode = RateCode(sampleRate);
  if (rateCode < 0) {
    ReportSwfDiagnostic(ESwfDiagnostic::Trace, kTraceCaption,
                        "Sample rate " + std::to_string(sampleRate) + " unsupported\n");
    return false;
  }
  m_format.m_nFormat = kSoundFormatMp3;
  m_format.m_nRateCode = rateCode;
  m_format.m_nSize = 1;
  m_format.m_nType = info.m_firstHeader.IsMono() ? 0 : 1;
  m_format.m_nSampleRate = sampleRate;
  // A sound longer than the 32-bit count can say keeps the largest count.
  m_format.m_nSampleCount = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(info.m_nSampleCount, std::numeric_limits<std::uint32_t>::max()));
  return true;
}

void CSwfDefineSoundTag::Write(CSwfBuffer& out) {
  CSwfBuffer body;
  body.WriteUI16(GetId());
  body.WriteBits(m_format.m_nFormat, 4);
  body.WriteBits(m_format.m_nRateCode, 2);
  body.WriteBits(m_format.m_nSize, 1);
  body.WriteBits(m_format.m_nType, 1);
  body.WriteUI32(m_format.m_nSampleCount);
  // After a failed analysis there is no data, and the body ends after its 7 fixed bytes.
  if (m_pData)
    body.AddDeferred(m_pData.get(), m_nDataLength);
  out.WriteTag(kSwfTagDefineSound, body.Length(), &body);
}

void CSwfSoundStreamHeadTag::Write(CSwfBuffer& out) {
  CSwfBuffer body;
  // Two bits of rate code, one of size and one of type: 44 kHz, 16-bit stereo gives 3 * 4 + 1 * 2
  // + 1 = 15.
  body.WriteUI8(static_cast<unsigned>(m_format.m_nRateCode * 4 + m_format.m_nSize * 2 + m_format.m_nType));
  body.WriteUI8(static_cast<unsigned>(0x12 + m_format.m_nType));
  body.WriteUI16(m_format.m_nSampleCount & 0xFFFF);
  out.WriteTag(kSwfTagSoundStreamHead, body.Length(), &body);
}

void CSwfSoundInfo::Write(CSwfBuffer& out) const {
  const bool hasInPoint = m_nInPoint > 0;
  const bool hasOutPoint = m_nOutPoint > 0;
  // The sync flags and the four single bits make up exactly one byte, so the whole-byte fields
  // below start aligned.
  out.WriteBits(m_nSyncFlags, 4);
  out.WriteBits(0, 1); // no envelope
  out.WriteBits(m_bLoop ? 1 : 0, 1);
  out.WriteBits(hasOutPoint ? 1 : 0, 1);
  out.WriteBits(hasInPoint ? 1 : 0, 1);
  // The in point is written before the out point, although its flag comes after the other one.
  if (hasInPoint)
    out.WriteUI32(m_nInPoint);
  if (hasOutPoint)
    out.WriteUI32(m_nOutPoint);
  if (m_bLoop)
    out.WriteUI16(65535);
}

void CSwfStartSoundTag::Write(CSwfBuffer& out) {
  CSwfBuffer body;
  body.WriteUI16(m_nSoundId);
  m_info.Write(body);
  out.WriteTag(kSwfTagStartSound, body.Length(), &body);
}
