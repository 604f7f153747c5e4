// MD5 of a 256 MiB file in the page cache: FileUtil::digest against a plain libcrypto loop over 1 MiB reads of the
// same file, and the cost of one short update.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "resources/FileUtil.h"
#include "resources/MD5.h"

#include "../support/PlainEvpDigest.h"

namespace {

constexpr std::size_t kFileSize = 256u << 20;

// Written once per run and read once before timing, so every measurement reads from the page cache.
const std::string& bigFile() {
    static const std::string path = [] {
        const std::string file =
            (std::filesystem::temp_directory_path() / ("tova-md5-bench-" + std::to_string(::getpid()))).string();
        std::vector<char> block(1 << 20);
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 % 251);
        std::ofstream out(file, std::ios::binary);
        for (std::size_t written = 0; written < kFileSize; written += block.size())
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        out.close();
        FileUtil::digest(file);
        std::atexit([] { std::filesystem::remove(bigFile()); });
        return file;
    }();
    return path;
}

std::string plainEvpDigest(const std::string& path) { return ::plainEvpDigest(path, 1 << 20); }

void BM_FileUtilDigest(benchmark::State& state) {
    const std::string& path = bigFile();
    for (auto _ : state) benchmark::DoNotOptimize(FileUtil::digest(path));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

void BM_PlainEvpLoop(benchmark::State& state) {
    const std::string& path = bigFile();
    if (plainEvpDigest(path) != FileUtil::digest(path)) state.SkipWithError("the two digests differ");
    for (auto _ : state) benchmark::DoNotOptimize(plainEvpDigest(path));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

// One iteration is one 100-byte update, so the time per iteration is the cost of a call.
void BM_Md5Update100Bytes(benchmark::State& state) {
    const std::string chunk(100, 'x');
    MD5 md5;
    for (auto _ : state) md5.update(chunk.data(), chunk.size());
    benchmark::DoNotOptimize(md5.digest());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * chunk.size()));
}

// A whole short digest, as for naming a downloaded picture by its address.
void BM_DigestString100Bytes(benchmark::State& state) {
    const std::string text(100, 'u');
    for (auto _ : state) benchmark::DoNotOptimize(FileUtil::digestString(text));
}

}  // namespace

BENCHMARK(BM_FileUtilDigest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainEvpLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Md5Update100Bytes);
BENCHMARK(BM_DigestString100Bytes);

BENCHMARK_MAIN();
