#pragma once

#include <QString>

namespace kolvane {

// What an item list of the Qt shell refers to. Made and freed only by QtShell.
struct ShellItem {
    enum class Kind {
        Desktop,  // the top of the namespace; its path is the desktop (or home) folder
        Folder,   // a folder of the file system
        Computer, // a location outside the file system: the root folder and the volumes
    };
    Kind kind = Kind::Folder;
    QString path; // absolute; empty for Computer
    QString displayName;
};

} // namespace kolvane
