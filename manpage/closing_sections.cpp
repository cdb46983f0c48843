/*
 * Builds the closing part of a manual page as troff source written with the man macros. Five fixed
 * texts hold one section apiece, and a single function joins them into one string. Nothing in them
 * is computed or taken from the rest of the program, so the limits, paths and file modes they
 * quote have to be edited by hand when the behaviour changes. No .TH line is among them, so the
 * result has to follow a page header.
 */
#include "manpage/closing_sections.h"

namespace skelmar::manpage {
namespace {

constexpr const char* kExitStatus = R"troff(.SH EXIT STATUS
.TP
.B 0
The command did what it was asked; help, version and completion output also end with 0.
.TP
.B 1
Any failure: a command the service refused, a request that failed, a mistyped command line
or a configuration file that cannot be read as JSON.
.PP
Commands write everything they print to standard output, their error lines included, so a
script tells success from failure by the exit status, not by the stream.
Standard error gets the lines of the command-line parser (an unknown command or flag, a
missing argument, each followed by the usage), the message of the help command for an unknown
topic, and the error that a broken configuration file gives before any command runs.
Help, the version line and completion scripts go to standard output.
)troff";

// Macros such as .BR and .IB switch fonts between arguments and join them without spaces, so a
// blank to be printed needs quotes: HTTPS_PROXY ", " https_proxy gives two bold names with a roman
// comma and space between. Names with a leading dot, like .example.com, are arguments of .B, since
// at the start of a line they would be read as requests.
constexpr const char* kEnvironment = R"troff(.SH ENVIRONMENT
.TP
.B HOME
Where the configuration file lives (\fI$HOME/.skelmar/config.json\fR); a different
.B HOME
is a different account.
On Windows,
.B USERPROFILE
takes its place.
.TP
.BR HTTPS_PROXY ", " https_proxy
The proxy for requests to an https base URL, as
.IB host : port
or
.BI http:// host : port\fR,
.BR https:// ...
or
.BR socks5:// ...
(with
.IB user : password @
before the host when the proxy asks for it).
The upper-case name wins when both are set.
.TP
.BR HTTP_PROXY ", " http_proxy
The same for an http base URL.
.TP
.BR NO_PROXY ", " no_proxy
Hosts reached directly, separated by commas:
.B *
for every host;
.B example.com
for that host and its subdomains;
.B .example.com
or
.B *.example.com
for the subdomains only;
.B example.com:8443
for that port only;
an IP address such as
.B 192.0.2.7
or a range such as
.B 10.0.0.0/8
or
.BR fd00::/8 .
.B localhost
and the loopback addresses are never proxied.
.B ALL_PROXY
is not read.
.TP
.B SSL_CERT_FILE
A file of PEM certificates trusted in place of the system's
(\fI/etc/ssl/certs\fR).
.TP
.B SSL_CERT_DIR
Directories of certificates (hashed names, as \fBopenssl rehash\fR or
\fBupdate\-ca\-certificates\fR leave them), separated by colons, trusted in place of the
system's.
)troff";

// .TQ adds another tag to the item that .TP opened, so the three completion paths share one
// description. Hyphens in paths are written \- to come out as the plain character a reader can
// copy into a shell.
constexpr const char* kFiles = R"troff(.SH FILES
.TP
.I ~/.skelmar/config.json
The API key and the service's base URL, as JSON with the members
.B api_key
and
.BR base_url ,
written by
.BR "skelmar auth" ,
.B "skelmar logout"
and
.BR "skelmar config set" .
The directory is created with permissions 0700 and the file with 0600 (owner only); an
existing file keeps its permissions, owner and group.
A change is written to a new file beside it and renamed over the old one, so the file is
replaced atomically: another run reads the old content or the new, never a part.
A file with several hard links is rewritten in place instead, so that all its names stay one
file.
Runs that change the file at the same time take turns through the lock file
.I config.json.lock
beside it, and each applies its own change to what the file holds then.
A run waits at most ten seconds for a lock that another run holds (saying so on standard error
after a second), then fails and changes nothing: a run stopped in the middle of a save may never
let go.
A file that cannot be written, or that is not a regular file, is never replaced.
A file larger than 1 MiB stops every command; a real one holds a few hundred bytes.
A symbolic link to the file or to its directory is followed only when the user running the
program or root owns it, or when what it names has the link's owner: root running with another
user's home does not write through a link of that user to a file that is not theirs.
What root creates in another user's home (the directory, the file and the lock) belongs to
that user.
Without a home directory the file is
.I .skelmar
in the current directory.
A file that is not valid JSON stops every command, with the line and column of the fault.
.TP
.I /usr/share/bash\-completion/completions/skelmar
.TQ
.I /usr/share/zsh/vendor\-completions/_skelmar
.TQ
.I /usr/share/fish/vendor_completions.d/skelmar.fish
The completion scripts the package installs.
Installed under another prefix, such as
.I /usr/local
or
.IR ~/.local ,
the zsh script is
.IR PREFIX/share/zsh/site\-functions/_skelmar .
)troff";

