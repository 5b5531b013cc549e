/*
 * Turns the installed player and one movie into scripts beside a published page, so that the page
 * gets their bytes by running scripts instead of fetching files. WriteOfflinePlayer takes the
 * folder FindPlayerScripts picks, copies its .js files as they are and sends its .wasm files
 * through Gzip and then DataScript; the movie goes through DataScript alone. The scripts
 * DataScript makes all add to one global object, each under its own key, so they may load in any
 * order.
 */
#include "publish/OfflinePlayer.h"

#include "model/FileBytes.h"
#include "platform/ProgramPath.h"
#include "platform/RegistrySettings.h"
#include "publish/AlbumFolder.h"

#include <filesystem>
#include <span>
#include <system_error>
#include <vector>
#include <zlib.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Three bytes become four digits. The bytes 4D 61 leave one place empty: v is 4D6100, its 6-bit
// groups are 19, 22 and 4, and the result is "TWE=".
std::string Base64(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // The exact length, rounded up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16 |
                            static_cast<std::uint32_t>(bytes[i + 1]) << 8 | bytes[i + 2];
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  // One or two bytes are left over: one gives two digits and "==", two give three digits and "=".
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16 |
                            (two ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += two ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// The bytes in the gzip format (which a browser's DecompressionStream reads).
bool Gzip(const Bytes& in, Bytes& out) {
  z_stream z{};
  // In zlib, 15 is the largest window and the added 16 asks for a gzip header and trailer instead
  // of zlib's own.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  // deflate is called just once, so the output must have room for the worst case beforehand; it is
  // cut to the real length afterwards.
  out.resize(deflateBound(&z, static_cast<uLong>(in.size())) + 32);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return result == Z_STREAM_END;
}

// A script that hands the page the bytes under the key.
std::string DataScript(const std::string& key, std::span<const std::uint8_t> bytes) {
  std::string script = "window.SlidewrightData = window.SlidewrightData || {};\nwindow.SlidewrightData[\"";
  for (const char c : key) {
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
      script += "\\u00" + std::string(1, "0123456789abcdef"[(static_cast<unsigned char>(c) >> 4) & 15]) +
                "0123456789abcdef"[c & 15];
    else
      script += c;
  }
  script += "\"] = \"" + Base64(bytes) + "\";\n";
  return script;
}

} // namespace

std::string FindPlayerScripts() {
  std::error_code error;
  const std::string data = CRegistrySettings().GetProgramPath();
  for (const std::string& folder : {data + "/ruffle", ProgramPath() + "/ruffle",
                                    ProgramPath() + "/../tools/node/node_modules/@ruffle-rs/ruffle"})
    if (std::filesystem::exists(folder + "/ruffle.js", error))
      return folder;
  return {};
}

bool WriteOfflinePlayer(const CAlbumFolder& folder, const std::string& movieName,
                        const std::vector<std::uint8_t>& movie, std::string& error) {
  const std::string source = FindPlayerScripts();
  if (source.empty()) {
    error = "the player's scripts are not installed";
    return false;
  }
  CAlbumFolder target;
  if (!folder.OpenSubfolder("ruffle", target, error))
    return false;
  std::error_code fsError;
  // With fsError given, a folder that cannot be opened makes an empty loop instead of an
  // exception; the error is looked at after the loop.
  for (const auto& entry : std::filesystem::directory_iterator(source, fsError)) {
    const std::string name = entry.path().filename().string();
    const std::string extension = entry.path().extension().string();
    if (extension != ".js" && extension != ".wasm")
      continue;
    Bytes bytes;
    if (!ReadFileBytes(entry.path().string(), bytes)) {
      error = "cannot read " + entry.path().string();
      return false;
    }
    if (extension == ".js") {
      if (!target.WriteFile(name, bytes.data(), bytes.size(), error))
        return false;
      continue;
    }
    Bytes packed;
    if (!Gzip(bytes, packed)) {
      error = "cannot pack " + name;
      return false;
    }
    const std::string script = DataScript(name, packed);
    if (!target.WriteFile(name + ".js", script.data(), script.size(), error))
      return false;
  }
  if (fsError) {
    error = "cannot read the player's scripts in " + source;
    return false;
  }
  // The movie is not gzip-packed, and its script goes beside the page, not into the "ruffle"
  // subfolder.
  const std::string script = DataScript(movieName, movie);
  return folder.WriteFile(movieName + ".js", script.data(), script.size(), error);
}
