// Times the signature check of an answer as large as a big installation
// makes it, and the signing of it.
//   answer_signature_bench [ENTRIES] [ROUNDS]
// ENTRIES (20000 by default) file entries, half in each version's list for
// an answer bound to a version, all in the newest version's for the
// fallback (signed for any version, so the check also reads its JSON).
#include "update/AnswerSignature.h"
#include "update/SigningKey.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iostream>
#include <string>

namespace
{
std::string Entry(std::size_t i, const char* version)
{
    char hash[65];
    for (int d = 0; d < 64; ++d)
        hash[d] = "0123456789abcdef"[(i * 31 + static_cast<std::size_t>(d) * 7) % 16];
    hash[64] = '\0';
    const std::string name = "file " + std::to_string(i) + ".bin";
    return "{\"hash\":\"" + std::string(hash) + "\",\"name\":\"" + name + "\",\"size\":\"" +
           std::to_string(i * 37 % 16384) + "\",\"thisversion\":\"" + version +
           "\",\"url\":\"https://cdn.example.com/ravelto/files/" + version + "/folder" + std::to_string(i / 200) +
           "/file%20" + std::to_string(i) + ".bin\",\"usepath\":\"\\\\folder" + std::to_string(i / 200) + "\\\\\"}";
}

std::string VersionObject(const char* version, std::size_t from, std::size_t to)
{
    std::string object = std::string("{\"data\":[");
    for (std::size_t i = from; i < to; ++i)
        object += (i == from ? "" : ",") + Entry(i, version);
    return object + "],\"name\":\"Ravelto " + version + "\",\"status\":1,\"version\":\"" + version + "\"}";
}

// Mean milliseconds per call over the rounds.
double MeanMs(int rounds, const std::function<void()>& call)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        call();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void Measure(const char* what, const SigningKey& key, const std::string& answer, SignatureScope scope, int rounds)
{
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    const std::string signature = SignAnswer(key, answer, scope, "1.0", now + 86400);
    const std::vector<std::string> keys = {key.PublicKeyText()};
    if (VerifyAnswer(answer, "1.0", signature, keys, now) != SignatureVerdict::Accepted)
    {
        std::cerr << what << ": the signature does not verify\n";
        std::exit(1);
    }
    const double sign = MeanMs(rounds, [&] { SignAnswer(key, answer, scope, "1.0", now + 86400); });
    const double verify = MeanMs(rounds, [&] { VerifyAnswer(answer, "1.0", signature, keys, now); });
    std::printf("%-34s %8.2f MB   sign %7.3f ms   verify %7.3f ms\n", what, answer.size() / 1e6, sign, verify);
}
} // namespace

int main(int argc, char** argv)
{
    const std::size_t entries = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 50;
    SigningKey key;
    if (!key.Generate())
        return 1;
    const std::string bound = "{\"CurrentVersion\":" + VersionObject("1.0", 0, entries / 2) +
                              ",\"LastVersion\":" + VersionObject("2.0", entries / 2, entries) + "}";
    const std::string fallback =
        "{\"CurrentVersion\":{\"status\":0},\"LastVersion\":" + VersionObject("2.0", 0, entries) + "}";
    std::printf("%zu entries, mean of %d rounds\n", entries, rounds);
    Measure("answer for one version", key, bound, SignatureScope::Version, rounds);
    Measure("fallback for any version", key, fallback, SignatureScope::AnyVersion, rounds);
    Measure("up to date (\"0\")", key, "0", SignatureScope::Version, rounds);
    return 0;
}
