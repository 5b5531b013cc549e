// What the player draws from our movies: positions, rotation, scale, fades, gradients and
// paths must come out where and how the writer meant them.
#include "Process.h"
#include "RenderProbe.h"
#include "SwfOracle.h"
#include "TempDir.h"
#include "swf/SwfActions.h"
#include "swf/SwfMovie.h"
#include "swf/SwfPathObject.h"
#include "swf/SwfRectObject.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
constexpr int kTwips = 20;

// A request that reads the colours of the probes.
CRenderRequest ProbeRequest(int width, int height, int atMs, const std::vector<Probe>& probes,
                            const std::string& png) {
  CRenderRequest request;
  request.m_nWidth = width;
  request.m_nHeight = height;
  request.m_nAtMs = atMs;
  for (const Probe& p : probes)
    request.m_points.emplace_back(p.x, p.y);
  request.m_strPng = png;
  return request;
}

// A rectangle in pixels, without an outline.
CSwfRectObject Box(int left, int top, int right, int bottom, CSwfRgba fill) {
  CSwfRectObject box(left * kTwips, top * kTwips, right * kTwips, bottom * kTwips);
  box.SetFillColor(fill);
  box.m_nLineWidth = 0;
  return box;
}
} // namespace

TEST(PlayerRendering, TransformsFadesGradientsAndPaths) {
  CSwfMovie movie;
  movie.m_nWidth = 400 * kTwips;
  movie.m_nHeight = 200 * kTwips;

  // Plain: a red box at (10,10)-(60,60).
  CSwfRectObject plain = Box(10, 10, 60, 60, {255, 0, 0, 255});
  // Moved: the same size of box defined at the origin, moved to (80,10).
  CSwfRectObject moved = Box(0, 0, 50, 50, {0, 128, 0, 255});
  moved.m_nX = 80 * kTwips;
  moved.m_nY = 10 * kTwips;
  // Turned: a wide box (150,30)-(210,40), a quarter turn about its centre (180,35): tall.
  CSwfRectObject turned = Box(150, 30, 210, 40, {0, 0, 255, 255});
  turned.m_nRotation = 90 << 16;
  // Scaled: a box (250,20)-(270,40) at twice its size about its centre: (240,10)-(280,50).
  CSwfRectObject scaled = Box(250, 20, 270, 40, {255, 0, 255, 255});
  scaled.m_nScaleX = scaled.m_nScaleY = 0x20000;
  // Faded: black at 50 % over the white background.
  CSwfRectObject faded = Box(300, 10, 350, 60, {0, 0, 0, 255});
  faded.m_nAlpha = 50;
  // Gradient: red in the left quarter of (10,100)-(210,150), blue in the right quarter.
  CSwfRectObject band(10 * kTwips, 100 * kTwips, 210 * kTwips, 150 * kTwips);
  band.SetGradient({255, 0, 0, 255}, {0, 0, 255, 255});
  band.m_nLineWidth = 0;
  // An arrow path pointing right from (250,120), turned a quarter clockwise on screen about
  // the centre of its bounds, so it points down.
  CSwfPathObject arrow(250 * kTwips, 110 * kTwips);
  arrow.LineTo(60 * kTwips, 15 * kTwips);
  arrow.LineTo(-60 * kTwips, 15 * kTwips);
  arrow.LineTo(0, -30 * kTwips);
  arrow.SetFillColor({255, 128, 0, 255});
  arrow.m_nLineWidth = 0;
  arrow.m_nRotation = 90 << 16;

  CSwfFrame* frame = movie.GetFrame(0);
  frame->SetBackgroundColor(0x00FFFFFF);
  CSwfShapeObject* objects[] = {&plain, &moved, &turned, &scaled, &faded, &band, &arrow};
  int depth = 1;
  for (CSwfShapeObject* object : objects) {
    object->m_nDepth = depth++;
    frame->Place(object);
  }
  CSwfStopAction stop;
  frame->AddActions(&stop);

  CTempDir dir;
  const std::string path = dir.Path("shapes.swf");
  ASSERT_TRUE(movie.Save(path.c_str()));
  ASSERT_TRUE(ParseMovieIndependently(path).is_object());

  const std::vector<Probe> probes = {
      {"plain box", 35, 35, 255, 0, 0, 2},
      {"left of the plain box", 5, 35, 255, 255, 255, 2},
      {"moved box", 105, 35, 0, 128, 0, 2},
      {"where the moved box was defined", 5, 5, 255, 255, 255, 2},
      {"turned box, above its old extent", 180, 15, 0, 0, 255, 2},
      {"turned box, below its old extent", 180, 58, 0, 0, 255, 2},
      {"turned box no longer reaches its old ends", 155, 35, 255, 255, 255, 2},
      {"scaled box, beyond its old corner", 243, 13, 255, 0, 255, 2},
      {"outside the scaled box", 236, 13, 255, 255, 255, 2},
      {"black at 50 % over white", 325, 35, 128, 128, 128, 4},
      {"gradient, left quarter", 30, 125, 255, 0, 0, 3},
      {"gradient, right quarter", 190, 125, 0, 0, 255, 3},
      {"gradient, middle", 110, 125, 128, 0, 128, 12},
      {"arrow turned to point down", 280, 150, 255, 128, 0, 2},
      {"no arrow where it pointed before", 305, 125, 255, 255, 255, 2},
  };
  const CRenderResult render =
      RenderMovie(path, ProbeRequest(400, 200, MovieTimeOfFrame(0, 12), probes, dir.Path("shapes.png")));
  ExpectColours(render, probes);
}

