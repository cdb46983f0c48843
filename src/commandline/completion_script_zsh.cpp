#include "commandline/completion_scripts.h"
#include "commandline/completion_template.h"

namespace skelmar::commandline {
namespace {

// Works both sourced (it registers itself with compdef) and installed as _{{NAME}} in a
// directory of $fpath (zsh then runs the file as the completion function).
constexpr std::string_view kScript = R"script(#compdef {{NAME}}
# zsh completion for {{NAME}}
# Load it into the current shell with: source <({{NAME}} completion zsh)

_{{FUNC}}() {
  local reply
  reply=$("${words[1]}" {{REQUEST}} "${(@Q)words[2,CURRENT-1]}" "${(Q)words[CURRENT]}" \
    2>/dev/null) || return 1
  local -a lines candidates
  lines=("${(@f)reply}")
  # The last line tells whether file names may be offered when nothing else is: ":0" yes.
  local instruction=${lines[-1]}
  [[ $instruction == :<-> ]] || return 1
  local line
  for line in "${(@)lines[1,-2]}"; do
    if [[ $line == *$'\t'* ]]; then
      candidates+=("${${line%%$'\t'*}//:/\\:}:${line#*$'\t'}")
    else
      candidates+=("${line//:/\\:}")
    fi
  done
  if (( ${#candidates} )); then
    _describe '{{NAME}}' candidates
  elif [[ $instruction == :0 ]]; then
    [[ $PREFIX == -*=* ]] && compset -P '*='
    _files
  else
    return 1
  fi
}

if [[ $funcstack[1] == _{{FUNC}} ]]; then
  _{{FUNC}} "$@"
else
  compdef _{{FUNC}} {{NAME}}
fi
)script";

}  // namespace

std::string zshCompletionScript(std::string_view name, std::string_view request) {
  return fillCompletionTemplate(kScript, name, request);
}

}  // namespace skelmar::commandline
