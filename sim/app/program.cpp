#include "program.h"

#include "cli_options.h"
#include "headless.h"
#include "input_error.h"
#include "interactive.h"
#include "session.h"

#include <unistd.h>

#include <clocale>
#include <iostream>

namespace sim::app {

namespace {

// The view needs a terminal to draw on and one to read keys from.
bool on_a_terminal() { return isatty(STDOUT_FILENO) && isatty(STDIN_FILENO); }

int run_session(Session& session)
{
    if (session.options().headless || !on_a_terminal())
        return run_headless(session);
    return run_interactive(session);
}

} // namespace

int run_program(int argc, const char* const* argv)
{
    // Characters only: numbers are printed the same in every locale.
    std::setlocale(LC_CTYPE, "");
    try {
        CliOptions options = parse_cli(argc, argv);
        if (options.help || options.version) {
            std::cout << (options.help ? help_text() : version_text() + "\n");
            return kExitDone;
        }
        Session session(std::move(options));
        return run_session(session);
    } catch (const UsageError& e) {
        std::cerr << kProgramName << ": " << e.what() << '\n';
    } catch (const InputError& e) {
        std::cerr << kProgramName << ": " << e.what() << '\n';
    }
    return kExitBadInput;
}

} // namespace sim::app
