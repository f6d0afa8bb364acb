// A fresh folder for one test's files, removed with its content; names and
// texts are UTF-8 on every platform. Header-only, for the portable tests
// too, which link no test support.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>
#include <string>

namespace testing_support {

class ScratchFolder {
public:
    ScratchFolder() {
        std::random_device random;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto name = "console-client-" + std::to_string(random());
            if (std::filesystem::create_directory(base / name)) {
                path_ = base / name;
                return;
            }
        }
        throw std::runtime_error("no scratch folder could be made");
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder, and a file in it, as paths for the code under test.
    std::string path() const { return path_.u8string(); }
    std::string file(const std::string& name) const { return at(name).u8string(); }

    bool exists(const std::string& name) const { return std::filesystem::exists(at(name)); }
    std::string read(const std::string& name) const {
        std::ifstream file(at(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(at(name), std::ios::binary) << content;
    }
    // The names in the folder (or in its folder `name`).
    std::set<std::string> names(const std::string& name = {}) const {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(at(name)))
            found.insert(entry.path().filename().u8string());
        return found;
    }

private:
    std::filesystem::path at(const std::string& name) const {
        return name.empty() ? path_ : path_ / std::filesystem::u8path(name);
    }

    std::filesystem::path path_;
};

// The current folder is `folder` for as long as it lives (for Tab's names,
// which are looked for there).
class WorkingIn {
public:
    explicit WorkingIn(const std::string& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(std::filesystem::u8path(folder));
    }
    ~WorkingIn() { std::filesystem::current_path(previous_); }
    WorkingIn(const WorkingIn&) = delete;
    WorkingIn& operator=(const WorkingIn&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace testing_support
