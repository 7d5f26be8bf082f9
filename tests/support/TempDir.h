// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace orvetto::test {

// A path from the program's UTF-8 text, and back; on Linux both are the bytes as they are.
inline std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string Utf8Of(const std::filesystem::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A fresh folder on the real disk, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        std::random_device random;
        do {
            path_ =
                std::filesystem::temp_directory_path() / ("orvetto-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder with a trailing separator, as the program passes its own folder.
    std::string Dir() const { return Utf8Of(path_) + '/'; }
    // A file in it, named as the program names its files: the folder, then the name.
    std::string File(const std::string& name) const { return Dir() + name; }
    bool Exists(const std::string& name) const {
        return std::filesystem::exists(path_ / PathOf(name));
    }

    void Remove(const std::string& name) const { std::filesystem::remove(path_ / PathOf(name)); }

    std::vector<unsigned char> Read(const std::string& name) const {
        std::ifstream in(path_ / PathOf(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Write(const std::string& name, const std::vector<unsigned char>& bytes) const {
        std::ofstream out(path_ / PathOf(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    std::string ReadText(const std::string& name) const {
        const std::vector<unsigned char> bytes = Read(name);
        return {bytes.begin(), bytes.end()};
    }
    void WriteText(const std::string& name, const std::string& text) const {
        Write(name, {text.begin(), text.end()});
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(Utf8Of(entry.path().filename()));
        }
        return names;
    }

private:
    std::filesystem::path path_;
};

}  // namespace orvetto::test
