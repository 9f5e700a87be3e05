#ifndef RAVELTO_PUBLISH_PUBLISHCOMMAND_H
#define RAVELTO_PUBLISH_PUBLISHCOMMAND_H

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class UpdateService;

// The commands of ravelto-publish, without the program name: check, serve
// and export, with --help on each (see the usage they print).
// Returns the exit status: 0 done, 1 the store or the output has problems
// (one line each on err), 2 the command line is wrong.
// serve calls runUntilStopped with the ready service; it returns when the
// service should end. Progress is a self-rewriting line when err is a
// terminal, plain lines otherwise.
int RunPublish(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::function<void(UpdateService&)>& runUntilStopped, bool errIsTerminal = false);

#endif
