#include "CliSession.h"

namespace tessaro::cli {

bool TCliSession::start(QTextStream& err)
{
    ws.startUp(false);
    if (ws.terminateRequested) {
        err << "tessaro-cli: no installation found in " << store.fileName()
            << " (run \"tessaro-cli setup\" first)\n";
        return false;
    }
    return true;
}

} // namespace tessaro::cli
