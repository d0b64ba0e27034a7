// A named mutex held for as long as the program runs, so that the installer and the uninstaller
// can tell that a copy runs in this session (they open it by name) and ask for it to be closed
// before they replace or remove its file.
#pragma once

#include <windows.h>

namespace tsifromer {

// The name the installer's script looks for (packaging/windows/tsifromer.nsi).
inline constexpr wchar_t kSessionMutexName[] = L"Local\\Tsifromer";

// Creates or opens the mutex and keeps its handle until destroyed. A second copy of the program
// opens the same mutex and runs as usual; the program never waits on it. A failure to make it
// only leaves the installers to find the window instead.
class SessionMutex {
  public:
    SessionMutex() : handle_(CreateMutexW(nullptr, FALSE, kSessionMutexName)) {}
    ~SessionMutex() {
        if (handle_) CloseHandle(handle_);
    }
    SessionMutex(const SessionMutex&) = delete;
    SessionMutex& operator=(const SessionMutex&) = delete;

  private:
    HANDLE handle_;
};

}  // namespace tsifromer
