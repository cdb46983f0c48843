/*
 * Keeps the bash completion script as a template and fills it in for one program. At each
 * completion the script runs the program with the words before the current one and then the
 * current one, takes the last line off the answer as the instruction and builds COMPREPLY from the
 * rest. A single candidate goes in without its description, since bash inserts it whole. File
 * names come only with no candidates and ":0".
 */
#include "commandline/completion_scripts.h"
#include "commandline/completion_template.h"

namespace skelmar::commandline {
namespace {

// Needs the bash-completion package for splitting the line and for completing file names.
constexpr std::string_view kScript = R"script(# bash completion for {{NAME}}
# Load it into the current shell with: source <({{NAME}} completion bash)

_{{FUNC}}_completion() {
  local cur words cword
  _get_comp_words_by_ref -n =: cur words cword || return
  local reply
  reply=$("${words[0]}" {{REQUEST}} "${words[@]:1:cword-1}" "$cur" 2>/dev/null) || return
  local -a lines
  mapfile -t lines <<<"$reply"
  # The last line tells whether file names may be offered when nothing else is: ":0" yes.
  local instruction=${lines[-1]}
  [[ $instruction == :[0-9]* ]] || return
  unset 'lines[-1]'
  COMPREPLY=()
  if ((${#lines[@]} == 1)); then
    COMPREPLY=("${lines[0]%%$'\t'*}")
  elif ((${#lines[@]} > 1)); then
    # Descriptions go beside the names in the list, but never into menu completion (37, 42),
    # which inserts the entries whole.
    local line
    for line in "${lines[@]}"; do
      if [[ $line == *$'\t'* && $COMP_TYPE != 37 && $COMP_TYPE != 42 ]]; then
        COMPREPLY+=("${line%%$'\t'*}  (${line#*$'\t'})")
      else
        COMPREPLY+=("${line%%$'\t'*}")
      fi
    done
  elif [[ $instruction == :0 ]]; then
    [[ $cur == -*=* ]] && cur=${cur#*=}
    _filedir
    __ltrim_colon_completions "$cur"
  fi
}

complete -F _{{FUNC}}_completion {{NAME}}
)script";

}  // namespace

// The name is used as given and as part of a function name: "my-tool" is completed by
// _my_tool_completion.
std::string bashCompletionScript(std::string_view name, std::string_view request) {
  return fillCompletionTemplate(kScript, name, request);
}

}  // namespace skelmar::commandline
