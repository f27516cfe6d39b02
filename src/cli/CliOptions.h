#pragma once

#include <QStringList>
#include <QTextStream>
#include <algorithm>

namespace tessaro::cli {

// Takes "--name VALUE" out of args; returns VALUE or def.
inline QString takeOption(QStringList& args, const QString& name, const QString& def = QString())
{
    const qsizetype i = args.indexOf(name);
    if (i < 0)
        return def;
    const QString v = i + 1 < args.size() ? args[i + 1] : QString();
    args.remove(i, std::min<qsizetype>(2, args.size() - i));
    return v;
}

inline bool takeFlag(QStringList& args, const QString& name) { return args.removeAll(name) > 0; }

// Reports the first "--option" nobody took; true when there was one.
inline bool rejectLeftovers(const QStringList& args, const char* command, QTextStream& err)
{
    for (const QString& a : args)
        if (a.startsWith(QLatin1String("--"))) {
            err << "tessaro-cli " << command << ": unknown option " << a << "\n";
            return true;
        }
    return false;
}

} // namespace tessaro::cli
