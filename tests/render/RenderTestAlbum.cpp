/*
 * Builds small albums straight in the model, and measures how far two pictures differ. A test sets
 * up the canvas, adds pictures or texts, puts the ids it gets into objects and hands those over
 * page by page; TimelineOf comes last, since it builds from the album as it stands.
 */
#include "RenderTestAlbum.h"

#include "generate/MovieTimeline.h"
#include "model/SDAData.h"
#include "platform/RegistrySettings.h"

#include <cstdlib>
#include <memory>

void SetUpAlbum(CSDAData& data, int width, int height, int frameRate, std::uint32_t background) {
  data.m_nCanvasWidth = width;
  data.m_nCanvasHeight = height;
  data.m_nFrameRate = frameRate;
  // COLORREF keeps red in the low byte, so red and blue change places: 0xD0E0F0 becomes 0xF0E0D0.
  data.m_crBackground =
      static_cast<COLORREF>((background & 0xFF) << 16 | (background & 0xFF00) | background >> 16);
  // The renderer does not draw the control panel, so a movie that had one would differ from its
  // frames.
  data.m_bControlPanel = 0;
}

int AddPicture(CSDAData& data, const std::string& path) {
  const int id = data.m_movie.AllocateId();
  return data.m_movie.GetImages().AddPictureFile(path, id);
}

int AddText(CSDAData& data, const std::string& text, int pointSize, std::uint32_t colour) {
  const int id = data.m_movie.AllocateId();
  auto resource = std::make_unique<CTextObject>();
  resource->SetText(text);
  resource->SetPointSize(pointSize);
  resource->SetColor({static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                      static_cast<std::uint8_t>(colour), 255});
  resource->SetId(id);
  data.m_movie.GetTexts().Add(std::move(resource));
  return id;
}

void AddPageWith(CSDAData& data, double seconds, std::unique_ptr<CSDAObject> object) {
  CSDAFrame* page = data.GetPage(data.AddPage(std::make_unique<CSDAFrame>()));
  page->m_dDuration = seconds;
  page->AddObject(std::move(object));
}

CMovieTimeline TimelineOf(const CSDAData& data) {
  // An empty settings file that is never written: the defaults, whatever the machine has.
  return BuildTimeline(data, -1, -1, CRegistrySettings("/dev/null", false));
}

double MeanDifference(const QImage& a, const QImage& b) {
  // The largest mean there can be, so a size mismatch fails any lower limit.
  if (a.size() != b.size())
    return 255;
  // One 32-bit layout lets both be read as QRgb, whatever formats they came in; alpha is not
  // compared.
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col)
      sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
             std::abs(qBlue(p[col]) - qBlue(q[col]));
  }
  return sum / (3.0 * x.width() * x.height());
}
