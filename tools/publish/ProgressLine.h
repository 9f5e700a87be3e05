#ifndef RAVELTO_PUBLISH_PROGRESSLINE_H
#define RAVELTO_PUBLISH_PROGRESSLINE_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

// Files and bytes of one long piece of work, with a rate. On a terminal it
// is one line that rewrites itself; elsewhere (a log, a pipe) it is a plain
// line now and then. Work that ends before the first showing prints nothing.
class ProgressLine
{
public:
    struct Pacing
    {
        std::chrono::milliseconds first;
        std::chrono::milliseconds every;
    };
    static Pacing ForTerminal() { return {std::chrono::milliseconds(1000), std::chrono::milliseconds(200)}; }
    static Pacing ForLog() { return {std::chrono::milliseconds(1000), std::chrono::milliseconds(2000)}; }

    // verb: what is done to the files ("hashed", "written").
    ProgressLine(std::ostream& out, bool terminal, Pacing pacing, std::string verb, std::size_t files,
                 std::uint64_t bytes);
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Update(std::size_t filesDone, std::uint64_t bytesDone);
    // Shows the final figures if anything was shown before.
    void Finish();

private:
    using Clock = std::chrono::steady_clock;

    void Show(std::size_t filesDone, std::uint64_t bytesDone, Clock::time_point now);

    std::ostream& m_out;
    const bool m_terminal;
    const Pacing m_pacing;
    const std::string m_verb;
    const std::size_t m_files;
    const std::uint64_t m_bytes;
    const Clock::time_point m_start;
    Clock::time_point m_next;
    bool m_shown = false;
    std::size_t m_filesDone = 0;
    std::uint64_t m_bytesDone = 0;
};

// "1.5 GB", "320 kB", "12 B": decimal units, three figures at most.
std::string ByteCount(std::uint64_t bytes);

#endif
