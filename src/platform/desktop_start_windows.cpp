#include <windows.h>

#include <tlhelp32.h>  // needs windows.h first

#include <optional>
#include <string>

#include "platform/desktop_start.h"
#include "platform/owned_handle_windows.h"
#include "platform/wide_text_windows.h"

namespace skelmar::platform {
namespace {

// The executable file name of this process's parent, from a snapshot of the running processes:
// first this process's own entry gives the parent's ID, then the parent's entry its name.
std::optional<std::string> parentProcessName() {
  OwnedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.valid()) return std::nullopt;
  auto find = [&](DWORD id) -> std::optional<PROCESSENTRY32W> {
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
         more = ::Process32NextW(snapshot.get(), &entry)) {
      if (entry.th32ProcessID == id) return entry;
    }
    return std::nullopt;
  };
  const std::optional<PROCESSENTRY32W> self = find(::GetCurrentProcessId());
  if (!self) return std::nullopt;
  const std::optional<PROCESSENTRY32W> parent = find(self->th32ParentProcessID);
  if (!parent) return std::nullopt;
  return narrow(parent->szExeFile);
}

}  // namespace

bool showDesktopStartNotice(Output& err) {
  const std::optional<std::string> parent = parentProcessName();
  if (!parent || !isDesktopShell(*parent)) return false;
  err.write("This is a command line tool.\n\nYou need to open cmd.exe and run it from there.\n");
  err.flush();
  ::Sleep(5000);
  return true;
}

}  // namespace skelmar::platform
