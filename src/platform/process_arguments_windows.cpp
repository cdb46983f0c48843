#include <windows.h>

#include <shellapi.h>  // needs windows.h first

#include <cwchar>
#include <memory>

#include "platform/argument_mask.h"
#include "platform/process_arguments.h"
#include "platform/wide_text_windows.h"

namespace skelmar::platform {

// The arguments the C runtime passes to main are in the ANSI code page; the wide command line
// is the true one.
void rememberArguments(int, char**) {}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  int count = 0;
  const std::unique_ptr<wchar_t*, decltype(&::LocalFree)> wide(
      ::CommandLineToArgvW(::GetCommandLineW(), &count), &::LocalFree);
  if (wide == nullptr)
    return argc < 2 ? std::vector<std::string>() : std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i)
    args.push_back(narrow(wide.get()[i]));
  return args;
}

// The process's command line, which other programs read to list it, is the buffer that
// GetCommandLineW returns; the secret is overwritten there.
void hideArgument(std::string_view value) {
  const std::wstring wide = widen(value);
  wchar_t* line = ::GetCommandLineW();
  maskWord(std::span<wchar_t>(line, ::wcslen(line)), std::wstring_view(wide));
}

}  // namespace skelmar::platform
