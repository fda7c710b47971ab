#pragma once

#include <QString>

#include <string>

namespace kolvane {

// What an item list of the Qt shell refers to. Made and freed only by QtShell.
struct ShellItem {
    enum class Kind {
        Desktop,  // the top of the namespace; its path is the desktop (or home) folder
        Folder,   // a folder of the file system
        Computer, // a location outside the file system: the root folder and the volumes
    };
    Kind kind = Kind::Folder;
    std::string path; // absolute, the file system's bytes; empty for Computer
    QString displayName; // the text shown for it
};

} // namespace kolvane
