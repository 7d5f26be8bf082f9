// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AutostartWindows.h"

#include <string>

#include "base/WideText.h"

namespace orvetto {
namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kValueName = L"Orvetto";

class RunKey {
public:
    RunKey(const RunKeyOpener& open, HKEY root) : opened_(open(root, &key_) == ERROR_SUCCESS) {}
    ~RunKey() {
        if (opened_) {
            RegCloseKey(key_);
        }
    }
    RunKey(const RunKey&) = delete;
    RunKey& operator=(const RunKey&) = delete;

    bool Set(const std::wstring& data) const {
        return opened_ && RegSetValueExW(key_, kValueName, 0, REG_SZ,
                                         reinterpret_cast<const BYTE*>(data.c_str()),
                                         static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))) ==
                              ERROR_SUCCESS;
    }

    // A value with more than its closing zero: a command that starts the program.
    bool HoldsCommand() const {
        DWORD type = 0;
        DWORD bytes = 0;
        return opened_ &&
               RegQueryValueExW(key_, kValueName, nullptr, &type, nullptr, &bytes) ==
                   ERROR_SUCCESS &&
               bytes > sizeof(wchar_t);
    }

private:
    HKEY key_ = nullptr;
    bool opened_;
};

// The quoted path of the program while it is to start with Windows, empty otherwise.
class RunValue final : public Autostart {
public:
    explicit RunValue(RunKeyOpener open) : open_(std::move(open)) {}

    void Apply(bool runAtStartup, const std::string& executablePath) override {
        const std::wstring data = runAtStartup ? L'"' + NativePath(executablePath) + L'"' : L"";
        if (RunKey(open_, HKEY_LOCAL_MACHINE).Set(data)) {
            EmptyUserValue();
            return;
        }
        if (!RunKey(open_, HKEY_CURRENT_USER).Set(data)) {
            throw std::runtime_error(kAutostartFailure);
        }
    }

private:
    // A user's value left from a run without the machine's rights would start the program a
    // second time, or still start it once autostart is off.
    void EmptyUserValue() const {
        RunKey user(open_, HKEY_CURRENT_USER);
        if (user.HoldsCommand()) {
            user.Set(L"");
        }
    }

    RunKeyOpener open_;
};

}  // namespace

LONG OpenRunKey(HKEY root, HKEY* key) {
    return RegCreateKeyExW(root, kRunKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                           key, nullptr);
}

std::unique_ptr<Autostart> MakeRunValueAutostart(RunKeyOpener open) {
    return std::make_unique<RunValue>(std::move(open));
}

std::unique_ptr<Autostart> MakeSystemAutostart(FileSystem&) {
    return MakeRunValueAutostart(OpenRunKey);
}

}  // namespace orvetto
