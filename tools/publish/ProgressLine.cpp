/*
 * Paces and formats progress reports for long work. Update records the latest figures on every
 * call but prints only once the time in m_next has passed: first after pacing.first, then every
 * pacing.every. Finish reprints the last recorded figures only if something was printed already,
 * and ends the rewritten line on a terminal. ByteCount turns byte counts into short decimal text
 * for those lines.
 */
#include "ProgressLine.h"

#include <cstdio>
#include <ostream>
#include <utility>

ProgressLine::ProgressLine(std::ostream& out, bool terminal, Pacing pacing, std::string verb, std::size_t files,
                           std::uint64_t bytes)
    : m_out(out)
    , m_terminal(terminal)
    , m_pacing(pacing)
    , m_verb(std::move(verb))
    , m_files(files)
    , m_bytes(bytes)
    , m_start(Clock::now())
    , m_next(m_start + pacing.first)
{
}

void ProgressLine::Update(std::size_t filesDone, std::uint64_t bytesDone)
{
    m_filesDone = filesDone;
    m_bytesDone = bytesDone;
    const Clock::time_point now = Clock::now();
    // The figures are stored before the time check, so Finish can show the latest ones even when
    // this call prints nothing.
    if (now < m_next)
        return;
    Show(filesDone, bytesDone, now);
    m_next = now + m_pacing.every;
}

void ProgressLine::Finish()
{
    if (!m_shown)
        return;
    Show(m_filesDone, m_bytesDone, Clock::now());
    if (m_terminal)
        m_out << "\n" << std::flush;
}

void ProgressLine::Show(std::size_t filesDone, std::uint64_t bytesDone, Clock::time_point now)
{
    const double seconds = std::chrono::duration<double>(now - m_start).count();
    // The rate is the average over the whole run so far; it is zero if no time has passed.
    const auto rate = static_cast<std::uint64_t>(seconds > 0 ? static_cast<double>(bytesDone) / seconds : 0);
    const std::string line = m_verb + " " + std::to_string(filesDone) + " of " + std::to_string(m_files) + " files, " +
                             ByteCount(bytesDone) + " of " + ByteCount(m_bytes) + ", " + ByteCount(rate) + "/s";
    // On a terminal the line is redrawn in place and cleared to its end,
    // since a shorter line would leave the tail of the longer one.
    if (m_terminal)
        m_out << "\r" << line << "\x1b[K" << std::flush;
    else
        m_out << line << "\n" << std::flush;
    m_shown = true;
}

std::string ByteCount(std::uint64_t bytes)
{
    static const char* const units[] = {"B", "kB", "MB", "GB", "TB", "PB"};
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    // Divides by 1000 until the value is under 1000 or the unit is PB. 320000 becomes "320 kB",
    // 15000 becomes "15.0 kB", 1500000000 becomes "1.50 GB", and plain bytes always print whole.
    while (value >= 1000 && unit + 1 < sizeof units / sizeof *units)
    {
        value /= 1000;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text,
                  unit == 0 || value >= 100 ? "%.0f %s"
                  : value >= 10             ? "%.1f %s"
                                            : "%.2f %s",
                  value, units[unit]);
    return text;
}
