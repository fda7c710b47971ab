#pragma once

#include "cli/CliArguments.h"
#include "cli/UserLanguage.h"

#include <string>
#include <string_view>

namespace kolvane {

// The command-line packer's own texts in the user's language: help, usage
// errors, version and the notes around the core's outcomes. Names in them come
// in as the terminal shows them.
class CliTexts {
public:
    explicit CliTexts(Language language) : language_(language) {}

    Language language() const { return language_; }

    std::string help() const;
    std::string version() const;
    std::string usageError(const UsageError& error) const;
    // The line after a usage error.
    std::string_view tryHelp() const;
    // Said after "no matching file" when the extension was given with its dot.
    std::string dotHint(std::string_view extensionWithoutDot) const;
    // A pack that changed the output, but whose report could not be printed.
    std::string reportLost(std::string_view reason) const;
    std::string outputUnwritable(std::string_view reason) const;
    std::string signalsUnavailable(std::string_view reason) const;
    // count listed names held characters the code page codePage cannot, and were escaped.
    std::string namesEscaped(std::size_t count, std::string_view codePage) const;

private:
    bool japanese() const { return language_ == Language::Japanese; }
    // The parts of the help that differ by platform (platform source).
    // How names match in letter case: the help's sentence, with its line end.
    std::string letterCase() const;
    // When no progress line is drawn anyway, in parentheses.
    std::string progressNote() const;
    std::string platformOptions() const;
    std::string stopStatuses() const;
    std::string examples() const;

    Language language_;
};

} // namespace kolvane
