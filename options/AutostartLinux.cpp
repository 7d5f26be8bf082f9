/*
 * Turns the program's start at login on or off by writing or removing one desktop entry in the
 * user's autostart folder. MakeSystemAutostart hands out the implementation, whose Apply finds the
 * folder, then either creates it and puts the entry in place or removes the entry. File and folder
 * failures reach the caller as one runtime_error with kAutostartFailure. The FileSystem is held by
 * reference and must outlive the object.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "log/IoError.h"
#include "log/ReplaceFile.h"
#include "options/Autostart.h"
#include "options/DesktopEntry.h"

namespace orvetto {
namespace {

// The per-user autostart folder of the XDG desktops: $XDG_CONFIG_HOME/autostart, by default
// ~/.config/autostart.
std::string AutostartFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An unset, empty or relative value falls back to HOME, as the XDG rules accept only absolute
    // paths here.
    if (config != nullptr && config[0] == '/') {
        return std::string(config) + "/autostart";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        throw std::runtime_error(kAutostartFailure);
    }
    return std::string(home) + "/.config/autostart";
}

void MakeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            throw std::runtime_error(kAutostartFailure);
        }
        if (slash == std::string::npos) {
            return;
        }
    }
}

class XdgAutostart final : public Autostart {
public:
    explicit XdgAutostart(FileSystem& fileSystem) : fileSystem_(fileSystem) {}

    void Apply(bool runAtStartup, const std::string& executablePath) override {
        const std::string folder = AutostartFolder();
        const std::string entry = folder + "/Orvetto.desktop";
        try {
            if (runAtStartup) {
                MakeFolders(folder);
                const std::string text = AutostartEntryText(executablePath);
                ReplaceFile(fileSystem_, entry, reinterpret_cast<const std::uint8_t*>(text.data()),
                            text.size(), Durability::RenameOnly);
            } else {
                RemoveEntry(entry);
            }
        } catch (const IoError&) {
            throw std::runtime_error(kAutostartFailure);
        }
    }

private:
    void RemoveEntry(const std::string& entry) {
        try {
            fileSystem_.Remove(entry);
        } catch (const IoError& error) {
            // An entry that is already gone is the wanted result, so turning autostart off twice
            // succeeds.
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
