/*
 * Muxes encoded packets through libavformat into a temporary file and gives that file the target's
 * name at the end. The order is Open, AddStream for each codec, Start, Write for each packet, then
 * Finish. The steps after Open use m_pFormat unchecked, so they need an Open that succeeded. Open
 * and Finish clean up after their own failures; AddStream, Start and Write only report theirs and
 * leave Discard to the caller or the destructor.
 */
#include "video/VideoOutput.h"

#include "video/AvError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cerrno>
#include <sys/stat.h>
#include <utility>

namespace {

std::string FileError(const std::string& path, int error) {
  return "The video " + path + " could not be written: " + FileErrorText(error) + ".";
}

} // namespace

CVideoOutput::CVideoOutput() = default;

CVideoOutput::~CVideoOutput() {
  Discard();
}

bool CVideoOutput::Open(const std::string& path, EVideoContainer container, std::string& error) {
  // An output still unfinished from an earlier Open is dropped first, so its context and temporary
  // file are not left behind.
  Discard();
  m_strPath = path;
  struct stat info {};
  // A stat that fails, as for a target that does not exist yet, is no error here.
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    error = "The video cannot be written to " + path + ": it is a folder.";
    return false;
  }
  m_pFile = std::make_unique<CReplacingFile>(path);
  if (!m_pFile->IsOpen()) {
    // The message is built before the reset, whose cleanup could change errno.
    error = FileError(path, errno);
    m_pFile.reset();
    return false;
  }
  const char* format = container == EVideoContainer::kWebm ? "webm" : "mp4";
  int result = avformat_alloc_output_context2(&m_pFormat, nullptr, format, nullptr);
  if (result < 0 || m_pFormat == nullptr) {
    error = "The video file could not be set up: " + AvErrorText(result) + ".";
    Discard();
    return false;
  }
  // The index goes to the front once the file is complete, so playing starts before it has
  // all arrived; that second pass reads the file again by its name.
  av_freep(&m_pFormat->url);
  // avformat_free_context frees this string, so it has to come from FFmpeg's own allocator.
  m_pFormat->url = av_strdup(m_pFile->TempPath().c_str());
  m_pFile->CloseFd();
  result = avio_open(&m_pFormat->pb, m_pFile->TempPath().c_str(), AVIO_FLAG_WRITE);
  if (result < 0) {
    error = "The video " + path + " could not be written: " + AvErrorText(result) + ".";
    Discard();
    return false;
  }
  // Set only once pb is open: after an earlier failure CloseIo has nothing to close and Discard
  // just frees the context.
  m_bIoOpen = true;
  return true;
}

bool CVideoOutput::WantsGlobalHeader() const {
  return m_pFormat != nullptr && (m_pFormat->oformat->flags & AVFMT_GLOBALHEADER) != 0;
}

AVStream* CVideoOutput::AddStream(const AVCodecContext& codec, std::string& error) {
  AVStream* stream = avformat_new_stream(m_pFormat, nullptr);
  if (stream == nullptr) {
    error = "The video file could not be set up: out of memory.";
    return nullptr;
  }
  const int result = avcodec_parameters_from_context(stream->codecpar, &codec);
  if (result < 0) {
    error = "The video file could not be set up: " + AvErrorText(result) + ".";
    return nullptr;
  }
  // Only a hint: avformat_write_header may choose another time base for the stream, which is why
  // Write rescales each packet.
  stream->time_base = codec.time_base;
  return stream;
}

bool CVideoOutput::Start(std::string& error) {
  AVDictionary* options = nullptr;
  if (m_pFormat->oformat->name == std::string("mp4"))
    av_dict_set(&options, "movflags", "+faststart", 0);
  const int result = avformat_write_header(m_pFormat, &options);
  // avformat_write_header leaves the options it did not use in the dictionary, so it is freed on
  // success and failure alike.
  av_dict_free(&options);
  if (result < 0) {
    error = "The video " + m_strPath + " could not be written: " + AvErrorText(result) + ".";
    return false;
  }
  return true;
}

bool CVideoOutput::Write(AVPacket& packet, const AVCodecContext& codec, AVStream& stream,
                         std::string& error) {
  // With a codec counting in 1/30 s and a stream in 1/15360 s, time 1 becomes 512.
  av_packet_rescale_ts(&packet, codec.time_base, stream.time_base);
  packet.stream_index = stream.index;
  const int result = av_interleaved_write_frame(m_pFormat, &packet);
  // Output is buffered, so a failed disk write may show only in pb's error and not in the result.
  if (result < 0 || m_pFormat->pb->error < 0) {
    error = "The video " + m_strPath +
            " could not be written: " + AvErrorText(result < 0 ? result : m_pFormat->pb->error) + ".";
    return false;
  }
  return true;
}

bool CVideoOutput::CloseIo(std::string& error) {
  if (!m_bIoOpen)
    return true;
  // Cleared before closing, so the Discard that follows a failure does not close pb a second time.
  m_bIoOpen = false;
  avio_flush(m_pFormat->pb);
  // Read before avio_closep, which frees pb and sets it to null.
  const int pending = m_pFormat->pb->error;
  const int result = avio_closep(&m_pFormat->pb);
  if (pending < 0 || result < 0) {
    error = "The video " + m_strPath +
            " could not be written: " + AvErrorText(pending < 0 ? pending : result) + ".";
    return false;
  }
  return true;
}

bool CVideoOutput::Finish(std::string& error) {
  int result = av_write_trailer(m_pFormat);
  if (result < 0 || m_pFormat->pb->error < 0) {
    error = "The video " + m_strPath +
            " could not be written: " + AvErrorText(result < 0 ? result : m_pFormat->pb->error) + ".";
    Discard();
    return false;
  }
  if (!CloseIo(error)) {
    Discard();
    return false;
  }
  // The name is given only after the trailer is written and the file closed without error, so an
  // incomplete video never replaces an earlier file.
  if (!m_pFile->Commit()) {
    error = FileError(m_strPath, errno);
    Discard();
    return false;
  }
  m_pFile.reset();
  avformat_free_context(std::exchange(m_pFormat, nullptr));
  return true;
}

void CVideoOutput::Discard() {
  std::string ignored;
  // The message is of no use here, since the file is being thrown away; closing comes first
  // because it needs the context.
  CloseIo(ignored);
  if (m_pFormat != nullptr)
    avformat_free_context(std::exchange(m_pFormat, nullptr));
  m_pFile.reset();
}
