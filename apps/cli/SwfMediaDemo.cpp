/*
 * Builds a movie in memory from a sound file, an encoded picture, two texts and three buttons, and
 * writes it in one go at the end. Save loads the sound and the picture first, so a missing input
 * is reported before a movie is begun. MakeIcon and MakeBox supply the button faces; the frame
 * loop then places the sound and the buttons once and the animated objects afresh in each frame.
 * Layout is given in pixels and turned into twips, 20 to a pixel.
 */
#include "SwfMediaDemo.h"

#include "DemoPicture.h"
#include "model/FileBytes.h"
#include "swf/SwfActions.h"
#include "swf/SwfButtonObject.h"
#include "swf/SwfImageObject.h"
#include "swf/SwfMovie.h"
#include "swf/SwfPathObject.h"
#include "swf/SwfRectObject.h"
#include "swf/SwfSoundObject.h"
#include "swf/SwfTextObject.h"

#include <fstream>
#include <iterator>
#include <memory>

namespace {
constexpr int kTwips = 20;

// The order is that of the rows of kButtons, since Save casts the row's index to an EIcon.
enum EIcon { kRewind, kPlay, kStop };

// A button face: the icon drawn in one colour inside the button's box.
std::unique_ptr<CSwfPathObject> MakeIcon(EIcon icon, const int (&box)[4], CSwfRgba colour) {
  const int left = box[0] * kTwips, top = box[1] * kTwips;
  const int size = (box[2] - box[0]) * kTwips;
  // Icons are drawn on a grid of eight units a side: a button 40 pixels wide is 800 twips, so a
  // unit is 100 twips. The LineTo offsets of each outline add up to zero, which brings it back to
  // its starting point.
  const int unit = size / 8;
  std::unique_ptr<CSwfPathObject> path;
  switch (icon) {
  case kRewind: // two triangles pointing left
    path = std::make_unique<CSwfPathObject>(left + 4 * unit, top + 2 * unit);
    path->LineTo(0, 4 * unit);
    path->LineTo(-3 * unit, -2 * unit);
    path->LineTo(3 * unit, -2 * unit);
    path->MoveTo(left + 7 * unit, top + 2 * unit);
    path->LineTo(0, 4 * unit);
    path->LineTo(-3 * unit, -2 * unit);
    path->LineTo(3 * unit, -2 * unit);
    break;
  case kPlay: // one triangle pointing right
    path = std::make_unique<CSwfPathObject>(left + 2 * unit, top + unit);
    path->LineTo(5 * unit, 3 * unit);
    path->LineTo(-5 * unit, 3 * unit);
    path->LineTo(0, -6 * unit);
    break;
  case kStop: // a square
    path = std::make_unique<CSwfPathObject>(left + 2 * unit, top + 2 * unit);
    path->LineTo(4 * unit, 0);
    path->LineTo(0, 4 * unit);
    path->LineTo(-4 * unit, 0);
    path->LineTo(0, -4 * unit);
    break;
  }
  // The path is set only in the cases above, so a new EIcon value needs its own case or this would
  // dereference null.
  path->SetFillColor(colour);
  path->m_nLineWidth = 0;
  return path;
}

std::unique_ptr<CSwfRectObject> MakeBox(const int (&box)[4]) {
  return std::make_unique<CSwfRectObject>(box[0] * kTwips, box[1] * kTwips, box[2] * kTwips, box[3] * kTwips);
}
} // namespace

