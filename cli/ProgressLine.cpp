#include "cli/ProgressLine.h"

#include "cli/TerminalText.h"
#include "cli/TerminalWidth.h"

namespace kolvane {

namespace {

constexpr auto kInterval = std::chrono::milliseconds(100);
constexpr std::string_view kWipe = "\r\033[K";

// The name as it may stand on the line: shown as in messages, so that no name
// can move the cursor, and cut to fit. A UTF-8 character takes no more columns
// than bytes, so cutting at a byte count keeps the line within width; the cut
// is moved back off continuation bytes.
std::string fitted(const std::string& name, std::size_t room)
{
    std::string shown = TerminalText::escaped(name);
    if (shown.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80)
            --cut;
        shown.resize(cut);
    }
    return shown;
}

} // namespace

ProgressLine::ProgressLine(std::FILE* stream, bool enabled)
    : stream_(stream), enabled_(enabled)
{
}

void ProgressLine::update(std::size_t done, std::size_t total, const std::string& name)
{
    if (!enabled_ || total < 2)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && now - lastDrawn_ < kInterval)
        return;
    lastDrawn_ = now;
    drawn_ = true;

    std::string line(kWipe);
    std::string counter = "[";
    counter.append(std::to_string(done)).append("/").append(std::to_string(total)).append("] ");
    line += counter;
    // One column spare, so the cursor never wraps at the right edge.
    const std::size_t columns = TerminalWidth::columns(stream_);
    const std::size_t used = counter.size() + 1;
    line += fitted(name, columns > used ? columns - used : 0);
    std::fputs(line.c_str(), stream_);
    std::fflush(stream_);
}

void ProgressLine::finish()
{
    if (!drawn_)
        return;
    std::fwrite(kWipe.data(), 1, kWipe.size(), stream_);
    std::fflush(stream_);
    drawn_ = false;
}

} // namespace kolvane
