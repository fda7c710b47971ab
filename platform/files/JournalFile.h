#pragma once

#include "platform/files/FileResult.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kolvane {

// A small file that a pack keeps beside an output: it holds what putting the
// output back needs, and it is what the pack's lock on that output is held on.
//
// The lock is exclusive, never waited for, and released by the system when
// the process ends in any way (killed included), so a journal nobody holds is
// one whose pack did not finish. Holding it means holding the file that is at
// the name now: a journal removed by its holder is never locked by a late
// comer. The contents are the caller's.
class JournalFile {
public:
    enum class Lock {
        Held,        // this object holds the lock
        HeldByOther, // a live process holds it
        NotOurs,     // made by another user: neither locked nor to be trusted
    };

    JournalFile() = default;
    ~JournalFile();
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;
    JournalFile(JournalFile&& other) noexcept;
    JournalFile& operator=(JournalFile&& other) noexcept;

    // Opens the journal at path (creating it empty when create is set and it is
    // absent) and takes the lock without waiting. On success lock says how it
    // went; only with Held is the object open.
    FileResult open(const std::string& path, bool create, Lock& lock);
    bool isOpen() const { return handle_ >= 0; }
    const std::string& path() const { return path_; }

    // The whole contents (the journal is small).
    FileResult read(std::string& bytes) const;
    // Replaces the contents with bytes and makes them, and the journal's entry
    // in its folder, durable before it returns.
    FileResult writeDurably(std::string_view bytes);
    // Removes the journal from its folder, durably, while still holding the
    // lock, and then lets the lock go.
    FileResult remove();
    // Lets the lock go and leaves the file.
    void close();

private:
    std::string path_;
    std::intptr_t handle_ = -1;
};

} // namespace kolvane
