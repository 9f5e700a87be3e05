// Times the work done once when the service starts: scanning the store,
// fingerprinting every file and writing the answers.
//   publish_manifest_bench [FILES] [STORE]
// Without STORE, a store of FILES files (10000 by default) in two versions
// is made under the temporary folder and removed afterwards.
#include "ReleaseStore.h"
#include "ServiceContent.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Files of 0 to 16 KiB, a hundred to a folder, half in each version.
void MakeStore(const fs::path& root, std::size_t files)
{
    std::ofstream(root / "releases.json")
        << R"({"releases":[{"version":"1.0","name":"Bench 1.0"},{"version":"2.0","name":"Bench 2.0"}]})";
    std::mt19937 random(42);
    std::uniform_int_distribution<std::size_t> size(0, 16384);
    std::string bytes;
    for (std::size_t i = 0; i < files; ++i)
    {
        const fs::path folder = root / (i % 2 ? "2.0" : "1.0") / ("folder" + std::to_string(i / 200));
        fs::create_directories(folder);
        bytes.resize(size(random));
        for (char& c : bytes)
            c = static_cast<char>(random());
        std::ofstream(folder / ("file " + std::to_string(i) + ".bin"), std::ios::binary) << bytes;
    }
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}

int main(int argc, char** argv)
{
    const std::size_t files = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10000;
    const bool made = argc <= 2;
    const fs::path root =
        made ? fs::temp_directory_path() / ("publish-bench-" + std::to_string(::getpid())) : fs::path(argv[2]);
    if (made)
    {
        fs::create_directories(root);
        MakeStore(root, files);
    }

    auto start = std::chrono::steady_clock::now();
    ReleaseStore store = ScanStore(root.string());
    const double scan = SecondsSince(start);
    start = std::chrono::steady_clock::now();
    FingerprintStore(store);
    const double fingerprint = SecondsSince(start);
    std::uint64_t bytes = 0;
    for (const Release& release : store.releases)
        for (const StoredFile& file : release.files)
            bytes += file.size;
    BaseUrl base;
    std::string error;
    ParseBaseUrl("http://127.0.0.1:8080", base, error);
    start = std::chrono::steady_clock::now();
    const ServiceContent content = BuildServiceContent(store, base);
    const double answers = SecondsSince(start);

    std::cout << store.FileCount() << " files, " << bytes / (1024 * 1024) << " MiB, " << store.problems.size()
              << " problems\n"
              << "scan " << scan << " s, fingerprints " << fingerprint << " s, answers " << answers << " s, total "
              << scan + fingerprint + answers << " s\n"
              << "answer for 1.0: " << content.AnswerFor("1.0").size() << " bytes\n";
    if (made)
        fs::remove_all(root);
    return store.problems.empty() ? 0 : 1;
}
