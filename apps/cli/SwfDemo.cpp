#include "SwfDemo.h"

#include "model/FileBytes.h"
#include "swf/SwfActions.h"
#include "swf/SwfPathObject.h"
#include "swf/SwfRectObject.h"

#include <array>
#include <cmath>

namespace {
constexpr int kTwips = 20;

// Where an object stands in one frame.
struct Pose {
  bool m_bVisible = true;
  int m_nX = 0;
  int m_nY = 0;
  double m_dRotation = 0; // degrees
  double m_dScale = 1.0;
  int m_nAlpha = -1;
};

int Fixed(double value) {
  return static_cast<int>(std::lround(value * 65536.0));
}
} // namespace

bool CSwfDemo::Save(const char* path) {
  CSwfMovie movie;
  Build(movie);
  std::vector<std::uint8_t> bytes;
  return movie.Save(bytes) && WriteFileBytes(path, bytes);
}

void CSwfDemo::Build(CSwfMovie& movie) {
  movie.m_nWidth = kWidthPixels * kTwips;
  movie.m_nHeight = kHeightPixels * kTwips;
  movie.m_nFrameRate = kFrameRate;
  m_objects.clear();

  // A red box sliding across the top.
  auto slider = std::make_unique<CSwfRectObject>(0, 0, 80 * kTwips, 50 * kTwips);
  slider->SetFillColor({220, 30, 30, 255});
  // A green box turning in the middle.
  auto spinner = std::make_unique<CSwfRectObject>(200 * kTwips, 140 * kTwips, 280 * kTwips, 220 * kTwips);
  spinner->SetFillColor({30, 160, 60, 255});
  spinner->m_nLineWidth = 3 * kTwips;
  // A blue box growing and shrinking at the lower left, without an outline.
  auto pulser = std::make_unique<CSwfRectObject>(40 * kTwips, 240 * kTwips, 120 * kTwips, 320 * kTwips);
  pulser->SetFillColor({40, 70, 200, 255});
  pulser->m_nLineWidth = 0;
  // A gradient band fading in at the lower right.
  auto fader = std::make_unique<CSwfRectObject>(300 * kTwips, 250 * kTwips, 460 * kTwips, 330 * kTwips);
  fader->SetGradient({255, 200, 0, 255}, {160, 0, 160, 255});
  // A yellow triangle path moving down the left edge and turning.
  auto triangle = std::make_unique<CSwfPathObject>(20 * kTwips, 120 * kTwips);
  triangle->LineTo(60 * kTwips, 0);
  triangle->LineTo(-30 * kTwips, -50 * kTwips);
  triangle->LineTo(-30 * kTwips, 50 * kTwips);
  triangle->SetFillColor({250, 220, 40, 255});
  // Two small diamonds in one path (a move between them), shown only in the middle second.
  auto diamonds = std::make_unique<CSwfPathObject>(380 * kTwips, 100 * kTwips);
  for (int i = 0; i < 2; ++i) {
    if (i == 1)
      diamonds->MoveTo(420 * kTwips, 100 * kTwips);
    diamonds->LineTo(15 * kTwips, -20 * kTwips);
    diamonds->LineTo(15 * kTwips, 20 * kTwips);
    diamonds->LineTo(-15 * kTwips, 20 * kTwips);
    diamonds->LineTo(-15 * kTwips, -20 * kTwips);
  }
  diamonds->SetFillColor({255, 255, 255, 255});
  diamonds->SetLineColor({200, 0, 80, 255});

  m_objects.push_back(std::move(slider));
  m_objects.push_back(std::move(spinner));
  m_objects.push_back(std::move(pulser));
  m_objects.push_back(std::move(fader));
  m_objects.push_back(std::move(triangle));
  m_objects.push_back(std::move(diamonds));
  for (std::size_t i = 0; i < m_objects.size(); ++i)
    m_objects[i]->m_nDepth = static_cast<int>(i) + 1;

  auto poseOf = [](std::size_t object, int frame) {
    const double t = static_cast<double>(frame) / (kFrames - 1); // 0 .. 1
    Pose pose;
    switch (object) {
    case 0:
      pose.m_nX = static_cast<int>(std::lround(t * 380)) * kTwips;
      pose.m_nY = 10 * kTwips;
      break;
    case 1:
      pose.m_dRotation = t * 360.0;
      break;
    case 2:
      pose.m_dScale = 1.0 + 0.5 * std::sin(t * 2 * M_PI);
      break;
    case 3:
      pose.m_nAlpha = static_cast<int>(std::lround(t * 100));
      break;
    case 4:
      pose.m_nY = static_cast<int>(std::lround(t * 160)) * kTwips;
      pose.m_dRotation = -t * 180.0;
      break;
    default:
      pose.m_bVisible = frame >= kFrameRate && frame < 3 * kFrameRate;
      pose.m_dScale = 1.5;
      break;
    }
    return pose;
  };

  std::array<bool, 6> shown{};
  for (int frame = 0; frame < kFrames; ++frame) {
    CSwfFrame* current = movie.GetFrame(frame);
    if (frame == 0)
      current->SetBackgroundColor(kBackground);
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
      CSwfShapeObject& object = *m_objects[i];
      // Every placement is fresh, so what was shown in the last frame goes first.
      if (shown[i])
        current->Remove(&object);
      const Pose pose = poseOf(i, frame);
      shown[i] = pose.m_bVisible;
      if (!pose.m_bVisible)
        continue;
      object.m_nX = pose.m_nX;
      object.m_nY = pose.m_nY;
      object.m_nRotation = Fixed(pose.m_dRotation);
      object.m_nScaleX = object.m_nScaleY = Fixed(pose.m_dScale);
      object.m_nAlpha = pose.m_nAlpha;
      current->Place(&object);
    }
  }
  CSwfStopAction stop;
  movie.GetFrame(kFrames - 1)->AddActions(&stop);
}
