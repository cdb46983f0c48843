/*
 * Keeps the PowerShell completion script as a template and fills it in for one program. The script
 * registers a completer that runs the program, reads the instruction from the last line and makes
 * a CompletionResult of each candidate.
 */
#include "commandline/completion_scripts.h"
#include "commandline/completion_template.h"

namespace skelmar::commandline {
namespace {

// A word that ends right at the cursor is left out of $words, so it is sent once, as $current. The
// @() around the call keeps a one-line answer an array; otherwise $reply[-1] would be its last
// character. CompletionResult refuses an empty tooltip, so the name stands in for a missing
// description.
constexpr std::string_view kScript = R"script(# PowerShell completion for {{NAME}}
# Load it into the current shell with:
#   {{NAME}} completion powershell | Out-String | Invoke-Expression

Register-ArgumentCompleter -Native -CommandName '{{NAME}}' -ScriptBlock {
    param($wordToComplete, $commandAst, $cursorPosition)
    # The words before the one being completed; the first is the program.
    $words = @($commandAst.CommandElements |
        Where-Object { $_.Extent.EndOffset -lt $cursorPosition } |
        ForEach-Object { $_.Extent.Text })
    if ($words.Count -eq 0) { return }
    $current = $wordToComplete
    # PowerShell before 7.3 drops an empty argument on its way to a program; quotes keep it.
    if ($current -eq '' -and $PSNativeCommandArgumentPassing -notin 'Standard', 'Windows') {
        $current = '""'
    }
    $typed = @($words | Select-Object -Skip 1)
    $reply = @(& $words[0] {{REQUEST}} @typed $current 2>$null)
    # The last line tells whether file names may be offered when nothing else is: ":0" yes.
    if ($reply.Count -eq 0 -or $reply[-1] -notmatch '^:[0-9]+$') { return }
    $instruction = $reply[-1]
    $candidates = @($reply | Select-Object -SkipLast 1)
    if ($candidates.Count -eq 0) {
        # Any answer at all keeps PowerShell from offering file names.
        if ($instruction -ne ':0') { '' }
        return
    }
    foreach ($line in $candidates) {
        $name, $description = $line -split "`t", 2
        if (-not $description) { $description = $name }
        [System.Management.Automation.CompletionResult]::new(
            $name, $name, 'ParameterValue', $description)
    }
}
)script";

}  // namespace

// Needs no function name: the completer is a script block.
std::string powershellCompletionScript(std::string_view name, std::string_view request) {
  return fillCompletionTemplate(kScript, name, request);
}

}  // namespace skelmar::commandline
