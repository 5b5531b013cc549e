// Writes the seed inputs of mp3_fuzz into the folder given as the first argument: short runs
// of frames of each MPEG version, with and without ID3 tags, and a few broken files. With a
// second argument, also writes there a quarter of a second of a 440 Hz tone as an 8 kHz mono
// WAV file, for the encoder to turn into real seed files.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<std::uint8_t>;

void AddFrames(Bytes& out, std::initializer_list<std::uint8_t> header, std::size_t length, int count) {
  for (int i = 0; i < count; ++i) {
    out.insert(out.end(), header);
    out.resize(out.size() + length - header.size(), 0x55);
  }
}

Bytes Id3v2(bool footer) {
  Bytes tag = {'I', 'D', '3',  3,   0,   static_cast<std::uint8_t>(footer ? 0x10 : 0),
               0,   0,   0,    12,  'T', 'I',
               'T', '2', 0,    0,   0,   2,
               0,   0,   0xFF, 0xFE};
  if (footer)
    tag.insert(tag.end(), {'3', 'D', 'I', 3, 0, 0x10, 0, 0, 0, 12});
  return tag;
}

Bytes Id3v1() {
  Bytes tag = {'T', 'A', 'G', 'T', 'i', 't', 'l', 'e'};
  tag.resize(127, 0);
  tag.push_back(0xFF);
  return tag;
}
bool WriteTone(const char* path) {
  constexpr std::uint32_t kRate = 8000;
  constexpr std::uint32_t kSamples = kRate / 4;
  Bytes wav;
  auto u32 = [&](std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
      wav.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  auto text = [&](const char* four) { wav.insert(wav.end(), four, four + 4); };
  text("RIFF");
  u32(36 + kSamples * 2);
  text("WAVE");
  text("fmt ");
  u32(16);
  u32(0x00010001); // PCM, one channel
  u32(kRate);
  u32(kRate * 2);
  u32(0x00100002); // two bytes a frame, 16 bits a sample
  text("data");
  u32(kSamples * 2);
  for (std::uint32_t i = 0; i < kSamples; ++i) {
    const auto sample =
        static_cast<std::int16_t>(std::lround(8000 * std::sin(2 * 3.14159265358979 * 440 * i / kRate)));
    wav.push_back(static_cast<std::uint8_t>(sample & 0xFF));
    wav.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xFF));
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  return static_cast<bool>(out);
}
} // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: mp3_seeds FOLDER [TONE.wav]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  std::vector<std::pair<std::string, Bytes>> seeds;

  Bytes mpeg1;
  AddFrames(mpeg1, {0xFF, 0xFB, 0x10, 0x00}, 104, 3); // 44.1 kHz, 32 kbit/s
  seeds.emplace_back("mpeg1-44k", mpeg1);
  Bytes mpeg2 = Id3v2(false);
  AddFrames(mpeg2, {0xFF, 0xF3, 0x14, 0xC0}, 24, 4); // 24 kHz mono, 8 kbit/s
  seeds.emplace_back("mpeg2-24k-id3v2", mpeg2);
  Bytes mpeg25 = Id3v2(true);
  AddFrames(mpeg25, {0xFF, 0xE3, 0x18, 0x40}, 72, 2); // 8 kHz, 8 kbit/s
  const Bytes trailer = Id3v1();
  mpeg25.insert(mpeg25.end(), trailer.begin(), trailer.end());
  seeds.emplace_back("mpeg25-8k-both-tags", mpeg25);
  Bytes refused;
  AddFrames(refused, {0xFF, 0xFB, 0x14, 0x00}, 96, 2); // 48 kHz
  seeds.emplace_back("mpeg1-48k", refused);
  Bytes cut;
  AddFrames(cut, {0xFF, 0xF3, 0x12, 0x00}, 27, 2); // padded frames, the last one cut short
  cut.resize(cut.size() - 10);
  cut.insert(cut.end(), {0xFF, 0xF3});
  seeds.emplace_back("cut", cut);
  seeds.emplace_back("free-format", Bytes{0xFF, 0xFB, 0x00, 0x00, 0xFF, 0xFB, 0x00, 0x00});

  for (const auto& [name, bytes] : seeds) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
      return 1;
  }
  return argc == 3 && !WriteTone(argv[2]) ? 1 : 0;
}
