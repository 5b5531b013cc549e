#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Sounds for the movie go through the LAME command-line encoder, a program of its own. Each
// call hands the source to the encoder in a file kept in memory, has it write into a second one
// and reads that back; neither has a name in the temporary folder, so nothing is left there
// even when the process is killed. The encoder is looked up
// beside our own executable, then on PATH, and run with an argument vector, never through a
// shell. Why a call failed is told once through the writer's diagnostic hook (an Error).

// What the encoder is given.
enum class EMp3Source {
  Wav,       // a WAV file, mono or stereo
  Mp3,       // an MP3 file to encode again at the sound's bit rate
  LegacyWav, // WAV data of older project files: always mono
};

// "--resample 22.05 " for a source of at least 22050 Hz, "--resample 11.025 " otherwise (also
// when the rate is unknown, 0).
std::string ResampleOption(int sampleRate);

// The encoder's arguments after its own name: [--mp3input] -m s|m -h -b RATE -s KHZ
// --resample KHZ IN OUT. KHZ of the source is the rate in kHz with three decimals (0.000 when
// unknown). A path that starts with '-' is given as "./path" so the encoder does not take it
// for an option.
std::vector<std::string> BuildEncoderArguments(EMp3Source source, int bitRate, bool stereo, int sampleRate,
                                               const std::string& inputPath, const std::string& outputPath);

// The encoder program: "lame" in the folder of the running executable, else the first
// executable "lame" in a folder of PATH; "" when there is none.
std::string FindMp3Encoder();

// Writes bytes to a new temporary file ("emh" prefix in $TMPDIR, else /tmp) and gives its
// path. False when the bytes are empty or the file cannot be written (reported).
bool WriteTempInput(std::span<const std::uint8_t> bytes, std::string& path);

// Encodes WAV bytes at bitRate kbit/s. False when there is nothing to encode, the encoder
// cannot be run or its output cannot be read. An encoder that writes nothing gives true with
// empty bytes (and the failure is reported).
bool EncodeWav(std::span<const std::uint8_t> source, std::vector<std::uint8_t>& mp3, int bitRate,
               bool stereo);
// As EncodeWav, for MP3 bytes; the source rate is that of the first frame.
bool ReencodeMp3(std::span<const std::uint8_t> source, std::vector<std::uint8_t>& mp3, int bitRate,
                 bool stereo);
// As EncodeWav in mono, for the WAV data kept by older project files; bitRate is the
// "BitRate" setting (-1 when it is missing).
bool ConvertLegacyWav(std::span<const std::uint8_t> wav, std::vector<std::uint8_t>& mp3, int bitRate);

// Lets the sound library reach these encoders (CAudioLibrary::EncodeForMovie). The apps call
// it once at start.
void InstallMp3Encoder();
