// Saving a movie that carries large payloads (pictures, sounds) must cost about what writing
// the same bytes with fwrite costs, and must not copy the payload: the payload travels by
// reference from the tags to the file.
//
// Prints the time of both, their ratio (target: at most 1.5) and the memory that Save needed
// on top of the payload it was given (target: small next to the payload).
#include "BenchMemory.h"
#include "swf/SwfBuffer.h"
#include "swf/SwfMovie.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
constexpr std::size_t kBlock = 1 << 20;
constexpr int kBlocks = 100;

// A character tag whose body is an id and a large block the caller keeps alive.
class CPayloadTag final : public CSwfCharacter {
public:
  CPayloadTag(const std::uint8_t* data, std::size_t length) : m_pData(data), m_nLength(length) {}
  void Write(CSwfBuffer& out) override {
    CSwfBuffer body;
    body.WriteUI16(GetId());
    body.AddDeferred(m_pData, m_nLength);
    out.WriteTag(kSwfTagDefineBitsJPEG2, body.Length(), &body);
  }

private:
  const std::uint8_t* m_pData;
  std::size_t m_nLength;
};

const std::vector<std::vector<std::uint8_t>>& Payload() {
  static const auto blocks = [] {
    std::vector<std::vector<std::uint8_t>> b(kBlocks);
    for (int i = 0; i < kBlocks; ++i)
      b[i].assign(kBlock, static_cast<std::uint8_t>(i * 7 + 1)); // touched, so resident
    return b;
  }();
  return blocks;
}

std::string OutputPath() {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/slidewright-bench-" + std::to_string(getpid()) + ".swf";
}

void SaveMovieWithPayload(const std::string& path) {
  CSwfMovie movie;
  CSwfFrame* frame = movie.GetFrame(0);
  for (const auto& block : Payload())
    frame->AddTag(std::make_unique<CPayloadTag>(block.data(), block.size()));
  if (!movie.Save(path.c_str()))
    std::abort();
}

void BM_PlainFwrite(benchmark::State& state) {
  const std::string path = OutputPath();
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    for (const auto& block : Payload())
      std::fwrite(block.data(), 1, block.size(), file);
    std::fclose(file);
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * kBlock * kBlocks);
}

void BM_SaveDeferredPayload(benchmark::State& state) {
  const std::string path = OutputPath();
  for (auto _ : state)
    SaveMovieWithPayload(path);
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * kBlock * kBlocks);
}

BENCHMARK(BM_PlainFwrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveDeferredPayload)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps the mean time of each benchmark for the closing comparison.
class CRecordingReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration)
        m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> m_times;
};
} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Payload();

  // Memory Save needs beyond the payload it is handed.
  const std::string path = OutputPath();
  const long before = ProcStatusKb("VmRSS");
  ResetPeakRss();
  SaveMovieWithPayload(path);
  const long peak = ProcStatusKb("VmHWM");
  std::remove(path.c_str());

  CRecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double plain = reporter.m_times["BM_PlainFwrite"];
  const double save = reporter.m_times["BM_SaveDeferredPayload"];
  const double payloadMb = kBlock * kBlocks / 1048576.0;
  std::printf("\npayload: %.0f MB in %d deferred blocks\n", payloadMb, kBlocks);
  if (plain > 0 && save > 0) {
    const double ratio = save / plain;
    std::printf("plain fwrite: %.1f ms   Save: %.1f ms   ratio: %.2f (target <= 1.5: %s)\n", plain, save,
                ratio, ratio <= 1.5 ? "met" : "NOT MET");
  }
  if (before > 0 && peak > 0) {
    const double extraMb = static_cast<double>(peak - before) / 1024.0;
    std::printf("resident before Save: %.1f MB   peak during Save: %.1f MB   Save's own: %.2f MB "
                "(%.1f%% of the payload; target: no second copy)\n",
                static_cast<double>(before) / 1024.0, static_cast<double>(peak) / 1024.0, extraMb,
                100.0 * extraMb / payloadMb);
  }
  return 0;
}
