#include <windows.h>

#include "options/Autostart.h"

namespace orvetto {
namespace {

constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

bool WriteRunValue(HKEY root, const std::string& data) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, kRunKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    LONG result =
        RegSetValueExA(key, "Orvetto", 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                       static_cast<DWORD>(data.size() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// The Run value of the machine, or of the user where the machine's cannot be written: the
// quoted path of the program while it is to start with Windows, empty otherwise.
class RunValue final : public Autostart {
public:
    void Apply(bool runAtStartup, const std::string& executablePath) override {
        const std::string data = runAtStartup ? '"' + executablePath + '"' : std::string();
        if (!WriteRunValue(HKEY_LOCAL_MACHINE, data) && !WriteRunValue(HKEY_CURRENT_USER, data)) {
            throw std::runtime_error(kAutostartFailure);
        }
    }
};

}  // namespace

std::unique_ptr<Autostart> MakeSystemAutostart(FileSystem&) {
    return std::make_unique<RunValue>();
}

}  // namespace orvetto
