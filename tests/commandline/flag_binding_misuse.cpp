// Bindings that must not compile, one per MISUSE value; the build's test compiles each and
// expects the compiler's refusal (tests/commandline/CMakeLists.txt).
#include "commandline/flag_binding.h"

namespace skelmar::commandline {

struct Options {
  std::string name;
  std::string color;
};

#if MISUSE == 1  // a member no flag fills: a handler could read it, unset
constexpr auto kFlags = bindFlags<Options>({bindFlag(&Options::name, {"name", 'n', "Name"})});
#elif MISUSE == 2  // a flag bound to a member that does not exist
constexpr auto kFlags = bindFlags<Options>({bindFlag(&Options::name, {"name", 'n', "Name"}),
                                            bindFlag(&Options::colour, {"color", 'c', "Color"})});
#elif MISUSE == 3  // one member bound twice
constexpr auto kFlags = bindFlags<Options>({bindFlag(&Options::name, {"name", 'n', "Name"}),
                                            bindFlag(&Options::name, {"color", 'c', "Color"})});
#elif MISUSE == 4  // one flag name twice
constexpr auto kFlags = bindFlags<Options>({bindFlag(&Options::name, {"name", 'n', "Name"}),
                                            bindFlag(&Options::color, {"name", 'c', "Color"})});
#else  // the sound binding, which compiles
constexpr auto kFlags = bindFlags<Options>({bindFlag(&Options::name, {"name", 'n', "Name"}),
                                            bindFlag(&Options::color, {"color", 'c', "Color"})});
#endif

static_assert(kFlags.size() == 2);

}  // namespace skelmar::commandline