bool CSwfMediaDemo::Save(const char* path, const std::string& soundFile, std::string& error) {
  std::ifstream in(soundFile, std::ios::binary);
  const std::vector<std::uint8_t> mp3((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The iterators read the stream's buffer directly and leave the stream's state alone, so this
  // catches a file that could not be opened; one that yields no bytes is caught by the next test.
  if (!in.good() && !in.eof()) {
    error = "cannot read the sound " + soundFile;
    return false;
  }
  if (mp3.empty()) {
    error = "cannot read the sound " + soundFile;
    return false;
  }
  const std::vector<std::uint8_t> jpeg = CDemoPicture::EncodeJpeg();
  if (jpeg.empty()) {
    error = "cannot encode the picture";
    return false;
  }

  CSwfMovie movie;
  movie.m_nWidth = kWidthPixels * kTwips;
  movie.m_nHeight = kHeightPixels * kTwips;
  movie.m_nFrameRate = kFrameRate;

  CSwfImageObject picture(kPicture[0] * kTwips, kPicture[1] * kTwips, kPicture[2] * kTwips,
                          kPicture[3] * kTwips, CDemoPicture::kWidth, CDemoPicture::kHeight, jpeg.data(),
                          jpeg.size());
  picture.m_nLineWidth = 2 * kTwips;
  picture.SetLineColor({90, 90, 90, 255});
  picture.m_nDepth = 1;

  CSwfTextObject title(kTitle[0] * kTwips, kTitle[1] * kTwips, kTitle[2] * kTwips, kTitle[3] * kTwips,
                       "Georgia", "Slidewright", 22, true, false, 0);
  title.SetGradient({230, 120, 20, 255}, {120, 30, 160, 255});
  title.SetLineColor({60, 20, 60, 255});
  title.m_nLineWidth = kTwips / 2;
  title.m_nDepth = 2;

  CSwfTextObject subtitle(kSubtitle[0] * kTwips, kSubtitle[1] * kTwips, kSubtitle[2] * kTwips,
                          kSubtitle[3] * kTwips, "Comic Sans MS", "Photos, texts & sounds", 13, false, true,
                          0);
  subtitle.SetFillColor({30, 60, 140, 255});
  subtitle.m_nLineWidth = 0;
  subtitle.m_nDepth = 3;

  // Started once at the beginning and looped; rewinding does not start a second copy.
  CSwfSoundObject sound(mp3.data(), mp3.size(), true, 1, 0, 0);
  sound.m_nDepth = 4;

  CSwfGotoFrameAction rewind(0);
  CSwfPlayAction play;
  CSwfStopAction stop;
  CSwfStopSoundsAction silence;
  // The buttons get plain pointers to their faces, so the faces are owned here until Save returns.
  // Being declared before the buttons, they are also destroyed after them.
  std::vector<std::unique_ptr<CSwfShapeObject>> faces;
  std::vector<std::unique_ptr<CSwfButtonObject>> buttons;
  for (int i = 0; i < 3; ++i) {
    const auto icon = static_cast<EIcon>(i);
    auto up = MakeIcon(icon, kButtons[i], {70, 70, 80, 255});
    auto over = MakeIcon(icon, kButtons[i], {235, 130, 20, 255});
    auto down = MakeIcon(icon, kButtons[i], {200, 40, 30, 255});
    auto hit = MakeBox(kButtons[i]);
    auto button = std::make_unique<CSwfButtonObject>(kButtons[i][0] * kTwips, kButtons[i][1] * kTwips,
                                                     kButtons[i][2] * kTwips, kButtons[i][3] * kTwips,
                                                     up.get(), over.get(), down.get(), hit.get());
    const int release = CSwfButtonObject::kOverDownToOverUp;
    // The movie may be standing on a Stop, so rewind needs the play action after the jump to get
    // going again. Stopping the timeline does not silence the sound, hence the second action for
    // stop.
    if (icon == kRewind) {
      button->AddAction(&rewind, release);
      button->AddAction(&play, release);
    } else if (icon == kPlay) {
      button->AddAction(&play, release);
    } else {
      button->AddAction(&stop, release);
      button->AddAction(&silence, release);
    }
    button->m_nDepth = 10 + i;
    faces.push_back(std::move(up));
    faces.push_back(std::move(over));
    faces.push_back(std::move(down));
    faces.push_back(std::move(hit));
    buttons.push_back(std::move(button));
  }

  CSwfShapeObject* animated[] = {&picture, &title, &subtitle};
  for (int frame = 0; frame < kFrames; ++frame) {
    CSwfFrame* current = movie.GetFrame(frame);
    if (frame == 0) {
      current->SetBackgroundColor(kBackground);
      current->Place(&sound);
      for (auto& button : buttons)
        current->Place(button.get()); // the panel stays for the whole movie
    }
    // Frame 6 gives 0.5; from frame 12 on the objects rest in their final pose.
    const double t = frame < kFrameRate ? static_cast<double>(frame) / kFrameRate : 1.0; // first second
    for (CSwfShapeObject* object : animated) {
      if (frame > 0)
        current->Remove(object);
    }
    picture.m_nAlpha = static_cast<int>(t * 100);
    // Scale is 16.16 fixed point, 0x10000 being 1.0: at frame 6 it is 0.75, or 49152.
    title.m_nScaleX = title.m_nScaleY = static_cast<int>((0.5 + 0.5 * t) * 0x10000);
    // The cast comes before the twips, so the text moves by whole pixels: at frame 3 it is 150
    // pixels, or 3000 twips, to the right of its place.
    subtitle.m_nX = static_cast<int>((1.0 - t) * 200) * kTwips;
    subtitle.m_nAlpha = static_cast<int>(t * 100);
    for (CSwfShapeObject* object : animated)
      current->Place(object);
  }
  movie.GetFrame(kFrames - 1)->AddActions(&stop);
  std::vector<std::uint8_t> bytes;
  if (!movie.Save(bytes) || !WriteFileBytes(path, bytes)) {
    error = "cannot write the movie to " + std::string(path);
    return false;
  }
  return true;
}
