#pragma once

#include "core/Errors.h"

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <csignal>
#include <exception>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessaro::test {

// What a child process reported: exit code 0 and the text its body returned,
// 1 and the message of the ETessaroError it raised, 2 for any other exception,
// -1 when it did not exit on its own (a signal, or the minute ran out).
struct TChildOutcome {
    int code = -1;
    QString text;
};

// A child process started by startChild.
struct TChild {
    pid_t pid = -1;
    int output = -1; // read end of the pipe the child reports through
};

// Runs `body` in a forked copy of this process. With a limit, no file of the
// child may grow beyond that many bytes, and a write past it fails the way it
// fails on a full disk (SIGXFSZ is ignored).
inline TChild startChild(const std::function<QString()>& body, long long fileSizeLimit = -1)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(60);
        if (fileSizeLimit >= 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        int code = 0;
        QByteArray text;
        try {
            text = body().toUtf8();
        } catch (const ETessaroError& e) {
            code = 1;
            text = e.message().toUtf8();
        } catch (const std::exception& e) {
            code = 2;
            text = e.what();
        }
        for (qsizetype done = 0; done < text.size();) {
            const ssize_t n = ::write(fds[1], text.constData() + done, size_t(text.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        ::_exit(code); // no destructors or test-framework exit code in the copy
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Waits for the child and collects its report.
inline TChildOutcome finishChild(const TChild& child)
{
    if (child.pid < 0)
        return {};
    QByteArray text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(child.output, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(buffer, n);
    }
    ::close(child.output);
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) { }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, QString::fromUtf8(text)};
}

inline TChildOutcome runInChild(const std::function<QString()>& body, long long fileSizeLimit = -1)
{
    return finishChild(startChild(body, fileSizeLimit));
}

} // namespace tessaro::test
