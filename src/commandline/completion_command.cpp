/*
 * Builds the `completion` command, which has one child for each of four shells, and prints the
 * script of the shell chosen. The parent gets its texts at once, but its children are made from
 * the table kShells only when something first calls children() on it. Each child's handler passes
 * the program's name and a completion request word to the shell's script function, writes the
 * result and checks that it was written.
 */
#include "commandline/completion_command.h"

#include <string>
#include <string_view>

#include "commandline/completion_request.h"
#include "commandline/completion_scripts.h"
#include "commandline/completion_template.h"

namespace skelmar::commandline {
namespace {

struct Shell {
  std::string_view name;
  // Returns the whole script as text; `request` is the name of the completion request command,
  // with or without descriptions.
  std::string (*script)(std::string_view name, std::string_view request);
  std::string_view longText;  // {{NAME}} stands for the program's name
};

// The children are added in the order of these rows. With a program named app, the bash line
// "source <({{NAME}} completion bash)" is shown as "source <(app completion bash)".
constexpr Shell kShells[] = {
    {"bash", bashCompletionScript,
     "Write the bash completion script for {{NAME}} to standard output.\n"
     "\n"
     "The script needs the bash-completion package; install it with your system's package\n"
     "manager if it is missing.\n"
     "\n"
     "To load the completion into the current shell:\n"
     "\n"
     "  source <({{NAME}} completion bash)\n"
     "\n"
     "To load it into every new shell, run once\n"
     "\n"
     "  on Linux:\n"
     "    {{NAME}} completion bash > /etc/bash_completion.d/{{NAME}}\n"
     "\n"
     "  on macOS:\n"
     "    {{NAME}} completion bash > $(brew --prefix)/etc/bash_completion.d/{{NAME}}\n"
     "\n"
     "The setup takes effect in shells started afterwards.\n"},
    {"zsh", zshCompletionScript,
     "Write the zsh completion script for {{NAME}} to standard output.\n"
     "\n"
     "If shell completion is not enabled in your zsh yet, enable it once:\n"
     "\n"
     "  echo \"autoload -U compinit; compinit\" >> ~/.zshrc\n"
     "\n"
     "To load the completion into the current shell:\n"
     "\n"
     "  source <({{NAME}} completion zsh)\n"
     "\n"
     "To load it into every new shell, run once\n"
     "\n"
     "  on Linux:\n"
     "    {{NAME}} completion zsh > \"${fpath[1]}/_{{NAME}}\"\n"
     "\n"
     "  on macOS:\n"
     "    {{NAME}} completion zsh > $(brew --prefix)/share/zsh/site-functions/_{{NAME}}\n"
     "\n"
     "The setup takes effect in shells started afterwards.\n"},
    {"fish", fishCompletionScript,
     "Write the fish completion script for {{NAME}} to standard output.\n"
     "\n"
     "To load the completion into the current shell:\n"
     "\n"
     "  {{NAME}} completion fish | source\n"
     "\n"
     "To load it into every new shell, run once:\n"
     "\n"
     "  {{NAME}} completion fish > ~/.config/fish/completions/{{NAME}}.fish\n"
     "\n"
     "The setup takes effect in shells started afterwards.\n"},
    {"powershell", powershellCompletionScript,
     "Write the PowerShell completion script for {{NAME}} to standard output.\n"
     "\n"
     "To load the completion into the current shell:\n"
     "\n"
     "  {{NAME}} completion powershell | Out-String | Invoke-Expression\n"
     "\n"
     "To load it into every new shell, add the output of the command above to your PowerShell\n"
     "profile.\n"},
};

std::unique_ptr<Command> makeShellCommand(const Shell& shell, const std::string& program) {
  auto command = std::make_unique<Command>(std::string(shell.name));
  command->shortText = "Generate the autocompletion script for " + std::string(shell.name);
  command->longText = fillCompletionTemplate(shell.longText, program);
  command->noArgs = true;
  // Only the bash command's use line goes without " [flags]", although each shell command has the
  // switch added below.
  command->plainUseLine = shell.name == "bash";
  command->addSwitch("no-descriptions", 0, "disable completion descriptions");
  // The handler runs long after this function has returned, so it holds its own copy of the
  // program's name and the plain function pointer, and no reference to a parameter.
  command->handler = [script = shell.script, program](Invocation& invocation) {
    // The switch turns descriptions off, hence the negation; its name must match the one given to
    // addSwitch above.
    const bool withDescriptions = !invocation.flags.getSwitch("no-descriptions");
    invocation.out.write(
        script(program, withDescriptions ? kCompletionRequest : kCompletionRequestNoDesc));
    // The script is the command's whole output: losing it is a failure.
    invocation.out.flush();
    // Asked after the flush, because a failure such as a full disk may show only when buffered
    // text is really written. An empty text means no failure; otherwise it becomes the error of
    // the run.
    if (std::string failure = invocation.out.writeFailure(); !failure.empty()) {
      invocation.error = Error(failure);
      return 1;
    }
    return 0;
  };
  return command;
}

}  // namespace

std::unique_ptr<Command> makeCompletionCommand(const Command& root) {
  auto completion = std::make_unique<Command>("completion");
  completion->shortText =
      Text::constant("Generate the autocompletion script for the specified shell");
  const std::string name(root.name());
  completion->longText = "Generate the autocompletion script for " + name +
                         " for the specified shell.\nSee each sub-command's help for details on "
                         "how to use the generated script.\n";
  // attachAutomaticCommands takes a child with this mark as the sign that the tree already has its
  // automatic commands, and completion uses it to tell this command from a program's own
  // `completion`.
  completion->automatic = true;
  // The root outlives its commands; a run makes the shells' commands only when it looks at them.
  completion->addChildrenLater([&root](Command& made) {
    // The root's name is read again here, since the local copy above is gone by the time this
    // runs.
    const std::string program(root.name());
    for (const Shell& shell : kShells)
      made.addCommand(makeShellCommand(shell, program));
  });
  return completion;
}

}  // namespace skelmar::commandline
