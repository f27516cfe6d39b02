/*
 * Starts the headless session for a command. A start-up error, or a start-up that asks to end
 * because nothing is installed, is told on stderr with the command's name, and false tells the
 * caller to stop.
 */
#include "CliSession.h"

#include "core/Errors.h"

namespace tessaro::cli {

bool TCliSession::start(const char* command, QTextStream& err)
{
    try {
        ws.startUp(false);
    } catch (const ETessaroError& e) {
        err << "tessaro-cli " << command << ": " << e.message() << "\n";
        return false;
    }
    if (ws.terminateRequested) {
        err << "tessaro-cli: no installation found in " << store.fileName() << " (run \"tessaro-cli setup\" first)\n";
        return false;
    }
    return true;
}

} // namespace tessaro::cli
