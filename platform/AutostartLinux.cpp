// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/IoError.h"
#include "base/ReplaceFile.h"
#include "platform/Autostart.h"
#include "platform/DesktopEntry.h"
#include "platform/OpenToOthers.h"
#include "platform/PrivateFolders.h"

namespace orvetto {
namespace {

// The per-user autostart folder of the XDG desktops: $XDG_CONFIG_HOME/autostart, by default
// ~/.config/autostart.
std::string AutostartFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return std::string(config) + "/autostart";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        throw std::runtime_error(kAutostartFailure);
    }
    return std::string(home) + "/.config/autostart";
}

// Makes path a symbolic link to target, replacing what was there in one step.
void ReplaceLink(const std::string& target, const std::string& path) {
    const std::string fresh = path + ".tmp";
    ::unlink(fresh.c_str());
    if (::symlink(target.c_str(), fresh.c_str()) != 0 ||
        ::rename(fresh.c_str(), path.c_str()) != 0) {
        ::unlink(fresh.c_str());
        throw std::runtime_error(kAutostartFailure);
    }
}

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no surrogates,
// nothing beyond U+10FFFF.
bool IsUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80   ? 1
                           : lead < 0xC2 ? 0
                           : lead < 0xE0 ? 2
                           : lead < 0xF0 ? 3
                           : lead < 0xF5 ? 4
                                         : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return false;
        }
        i += length;
    }
    return true;
}

class XdgAutostart final : public Autostart {
public:
    explicit XdgAutostart(FileSystem& fileSystem) : fileSystem_(fileSystem) {}

    void Apply(bool runAtStartup, const std::string& executablePath) override {
        const std::string folder = AutostartFolder();
        const std::string entry = folder + "/Orvetto.desktop";
        const std::string link = folder + "/.Orvetto.program";
        try {
            const std::string open =
                runAtStartup ? ReplaceableByOthers(executablePath) : std::string();
            if (!open.empty()) {
                RemoveIfThere(entry);
                RemoveIfThere(link);
                throw std::runtime_error(kReplaceableProgram + open);
            }
            if (runAtStartup) {
                if (!MakePrivateFolders(folder)) {
                    throw std::runtime_error(kAutostartFailure);
                }
                const std::string text = AutostartEntryText(LaunchPath(executablePath, link));
                ReplaceFile(fileSystem_, entry, reinterpret_cast<const std::uint8_t*>(text.data()),
                            text.size(), Durability::RenameOnly);
            } else {
                RemoveIfThere(entry);
                RemoveIfThere(link);
            }
        } catch (const IoError&) {
            throw std::runtime_error(kAutostartFailure);
        }
    }

private:
    // GLib's launcher and systemd's autostart generator look for the program named in Exec
    // before they undo the doubling of '%', so a path holding '%' never starts; and an entry is
    // UTF-8, which a folder's name need not be: such a program starts through a link beside the
    // entry. It still finds its files beside itself, since it knows its own path from the
    // system, not from the link.
    std::string LaunchPath(const std::string& executablePath, const std::string& link) {
        if (executablePath.find('%') == std::string::npos && IsUtf8(executablePath)) {
            RemoveIfThere(link);
            return executablePath;
        }
        if (link.find('%') != std::string::npos) {
            throw std::runtime_error(kAutostartFailure);
        }
        ReplaceLink(executablePath, link);
        return link;
    }

    void RemoveIfThere(const std::string& path) {
        try {
            fileSystem_.Remove(path);
        } catch (const IoError& error) {
            if (error.ErrorNumber() != ENOENT) {
                throw;
            }
        }
    }

    FileSystem& fileSystem_;
};

}  // namespace

std::unique_ptr<Autostart> MakeSystemAutostart(FileSystem& fileSystem) {
    return std::make_unique<XdgAutostart>(fileSystem);
}

}  // namespace orvetto
