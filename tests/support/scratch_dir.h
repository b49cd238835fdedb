// A fresh folder under the system's temporary directory for tests that read
// or write files; it and everything in it go when the scope ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>

struct scratch_dir {
    std::string path;  // empty when no folder could be made

    explicit scratch_dir(const char* stem = "quorvel") {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~scratch_dir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;

    bool ok() const { return !path.empty(); }

    // The full path of name inside the folder.
    std::string at(const std::string& name) const { return path + "/" + name; }

    // Writes bytes to name (folders on the way are made) and gives its path;
    // "" when the file could not be written.
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string file = at(name);
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
        std::ofstream out(file, std::ios::binary);
        out << bytes;
        out.close();
        return out ? file : std::string();
    }

    // Makes a folder inside (and those on the way); its path.
    std::string folder(const std::string& name) const {
        std::error_code ignored;
        std::filesystem::create_directories(at(name), ignored);
        return at(name);
    }
};
