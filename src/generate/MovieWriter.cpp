#include "generate/MovieWriter.h"

#include "generate/ControlPanel.h"
#include "generate/MovieTimeline.h"
#include "model/FOLibrary.h"
#include "model/FlashManager.h"
#include "model/MediaCache.h"
#include "model/MovieTimelineData.h"
#include "platform/FileIo.h"
#include "swf/SwfActions.h"
#include "swf/SwfButtonObject.h"
#include "swf/SwfFrame.h"
#include "swf/SwfImageObject.h"
#include "swf/SwfMovie.h"
#include "swf/SwfRectObject.h"
#include "swf/SwfSoundObject.h"
#include "swf/SwfTextObject.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int kTwips = 20;
constexpr int kFixedOne = 65536; // 1.0 in 16.16 fixed point
constexpr int kReleaseOverButton = CSwfButtonObject::kOverDownToOverUp;
constexpr int kPanelDepth = 100;

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Truncates toward zero; values beyond int (from absurd project values) are held at its ends.
int Trunc(double value) {
  if (std::isnan(value))
    return 0;
  const double t = std::trunc(value);
  if (t >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (t <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(t);
}

int Twips(double pixels) {
  return Trunc(static_cast<double>(Trunc(pixels)) * kTwips);
}

CSwfRgba ToSwf(const CRgba& c) {
  return {c.m_nRed, c.m_nGreen, c.m_nBlue, c.m_nAlpha};
}

// Runs task(i) for every i below count on up to as many threads as the machine has cores.
template <typename Task> void ForEachInParallel(int count, Task task) {
  const int threads = MediaThreadCount(count);
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i = next++; i < count; i = next++)
      task(i);
  };
  std::vector<std::jthread> pool;
  for (int t = 1; t < threads; ++t)
    pool.emplace_back(work);
  work();
}

// Counts finished items and tells the progress callback, one call at a time.
class CProgressCounter {
public:
  CProgressCounter(const MovieProgress& progress, EMovieStep step, int total)
      : m_progress(progress), m_step(step), m_nTotal(total) {
    if (m_progress && total > 0)
      m_progress(step, 0, total);
  }
  void Done() {
    const std::lock_guard lock(m_mutex);
    ++m_nDone;
    if (m_progress)
      m_progress(m_step, m_nDone, m_nTotal);
  }

private:
  const MovieProgress& m_progress;
  EMovieStep m_step;
  int m_nTotal;
  int m_nDone = 0;
  std::mutex m_mutex;
};

// One movie being written. The frames point at the objects made here, so everything lives
// until the file is saved.
class CMovieBuilder {
public:
  CMovieBuilder(const CFlashManager& media, const CMovieTimeline& timeline, int width, int height,
                const MovieProgress& progress, CMovieWriteReport& report)
      : m_media(media), m_timeline(timeline), m_extras(timeline.m_extras), m_nLastFrame(timeline.LastFrame()),
        m_nWidth(width), m_nHeight(height), m_progress(progress), m_report(report) {}

  // False, with the report's error set, when a picture (or a sound's bytes) could not be had.
  bool MakePictures();
  void MakeTexts();
  bool MakeSounds();
  void PlaceInstances();
  void AddEndOfMovie(bool loop);
  void AddMovieLink();
  void AddRedirect();
  void AddControlPanel();
  void AddPrintsPurchaseButton();
  // Saving hands the frames over: the movie is emptied whether or not it was written.
  void Save(const std::string& path, int frameRate, std::uint32_t background);
  void Save(std::vector<std::uint8_t>& bytes, int frameRate, std::uint32_t background);

private:
  template <typename T> T* Keep(std::unique_ptr<T> object) {
    T* raw = object.get();
    m_owned.push_back(std::move(object));
    return raw;
  }
  // The object shown at the start of every state of a new button that opens address.
  std::unique_ptr<CSwfButtonObject> LinkButton(CSwfShapeObject* object, CSwfObject* hit,
                                               const std::string& address, const std::string& target);
  CSwfShapeObject* Visual(int id) const { return dynamic_cast<CSwfShapeObject*>(m_visuals.Lookup(id)); }
  void PlaceAt(CSwfShapeObject& object, const CFOState& state, int frame);
  void PlaceLinked(CSwfShapeObject& object, const CFOInstance& instance, const CFOInstance& next);
  bool IsRemovedAt(const CFOInstance& instance) const;
  void PrepareToSave(int frameRate, std::uint32_t background);

