#pragma once

#include <filesystem>
#include <string>

namespace kolvane {

// A fresh folder under the system's temporary folder, removed with everything
// in it. Names and paths are the program's UTF-8 texts on every platform.
class TempFolder {
public:
    TempFolder();
    // A fresh folder under base instead.
    explicit TempFolder(const std::filesystem::path& base);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, without a closing separator.
    const std::string& path() const { return path_; }
    const std::filesystem::path& root() const { return root_; }
    // The folder as the folder field shows it: with its closing separator.
    std::string folderText() const;
    // name (which may hold separators) inside the folder.
    std::string file(const std::string& name) const;

    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    void makeFolder(const std::string& name) const;

    // A UTF-8 path as the standard library's path, and back.
    static std::filesystem::path native(const std::string& path);
    static std::string utf8(const std::filesystem::path& path);

private:
    std::filesystem::path root_;
    std::string path_;
};

} // namespace kolvane
