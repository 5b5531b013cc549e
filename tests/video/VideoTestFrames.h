#pragma once

#include <QColor>
#include <QImage>
#include <cstdint>
#include <random>

// A picture for a test video: one colour that changes with index, so each picture differs.
inline QImage TestPicture(int width, int height, int index) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor::fromHsv((index * 7) % 360, 200, 220));
  return image;
}

// A picture of noise that no encoder makes small.
inline QImage NoisePicture(int width, int height, unsigned seed) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    for (int x = 0; x < width; ++x)
      line[x] = 0xFF000000u | (random() & 0xFFFFFFu);
  }
  return image;
}