TEST(PlayerRendering, DemoMoviePlaysToItsLastFrame) {
  CTempDir dir;
  const std::string path = dir.Path("demo.swf");
  const CProcessResult run = RunProcess({SLIDEWRIGHT_CLI, "swf-demo", path});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;

  // Four seconds at 12 frames a second, then it stops on the last frame.
  const std::vector<Probe> probes = {
      {"background", 300, 100, 208, 224, 240, 2},
      {"red box at the end of its slide", 420, 35, 220, 30, 30, 2},
      {"red box has left its start", 40, 35, 208, 224, 240, 2},
      {"green box after a full turn", 240, 180, 30, 160, 60, 2},
      {"blue box back at its size", 80, 280, 40, 70, 200, 2},
      {"diamonds removed", 387, 100, 208, 224, 240, 2},
  };
  const CRenderResult render =
      RenderMovie(path, ProbeRequest(480, 360, MovieTimeOfFrame(47, 12), probes, dir.Path("demo.png")));
  ExpectColours(render, probes);
  ASSERT_TRUE(render.m_bOk);
  EXPECT_EQ(render.m_metadata.value("numFrames", 0), 48);
  EXPECT_EQ(render.m_metadata.value("frameRate", 0), 12);
  EXPECT_EQ(render.m_metadata.value("width", 0), 480);
}

namespace {
// The media demonstration of slidewright-cli: 480 x 360 at 12 frames a second, 36 frames.
// The picture (240 x 160) stands at (20,20)-(260,180) and fades in over the first second;
// the title is in (275,40)-(475,100), the subtitle in (275,110)-(475,140); the rewind, play
// and stop buttons are 40-pixel squares from (170,290), (220,290) and (270,290).
constexpr int kMediaRate = 12;
const Probe kSky = {"sky of the picture", 60, 40, 60, 130, 230, 14};
const Probe kSun = {"sun of the picture", 200, 65, 255, 210, 40, 14};
const Probe kMeadow = {"meadow of the picture", 80, 150, 50, 135, 40, 14};
const Probe kPlayIcon = {"play icon", 236, 310, 70, 70, 80, 4};
const Probe kStopIcon = {"stop icon", 290, 310, 70, 70, 80, 4};
const Probe kRewindIcon = {"rewind icon", 188, 310, 70, 70, 80, 4};
const Probe kPanelGap = {"between the buttons", 215, 310, 236, 244, 248, 3};

std::string WriteMediaDemo(const CTempDir& dir) {
  const std::string path = dir.Path("media.swf");
  const CProcessResult run = RunProcess({SLIDEWRIGHT_CLI, "swf-demo", "--media", path});
  EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
  return path;
}
} // namespace

TEST(PlayerRendering, MediaMovieShowsPictureTextsAndButtons) {
  CTempDir dir;
  const std::string path = WriteMediaDemo(dir);
  const std::vector<Probe> probes = {kSky, kSun, kMeadow, kPlayIcon, kStopIcon, kRewindIcon, kPanelGap};
  CRenderRequest request =
      ProbeRequest(480, 360, MovieTimeOfFrame(35, kMediaRate), probes, dir.Path("media.png"));
  request.m_inks = {
      {275, 40, 200, 60},  // the title's box
      {275, 110, 200, 30}, // the subtitle's box
      {275, 150, 200, 120} // below both, where no text reaches
  };
  const CRenderResult render = RenderMovie(path, request);
  ExpectColours(render, probes);
  ASSERT_EQ(render.m_inked.size(), 3u);
  EXPECT_GT(render.m_inked[0], 1500) << "glyph ink in the title";
  EXPECT_GT(render.m_inked[1], 400) << "glyph ink in the subtitle";
  EXPECT_EQ(render.m_inked[2], 0) << "no ink far outside the texts";
  EXPECT_EQ(render.m_metadata.value("numFrames", 0), 36);
}

TEST(PlayerRendering, MediaMovieButtonsStopAndRewind) {
  CTempDir dir;
  const std::string path = WriteMediaDemo(dir);

  // Stop a third of the way into the picture's fade: it stays faded, and the pointer resting
  // on the button shows the button's "over" face.
  const Probe fadedSky = {"sky, stopped a third faded in", 60, 40, 175, 206, 242, 20};
  const Probe stopOver = {"stop icon under the pointer", 290, 310, 235, 130, 20, 4};
  CRenderRequest stopped =
      ProbeRequest(480, 360, MovieTimeOfFrame(30, kMediaRate), {fadedSky, stopOver}, dir.Path("stopped.png"));
  stopped.m_clicks = {{290, 310, MovieTimeOfFrame(4, kMediaRate)}};
  ExpectColours(RenderMovie(path, stopped), {fadedSky, stopOver});

  // Rewind once the picture is fully in: the movie starts again from the first frame, where
  // the picture is not shown yet, and plays on.
  const Probe background = {"sky gone after rewinding", 60, 40, 236, 244, 248, 3};
  const Probe rewindOver = {"rewind icon under the pointer", 188, 310, 235, 130, 20, 4};
  CRenderRequest rewound = ProbeRequest(480, 360, MovieTimeOfFrame(20, kMediaRate) + 40,
                                        {background, rewindOver}, dir.Path("rewound.png"));
  rewound.m_clicks = {{188, 310, MovieTimeOfFrame(20, kMediaRate)}};
  ExpectColours(RenderMovie(path, rewound), {background, rewindOver});
}