  const CFlashManager& m_media;
  const CMovieTimeline& m_timeline;
  const CMovieExtras& m_extras;
  const int m_nLastFrame;
  int m_nWidth, m_nHeight;
  const MovieProgress& m_progress;
  CMovieWriteReport& m_report;
  std::vector<Bytes> m_jpegs; // the image objects read these when the movie is saved
  std::vector<std::unique_ptr<CSwfObject>> m_owned;
  CFOLibrary m_visuals;
  std::map<int, CSwfImageObject*> m_pictures; // each picture's own shape, linked or not
  CFOLibrary m_sounds;
  CSwfMovie m_swf;
};

std::unique_ptr<CSwfButtonObject> CMovieBuilder::LinkButton(CSwfShapeObject* object, CSwfObject* hit,
                                                            const std::string& address,
                                                            const std::string& target) {
  object->m_nX = 0;
  object->m_nY = 0;
  object->m_nScaleX = kFixedOne;
  object->m_nScaleY = kFixedOne;
  auto button = std::make_unique<CSwfButtonObject>(object->m_nLeft, object->m_nTop, object->m_nRight,
                                                   object->m_nBottom, object, object, object, hit);
  const CSwfGetUrlAction action(address, target);
  button->AddAction(&action, kReleaseOverButton);
  return button;
}

bool CMovieBuilder::MakePictures() {
  const CImageLibrary& images = m_media.GetImages();
  const int count = images.GetCount();
  m_jpegs.assign(static_cast<std::size_t>(count), {});
  // Why each picture that was tried could not be made; empty for those made or not tried.
  std::vector<std::string> errors(static_cast<std::size_t>(count));
  std::atomic<bool> failed{false};
  const auto start = Clock::now();
  {
    CProgressCounter counter(m_progress, EMovieStep::kPictures, count);
    ForEachInParallel(count, [&](int i) {
      const auto at = static_cast<std::size_t>(i);
      // Once one picture is missing the movie is not made: the others are not worth the time.
      if (!failed.load()) {
        if (images.GetMovieJpeg(images.GetIdAt(i), m_timeline.m_nJpegQuality, m_jpegs[at], &errors[at]) != 0)
          failed.store(true);
      }
      counter.Done();
    });
  }
  m_report.m_dPictureSeconds = SecondsSince(start);
  m_report.m_nPictures = count;
  if (failed.load()) {
    for (const std::string& error : errors) {
      if (error.empty())
        continue;
      ++m_report.m_nPicturesFailed;
      if (m_report.m_strError.empty())
        m_report.m_strError = error;
    }
    return false;
  }
  for (int i = 0; i < count; ++i) {
    const CImageData& image = *images.GetAt(i);
    const int id = images.GetIdAt(i);
    const int w = images.GetTargetWidth(id);
    const int h = images.GetTargetHeight(id);
    const Bytes& jpeg = m_jpegs[static_cast<std::size_t>(i)];
    auto object =
        std::make_unique<CSwfImageObject>(0, 0, w * kTwips, h * kTwips, w, h, jpeg.data(), jpeg.size());
    m_pictures[id] = object.get();
    if (image.m_strUrl.empty()) {
      m_visuals.Put(id, std::move(object));
    } else {
      CSwfImageObject* picture = Keep(std::move(object));
      m_visuals.Put(id, LinkButton(picture, picture, image.m_strUrl, image.m_strTarget));
    }
  }
  return true;
}

void CMovieBuilder::MakeTexts() {
  const CTextLibrary& texts = m_media.GetTexts();
  for (int i = 0; i < texts.GetCount(); ++i) {
    const CTextObject& text = *texts.GetAt(i);
    const CRect& b = text.m_rcBounds;
    auto object =
        std::make_unique<CSwfTextObject>(0, 0, b.m_nRight, b.m_nBottom, text.m_strFont, text.m_strText,
                                         text.m_nPointSize, text.m_bBold != 0, text.m_bItalic != 0, 0u);
    object->SetGradient(ToSwf(text.m_rgbaFillFrom), ToSwf(text.m_rgbaFillTo));
    object->m_nLineWidth = text.m_nOutlineWidth;
    object->SetLineColor(ToSwf(text.m_rgbaOutline));
    if (text.m_strUrl.empty()) {
      m_visuals.Put(text.m_nId, std::move(object));
    } else {
      CSwfTextObject* shape = Keep(std::move(object));
      auto* hit = Keep(std::make_unique<CSwfRectObject>(0, 0, b.m_nRight, b.m_nBottom));
      m_visuals.Put(text.m_nId, LinkButton(shape, hit, text.m_strUrl, text.m_strTarget));
    }
  }
}