// The raw string needs its delimiter here: "$(mktemp \-d)" holds a parenthesis followed by a
// quote, which would end a string without one. Samples stand between .nf and .fi to keep their
// line breaks; an unclosed .nf would leave the prose after it unfilled. \e prints a backslash, so
// %s\en is shown as %s\n. The sed sample depends on the line send prints: "  TID: abc" gives abc,
// while another label or indent would leave tid empty.
constexpr const char* kExamples = R"troff(.SH EXAMPLES
Send a notification from a CI job, with the key from the job's secret variables and a
throwaway home directory, so that nothing is left on the runner:
.PP
.RS 4
.nf
export HOME="$(mktemp \-d)"
skelmar config set api_key "$SKELMAR_API_KEY"
skelmar send \-t "Build $CI_PIPELINE_ID" \-m "All tests passed"
.fi
.RE
.PP
.B skelmar config set api_key
stores the key without asking the service;
.B skelmar auth
would check it with the service first.
.PP
Keep several accounts, one home directory each:
.PP
.RS 4
.nf
mkdir \-p ~/.skelmar\-accounts/work ~/.skelmar\-accounts/home
HOME=~/.skelmar\-accounts/work skelmar auth "$WORK_KEY"
HOME=~/.skelmar\-accounts/home skelmar auth "$HOME_KEY"
alias skelmar\-work=\(aqHOME=~/.skelmar\-accounts/work skelmar\(aq
.fi
.RE
.PP
Capture the TID of what was just created; the exit status says whether it worked, and a
failure's message is on standard output:
.PP
.RS 4
.nf
if out=$(skelmar send \-t Deploy \-m "Version 2.1 is live"); then
  tid=$(printf \(aq%s\en\(aq "$out" | sed \-n \(aqs/^  TID: *//p\(aq)
  echo "sent as $tid"
else
  printf \(aq%s\en\(aq "$out" >&2
  exit 1
fi
.fi
.RE
.PP
Send a long text from a file.
The text travels as one command\-line argument, which the system limits: on Linux one
argument may hold at most 128 KiB (131072 bytes), and all arguments and the environment
together at most what
.B getconf ARG_MAX
prints (usually 2 MiB); beyond that the shell fails with \(lqArgument list too long\(rq before skelmar starts.
On Windows the whole command line is limited to 32767 characters.
Keep the end of a log, for instance:
.PP
.RS 4
.nf
skelmar send \-t "Build log" \-m "$(tail \-c 60000 build.log)"
.fi
.RE
.PP
Go through a proxy, except for the hosts of the internal network:
.PP
.RS 4
.nf
export HTTPS_PROXY=http://proxy.example.com:3128
export NO_PROXY=.corp.example.com,10.0.0.0/8
skelmar messages list
.fi
.RE
.PP
Trust a private certificate authority, for a service behind a company's TLS gateway: either
add it to the system's certificates once (Debian and Ubuntu), or name a bundle for one run.
A bundle replaces the system's certificates, so it should hold every authority needed:
.PP
.RS 4
.nf
sudo cp company\-ca.crt /usr/local/share/ca\-certificates/
sudo update\-ca\-certificates

cat /etc/ssl/certs/ca\-certificates.crt company\-ca.pem > ca\-bundle.pem
SSL_CERT_FILE=ca\-bundle.pem skelmar profile
.fi
.RE
)troff";

// The section number is a separate argument, set in roman right against the bold name, as in
// curl(1). A new last entry needs a comma added to the one before it.
constexpr const char* kSeeAlso = R"troff(.SH SEE ALSO
.BR curl (1),
.BR skelmar\-service (1)
)troff";

}  // namespace

// The order of the appends is the order on the page. Nothing is put between the pieces, which
// works because each ends with its own line break; a new section must do the same.
std::string closingSections() {
  std::string out = kExitStatus;
  out += kEnvironment;
  out += kFiles;
  out += kExamples;
  out += kSeeAlso;
  return out;
}

}  // namespace skelmar::manpage
