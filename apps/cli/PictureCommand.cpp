/*
 * Reports the properties of a picture, or rewrites it as a JPEG, optionally at another size. The
 * first argument picks the subcommand, which checks its own arguments and returns the exit code.
 * Both load through one helper that prints the reason for a failure, so their callers just pass
 * its result on.
 */
#include "CliCommand.h"
#include "OutputFiles.h"
#include "platform/CxImage.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>
#include <string>

namespace {
constexpr const char* kName = "slidewright-cli picture";
constexpr int kDefaultQuality = 80;
// The greatest side a JPEG header can hold, as it stores each in 16 bits.
constexpr int kMaxSide = 65535;

bool ParseInt(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be used: "80%" stops at the percent sign and is refused. A number too
  // large for an int is refused through ec.
  return ec == std::errc() && ptr == end && !text.empty();
}

// "640x480": both sides positive.
bool ParseSize(std::string_view text, int& width, int& height) {
  // Splits at the first lower-case x: "640x480" gives 640 and 480. In "1x2x3" the second half is
  // "2x3", which ParseInt refuses.
  const std::size_t x = text.find('x');
  return x != std::string_view::npos && ParseInt(text.substr(0, x), width) &&
         ParseInt(text.substr(x + 1), height) && width > 0 && height > 0 && width <= kMaxSide &&
         height <= kMaxSide;
}

// The reason a picture could not be read, for the message.
const char* LoadErrorText(const CxImage& image) {
  switch (image.GetLoadError()) {
  case CxImage::kLoadCannotOpen:
    return "cannot open the file";
  case CxImage::kLoadTooLarge:
    return "the picture is too large";
  case CxImage::kLoadDamaged:
    return "the picture is damaged or cut short";
  case CxImage::kLoadUnsupported:
    return "this kind of picture is not supported";
  default:
    return "not a picture";
  }
}

// A fit of 0 by 0 is passed when no size is wanted. The result is an exit code, so kCliOk, which
// is 0, means success.
int Load(CxImage& image, const std::string& path, int fitWidth, int fitHeight) {
  errno = 0;
  if (image.LoadFile(path, fitWidth, fitHeight))
    return kCliOk;
  const int code = errno;
  std::cerr << kName << ": " << path << ": " << LoadErrorText(image);
  // The system's reason is added only when opening failed; for a damaged or unsupported picture
  // errno would say nothing useful.
  if (image.GetLoadError() == CxImage::kLoadCannotOpen && code != 0)
    std::cerr << " (" << FileErrorText(code) << ")";
  std::cerr << "\n";
  return kCliFailed;
}

int RunInfo(std::span<const std::string_view> args) {
  // A lone "-" is taken as a file name, not as an option.
  if (args.size() != 1 || (args[0].starts_with("-") && args[0] != "-")) {
    std::cerr << kName
              << " info: " << (args.empty() ? "missing picture file" : "expects exactly one picture file")
              << " (see --help)\n";
    return kCliUsage;
  }
  CxImage image;
  // Only the size is wanted: a JPEG may be decoded at its smallest scale.
  if (const int result = Load(image, std::string(args[0]), 1, 1); result != kCliOk)
    return result;
  // The source size is printed because the picture in memory may have been decoded smaller than
  // the file's.
  std::cout << "width " << image.GetSourceWidth() << "\nheight " << image.GetSourceHeight() << "\nbits "
            << image.GetBpp() << "\nformat " << image.GetType() << " ("
            << CxImage::GetFormatName(image.GetType()) << ")\n";
  return kCliOk;
}

int RunConvert(std::span<const std::string_view> args) {
  std::string files[2];
  int fileCount = 0;
  // Width 0 means that no --size was given and the picture keeps its size; ParseSize accepts only
  // positive sides, so the two cannot be confused.
  int width = 0, height = 0, quality = kDefaultQuality;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--size" || arg == "--quality") {
      if (i + 1 >= args.size()) {
        std::cerr << kName << " convert: " << arg << " needs a value\n";
        return kCliUsage;
      }
      const std::string_view value = args[++i];
      if (arg == "--size" && !ParseSize(value, width, height)) {
        std::cerr << kName << " convert: bad size '" << value << "' (expected WIDTHxHEIGHT, e.g. 460x345)\n";
        return kCliUsage;
      }
      // Any whole number passes here; the range is applied later, just before saving.
      if (arg == "--quality" && !ParseInt(value, quality)) {
        std::cerr << kName << " convert: bad quality '" << value << "' (expected a number 0..100)\n";
        return kCliUsage;
      }
      continue;
    }
    if (arg.starts_with("-") && arg != "-") {
      std::cerr << kName << " convert: unknown option " << arg << "\n";
      return kCliUsage;
    }
    // Checked before storing, since files has room for just two names.
    if (fileCount == 2) {
      std::cerr << kName << " convert: too many files (expects IN and OUT)\n";
      return kCliUsage;
    }
    files[fileCount++] = arg;
  }
  if (fileCount < 2) {
    std::cerr << kName << " convert: missing " << (fileCount == 0 ? "input and output files" : "output file")
              << " (see --help)\n";
    return kCliUsage;
  }

  // Must come before saving, which would otherwise overwrite the source when both names lead to
  // one file.
  if (OutputReplacesInput(std::string(kName) + " convert", {files[1]}, {files[0]}))
    return kCliFailed;
  CxImage image;
  // The wanted size goes along as the fit for decoding; Resample then brings the picture to
  // exactly that size.
  if (const int result = Load(image, files[0], width, height); result != kCliOk)
    return result;
  if (width > 0 && !image.Resample(width, height)) {
    std::cerr << kName << " convert: cannot resize to " << width << "x" << height << "\n";
    return kCliFailed;
  }
  // Values outside the range are pulled to its ends: 150 becomes 100 and -5 becomes 0.
  image.SetJpegQuality(std::clamp(quality, 0, 100));
  errno = 0;
  // The output is a JPEG whatever the extension of its name.
  if (!image.SaveFile(files[1], CxImage::kFormatJpeg)) {
    // Copied before the message is printed, as stream output may change errno.
    const int code = errno;
    std::cerr << kName << " convert: cannot write " << files[1];
    if (code != 0)
      std::cerr << ": " << std::strerror(code);
    std::cerr << "\n";
    return kCliFailed;
  }
  return kCliOk;
}
} // namespace

int RunPicture(std::span<const std::string_view> args) {
  if (args.empty()) {
    std::cerr << kName << ": missing subcommand: info or convert (see --help)\n";
    return kCliUsage;
  }
  // subspan(1) drops the subcommand's name, so each function sees only its own arguments, possibly
  // none.
  if (args[0] == "info")
    return RunInfo(args.subspan(1));
  if (args[0] == "convert")
    return RunConvert(args.subspan(1));
  std::cerr << kName << ": unknown subcommand '" << args[0] << "' (expected info or convert)\n";
  return kCliUsage;
}