bool CMovieBuilder::MakeSounds() {
  const CAudioLibrary& sounds = m_media.GetSounds();
  const int count = sounds.GetCount();
  std::vector<Bytes> mp3s(static_cast<std::size_t>(count));
  std::vector<int> results(static_cast<std::size_t>(count), 0);
  std::vector<std::string> errors(static_cast<std::size_t>(count));
  std::atomic<bool> unreadable{false};
  const auto start = Clock::now();
  {
    CProgressCounter counter(m_progress, EMovieStep::kSounds, count);
    ForEachInParallel(count, [&](int i) {
      const auto at = static_cast<std::size_t>(i);
      if (!unreadable.load()) {
        results[at] = sounds.EncodeForMovie(sounds.GetIdAt(i), mp3s[at], m_timeline.m_nBitRate, &errors[at]);
        if (results[at] == -2)
          unreadable.store(true);
      }
      counter.Done();
    });
  }
  m_report.m_dSoundSeconds = SecondsSince(start);
  m_report.m_nSounds = count;
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (results[at] == 1)
      continue;
    if (results[at] != 0) // 0: not tried, once a sound could not be read
      ++m_report.m_nSoundsFailed;
    if (results[at] == -2 && m_report.m_strError.empty())
      m_report.m_strError = errors[at];
  }
  if (unreadable.load()) {
    if (m_report.m_strError.empty())
      m_report.m_strError = "A sound of the album could not be read.";
    return false;
  }
  for (int i = 0; i < count; ++i) {
    const int id = sounds.GetIdAt(i);
    Bytes& mp3 = mp3s[static_cast<std::size_t>(i)];
    // A sound with nothing to play is left out: an empty sound set to loop has the player start
    // it again at once, over and over, until its stack overflows.
    if (mp3.empty())
      continue;
    const bool loop = sounds.GetLoop(id) == 1;
    // The sound object copies the bytes, so they go as soon as it exists.
    m_sounds.Put(id, std::make_unique<CSwfSoundObject>(mp3.data(), mp3.size(), loop, loop ? 1 : 0, 0u, 0u));
    Bytes().swap(mp3);
  }
  return true;
}

bool CMovieBuilder::IsRemovedAt(const CFOInstance& instance) const {
  const int end = instance.m_nEndFrame;
  const bool lastShort = static_cast<std::int64_t>(end) - instance.m_nStartFrame <= 1 && end >= m_nLastFrame;
  return !lastShort && end != -1;
}

void CMovieBuilder::PlaceAt(CSwfShapeObject& object, const CFOState& state, int frame) {
  object.m_nX = Twips(state.m_nX);
  object.m_nY = Twips(state.m_nY);
  object.m_nRotation = Trunc(static_cast<double>(state.m_fRotation) * kFixedOne);
  object.m_nScaleX = Trunc(static_cast<double>(state.m_fScaleX) * kFixedOne);
  object.m_nScaleY = Trunc(static_cast<double>(state.m_fScaleY) * kFixedOne);
  object.m_nAlpha = state.m_nAlpha;
  if (CSwfFrame* f = m_swf.GetFrame(frame))
    f->Place(&object);
}

// The object moves, turns, scales and fades in equal steps from this placement's state
// towards the next one's, one placement per frame up to the frame before the next begins.
void CMovieBuilder::PlaceLinked(CSwfShapeObject& object, const CFOInstance& instance,
                                const CFOInstance& next) {
  const int start = instance.m_nStartFrame;
  if (next.m_nStartFrame <= start)
    return;
  const float d = static_cast<float>(static_cast<std::int64_t>(next.m_nStartFrame) - start);
  const CFOState& a = instance.m_state;
  const CFOState& b = next.m_state;
  auto lerp = [](float from, float to, float r) { return from + (to - from) * r; };
  for (float k = 0; k < d; k += 1.0f) {
    const int frame = Trunc(static_cast<double>(start) + k);
    if (frame >= kMaxMovieFrames)
      break;
    const float r = k / d;
    object.m_nX = Twips(lerp(static_cast<float>(a.m_nX), static_cast<float>(b.m_nX), r));
    object.m_nY = Twips(lerp(static_cast<float>(a.m_nY), static_cast<float>(b.m_nY), r));
    object.m_nRotation = Trunc(static_cast<double>(lerp(a.m_fRotation, b.m_fRotation, r)) * kFixedOne);
    object.m_nScaleX = Trunc(static_cast<double>(lerp(a.m_fScaleX, b.m_fScaleX, r)) * kFixedOne);
    object.m_nScaleY = Trunc(static_cast<double>(lerp(a.m_fScaleY, b.m_fScaleY, r)) * kFixedOne);
    object.m_nAlpha = Trunc(lerp(static_cast<float>(a.m_nAlpha), static_cast<float>(b.m_nAlpha), r));
    if (CSwfFrame* f = m_swf.GetFrame(frame))
      f->Place(&object);
    if (m_nLastFrame > static_cast<double>(start) + k)
      if (CSwfFrame* f = m_swf.GetFrame(Trunc(static_cast<double>(start) + k + 1)))
        f->Remove(&object);
  }
}

