#include "commandline/completion_scripts.h"
#include "commandline/completion_template.h"

namespace skelmar::commandline {
namespace {

// One rule for every position. Its condition asks the program; when the answer holds no
// candidate and allows file names, the condition fails, so the rule (and its -f) does not apply
// and fish offers file names itself.
constexpr std::string_view kScript = R"script(# fish completion for {{NAME}}
# Load it into the current shell with: {{NAME}} completion fish | source

function __{{FUNC}}_request --description 'Ask {{NAME}} for the candidates of the command line'
    set -l words (commandline -opc)
    set -l current (commandline -ct)
    set -l reply ($words[1] {{REQUEST}} $words[2..-1] "$current" 2>/dev/null)
    or return 1
    # The last line tells whether file names may be offered when nothing else is: ":0" yes.
    set -l instruction $reply[-1]
    string match -qr '^:[0-9]+$' -- "$instruction"
    or return 1
    set -e reply[-1]
    set -g __{{FUNC}}_candidates $reply
    test (count $reply) -gt 0 -o "$instruction" != ":0"
end

complete -c {{NAME}} -e
complete -c {{NAME}} -f -n __{{FUNC}}_request -a '$__{{FUNC}}_candidates'
)script";

}  // namespace

std::string fishCompletionScript(std::string_view name, std::string_view request) {
  return fillCompletionTemplate(kScript, name, request);
}

}  // namespace skelmar::commandline
