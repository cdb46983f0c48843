// Starts the command line that follows its own name as a child process and ends with the child's
// exit status. Built under the name explorer.exe, it stands in for the desktop shell as the
// parent of skelmar.exe in the run under wine.
#include <windows.h>

#include <string>

int main() {
  std::wstring line = ::GetCommandLineW();
  // Skip this program's own name, quoted or not, and the blanks after it.
  std::size_t at = 0;
  if (!line.empty() && line[0] == L'"') {
    at = line.find(L'"', 1);
    at = at == std::wstring::npos ? line.size() : at + 1;
  } else {
    at = line.find_first_of(L" \t");
    if (at == std::wstring::npos) at = line.size();
  }
  at = line.find_first_not_of(L" \t", at);
  if (at == std::wstring::npos) return 2;
  std::wstring child = line.substr(at);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, child.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process))
    return 3;
  ::CloseHandle(process.hThread);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 4;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hProcess);
  return static_cast<int>(status);
}