void CMovieBuilder::PlaceInstances() {
  const CFOInstanceLibrary& instances = m_timeline.m_instances;
  for (int i = 0; i < instances.GetCount(); ++i) {
    const CFOInstance& in = *instances.GetAt(i);
    if (in.m_nStartFrame < 0 || in.m_nStartFrame >= kMaxMovieFrames)
      continue; // outside any movie
    if (CSwfShapeObject* object = Visual(in.m_nResourceId)) {
      object->m_nDepth = in.m_nDepth;
      if (in.m_link.m_nNextInstance == -1) {
        PlaceAt(*object, in.m_state, in.m_nStartFrame);
        if (IsRemovedAt(in) && in.m_nEndFrame < kMaxMovieFrames)
          if (CSwfFrame* f = m_swf.GetFrame(in.m_nEndFrame))
            f->Remove(object);
      } else if (const CFOInstance* next = instances.GetAt(in.m_link.m_nNextInstance)) {
        PlaceLinked(*object, in, *next);
      }
    } else if (CSwfObject* sound = m_sounds.Lookup(in.m_nResourceId)) {
      sound->m_nDepth = in.m_nDepth;
      m_swf.GetFrame(in.m_nStartFrame)->Place(sound);
      if (IsRemovedAt(in) && in.m_nEndFrame < kMaxMovieFrames)
        if (CSwfFrame* f = m_swf.GetFrame(in.m_nEndFrame))
          f->Remove(sound);
    }
  }
}

void CMovieBuilder::AddEndOfMovie(bool loop) {
  CSwfFrame* last = m_swf.GetFrame(m_nLastFrame);
  if (loop) {
    const CSwfStopSoundsAction stopSounds;
    last->AddActions(&stopSounds);
  } else {
    const CSwfStopAction stop;
    last->AddActions(&stop);
  }
}

void CMovieBuilder::AddMovieLink() {
  if (!m_extras.m_bMovieLink)
    return;
  const CSwfRgba clear{0, 0, 0, 0};
  auto* area = Keep(std::make_unique<CSwfRectObject>(0, 0, m_nWidth * kTwips, m_nHeight * kTwips));
  area->SetGradient(clear, clear);
  area->SetLineColor(clear);
  area->m_nDepth = kPanelDepth;
  auto* button = Keep(std::make_unique<CSwfButtonObject>(area->m_nLeft, area->m_nTop, area->m_nRight,
                                                         area->m_nBottom, area, area, area, area));
  button->m_nDepth = 0;
  const CSwfGetUrlAction open(m_extras.m_strMovieLinkUrl, m_extras.m_strMovieLinkTarget);
  button->AddAction(&open, kReleaseOverButton);
  m_swf.GetFrame(0)->Place(button);
}

void CMovieBuilder::AddRedirect() {
  if (!m_extras.m_bRedirect)
    return;
  const CSwfGetUrlAction open(m_extras.m_strRedirectUrl, m_extras.m_strRedirectTarget);
  m_swf.GetFrame(m_nLastFrame)->AddActions(&open);
}

void CMovieBuilder::AddControlPanel() {
  if (!m_extras.m_bControlPanel)
    return;
  const CPanelColours colours{ToSwf(m_extras.m_rgbaPanelIcon), ToSwf(m_extras.m_rgbaPanelIconOver),
                              ToSwf(m_extras.m_rgbaPanelOutlineOver)};
  // Each button on a depth of its own (a player ignores a placement on a depth in use); the
  // prints-purchase button takes the next one.
  int depth = kPanelDepth;
  for (CPanelButton& made : MakeControlPanel(m_nWidth * kTwips, colours)) {
    made.m_pButton->m_nDepth = depth++;
    m_swf.GetFrame(0)->Place(made.m_pButton.get());
    for (auto& part : made.m_parts)
      m_owned.push_back(std::move(part));
    m_owned.push_back(std::move(made.m_pButton));
  }
}

