// The two costs of writing the results of a large model: formatting the
// numbers of a results listing (an LBST listing line holds eleven E12.4
// fields, and a plate of 160 000 triangles writes 1.8 million of them at
// every full output) and the running checksum of the records of a restart
// dump (hundreds of megabytes).
//  - BM_FormatE: fmt::E(v, 12, 4) of values spread over twenty decades, both
//    signs; items_per_second is fields per second.
//  - BM_RecordChecksum: unformatted records of 64 KiB written to a file
//    with the checksum running; bytes_per_second counts the payload.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/record_checksum.h"

namespace {

using namespace vosk;

void BM_FormatE(benchmark::State& state) {
  std::vector<double> v(4096);
  for (std::size_t i = 0; i < v.size(); ++i)
    v[i] = (i % 2 ? -1.0 : 1.0) * std::pow(10.0, double(i % 20) - 10.0) * (1.0 + 0.001 * double(i));
  std::size_t chars = 0;
  for (auto _ : state) {
    for (double x : v) chars += fmt::E(x, 12, 4).size();
    benchmark::DoNotOptimize(chars);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(v.size()));
}
BENCHMARK(BM_FormatE);

void BM_RecordChecksum(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path path = fs::temp_directory_path() / ("vosk_bench_sum_" + std::to_string(::getpid()) + ".bin");
  const fio::open_options unf{fio::form::unformatted, fio::status::replace, fio::position::asis};
  constexpr int unit = 61, n = 8192;  // 64 KiB of reals
  std::vector<double> payload(n);
  for (int i = 0; i < n; ++i) payload[std::size_t(i)] = 0.5 * i;
  if (fio::open(unit, path.string(), unf) != 0) {
    state.SkipWithError("cannot open the record file");
    return;
  }
  fio::checksum_begin(unit);
  for (auto _ : state) {
    fio::write_record(unit, fio::record().reals(payload.data(), n));
  }
  benchmark::DoNotOptimize(fio::checksum_take(unit));
  fio::close(unit);
  std::error_code ec;
  fs::remove(path, ec);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n) * 8);
}
BENCHMARK(BM_RecordChecksum);

}  // namespace
