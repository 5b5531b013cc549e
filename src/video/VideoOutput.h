#pragma once

#include "platform/FileIo.h"
#include "video/VideoOptions.h"

#include <memory>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;
struct AVStream;

// The file a video is written into: a temporary file beside the target that takes the
// target's name only when Finish completes it. Until then, and on any failure, an earlier
// file of that name stays as it was; Discard (or destroying an unfinished output) removes the
// temporary file.
class CVideoOutput {
public:
  CVideoOutput();
  ~CVideoOutput();
  CVideoOutput(const CVideoOutput&) = delete;
  CVideoOutput& operator=(const CVideoOutput&) = delete;

  // Makes the temporary file for a video of that kind at path. False with a message when the
  // target cannot be written (a folder, a missing or read-only folder).
  bool Open(const std::string& path, EVideoContainer container, std::string& error);
  // Whether the streams' codecs must put their headers in the file's header.
  bool WantsGlobalHeader() const;
  // A stream for an opened codec; null with a message when it cannot be made.
  AVStream* AddStream(const AVCodecContext& codec, std::string& error);
  // Writes the file's header once every stream is added.
  bool Start(std::string& error);
  // Writes a packet the codec of the stream made (its times in the codec's time base); the
  // packet is taken (emptied).
  bool Write(AVPacket& packet, const AVCodecContext& codec, AVStream& stream, std::string& error);
  // Writes the index, flushes the file to disk and gives it the target's name.
  bool Finish(std::string& error);
  // Removes the temporary file; the target stays as it was.
  void Discard();

private:
  bool CloseIo(std::string& error);

  std::string m_strPath;
  std::unique_ptr<CReplacingFile> m_pFile;
  AVFormatContext* m_pFormat = nullptr;
  bool m_bIoOpen = false;
};