void CMovieBuilder::AddPrintsPurchaseButton() {
  if (!m_extras.m_bImageLink)
    return;
  // The button shows the picture itself, never the link button a picture with an address
  // becomes on its pages: a button's states are shapes.
  const auto found = m_pictures.find(m_extras.m_nImageLinkId);
  if (found == m_pictures.end())
    return;
  CSwfShapeObject* picture = found->second;
  auto* button = Keep(LinkButton(picture, picture, m_extras.m_strImageLinkUrl, "_new"));
  const CImageLibrary& images = m_media.GetImages();
  button->m_nX = (m_nWidth - images.GetWidth(m_extras.m_nImageLinkId)) / 2 * kTwips;
  button->m_nY = (m_nHeight - images.GetHeight(m_extras.m_nImageLinkId)) * kTwips;
  button->m_nDepth = kPanelDepth + 3;
  m_swf.GetFrame(0)->Place(button);
}

void CMovieBuilder::PrepareToSave(int frameRate, std::uint32_t background) {
  m_swf.GetFrame(0)->SetBackgroundColor(background);
  m_swf.m_nFrameRate = frameRate;
  m_swf.m_nWidth = m_nWidth * kTwips;
  m_swf.m_nHeight = m_nHeight * kTwips;
  if (m_progress)
    m_progress(EMovieStep::kSaving, 0, 1);
  m_report.m_nFrames = m_swf.GetFrameCount();
}

void CMovieBuilder::Save(const std::string& path, int frameRate, std::uint32_t background) {
  PrepareToSave(frameRate, background);
  const auto start = Clock::now();
  CReplacingFile file(path);
  if (file.IsOpen()) {
    file.CloseFd();
    m_report.m_bSaved = m_swf.Save(file.TempPath().c_str()) && file.Commit();
  }
  m_report.m_dWriteSeconds = SecondsSince(start);
  std::error_code error;
  m_report.m_nBytes = m_report.m_bSaved ? std::filesystem::file_size(path, error) : 0;
}

void CMovieBuilder::Save(std::vector<std::uint8_t>& bytes, int frameRate, std::uint32_t background) {
  PrepareToSave(frameRate, background);
  const auto start = Clock::now();
  m_report.m_bSaved = m_swf.Save(bytes);
  m_report.m_dWriteSeconds = SecondsSince(start);
  m_report.m_nBytes = m_report.m_bSaved ? bytes.size() : 0;
}

// Everything but the saving, in the order the frames take it. False when a picture or a
// sound could not be had (the report says why).
bool Build(CMovieBuilder& builder, bool loop) {
  if (!builder.MakePictures())
    return false;
  builder.MakeTexts();
  if (!builder.MakeSounds())
    return false;
  // The prints-purchase button is placed in the first frame, so it defines its picture there
  // before any page places it.
  builder.AddPrintsPurchaseButton();
  builder.PlaceInstances();
  builder.AddEndOfMovie(loop);
  builder.AddMovieLink();
  builder.AddRedirect();
  builder.AddControlPanel();
  return true;
}

void LeaveEmpty(const std::string&) {} // the file is left as it was

void LeaveEmpty(std::vector<std::uint8_t>& bytes) {
  bytes.clear();
}

// Builds the movie and saves it to the output (a path or bytes).
template <typename Output>
bool BuildAndSave(const CFlashManager& media, const CMovieTimeline& timeline, const CMovieFormat& format,
                  Output& output, const MovieProgress& progress, CMovieWriteReport* report) {
  CMovieWriteReport local;
  CMovieWriteReport& r = report != nullptr ? *report : local;
  r = {};
  CMovieBuilder builder(media, timeline, format.m_nWidth, format.m_nHeight, progress, r);
  if (!Build(builder, format.m_bLoop)) {
    LeaveEmpty(output);
    return false;
  }
  builder.Save(output, format.m_nFrameRate, format.m_nBackground);
  return r.m_bSaved;
}

} // namespace

bool WriteMovie(const CFlashManager& media, const CMovieTimeline& timeline, const CMovieFormat& format,
                const std::string& path, const MovieProgress& progress, CMovieWriteReport* report) {
  return BuildAndSave(media, timeline, format, path, progress, report);
}

bool WriteMovie(const CFlashManager& media, const CMovieTimeline& timeline, const CMovieFormat& format,
                std::vector<std::uint8_t>& bytes, const MovieProgress& progress, CMovieWriteReport* report) {
  return BuildAndSave(media, timeline, format, bytes, progress, report);
}
