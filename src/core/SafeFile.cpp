#include "SafeFile.h"

#include "Errors.h"
#include "Translation.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <memory>
#include <system_error>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>
#include <unistd.h>
#endif

namespace tessaro {

namespace {

[[noreturn]] void writeFailed(const QString& fileName, const QString& reason)
{
    throw EFileError(tessaro::tr("Cannot write file \"%1\": %2").arg(fileName, reason));
}

#ifdef Q_OS_UNIX
QString systemReason(int error) { return QString::fromStdString(std::generic_category().message(error)); }
#endif

// Writes all bytes to the temporary file of `f` and makes sure they reached the
// disk. Any shortfall cancels the file, which then leaves nothing behind.
void writeAll(QSaveFile& f, const QByteArray& bytes)
{
    // Unbuffered, so that each write reaches the system here and its failure is
    // seen: commit() does not report a failed flush of buffered data.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFileError(tessaro::tr("Cannot create file \"%1\": %2").arg(f.fileName(), f.errorString()));
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        // A short write (the disk filled up) is followed by one that says why.
        const qint64 n = f.write(data, left);
        if (n <= 0) {
            const QString reason = f.errorString();
            f.cancelWriting();
            writeFailed(f.fileName(), reason);
        }
        data += n;
        left -= n;
    }
    if (!f.flush() || f.error() != QFileDevice::NoError) {
        const QString reason = f.errorString();
        f.cancelWriting();
        writeFailed(f.fileName(), reason);
    }
#ifdef Q_OS_UNIX
    // Some file systems report a full disk only when the data is forced out;
    // commit() syncs too but ignores the result.
    if (::fsync(f.handle()) != 0 && errno != EINVAL) {
        const QString reason = systemReason(errno);
        f.cancelWriting();
        writeFailed(f.fileName(), reason);
    }
#endif
}

void commit(QSaveFile& f)
{
    if (!f.commit())
        writeFailed(f.fileName(), f.errorString());
}

// A second name for the file about to be replaced, so that it can be put back
// when a later file of the same save fails. Empty when there was no file or the
// system cannot link it.
QString keepPrevious(const QString& target)
{
#ifdef Q_OS_UNIX
    if (!QFileInfo(target).isFile())
        return QString();
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString name = info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1String(".previous-")
            + QString::number(QRandomGenerator::global()->generate(), 36);
        if (::link(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) == 0)
            return name;
        if (errno != EEXIST)
            break;
    }
#else
    Q_UNUSED(target)
#endif
    return QString();
}

// Puts a replaced file back: its previous content when it was kept, else (a file
// that is new) removes it. False when that was not possible.
bool putBack(const QString& target, const QString& previous, bool existed)
{
#ifdef Q_OS_UNIX
    if (!previous.isEmpty())
        return std::rename(QFile::encodeName(previous).constData(), QFile::encodeName(target).constData()) == 0;
#else
    Q_UNUSED(previous)
#endif
    return !existed && QFile::remove(target);
}

} // namespace

void writeFileAtomically(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile f(fileName);
    writeAll(f, bytes);
    commit(f);
}

TWrittenFile::TWrittenFile(const QString& fileName, const QByteArray& bytes)
    : file_(std::make_unique<QSaveFile>(fileName))
{
    writeAll(*file_, bytes); // a failure drops the temporary file
}

TWrittenFile::TWrittenFile(TWrittenFile&&) noexcept = default;
TWrittenFile& TWrittenFile::operator=(TWrittenFile&&) noexcept = default;
TWrittenFile::~TWrittenFile() = default;

void commitFiles(std::vector<TWrittenFile>& files)
{
    struct Replaced {
        QString target, previous;
        bool existed;
    };
    std::vector<Replaced> replaced;
    for (size_t i = 0; i < files.size(); ++i) {
        QSaveFile& file = *files[i].file_;
        // Where a link points, the file it points to is replaced.
        const QFileInfo info(file.fileName());
        const bool existed = info.exists();
        const QString target = existed ? info.canonicalFilePath() : info.absoluteFilePath();
        const bool last = i + 1 == files.size();
        const QString previous = last ? QString() : keepPrevious(target);
        try {
            commit(file);
        } catch (const EFileError&) {
            if (!previous.isEmpty())
                QFile::remove(previous);
            for (auto r = replaced.rbegin(); r != replaced.rend(); ++r)
                putBack(r->target, r->previous, r->existed);
            throw;
        }
        replaced.push_back({target, previous, existed});
    }
    for (const Replaced& r : replaced)
        if (!r.previous.isEmpty())
            QFile::remove(r.previous);
}

void writeFilesAtomically(const std::vector<TFileContent>& files)
{
    std::vector<TWrittenFile> written;
    written.reserve(files.size());
    for (const TFileContent& c : files)
        written.emplace_back(c.fileName, c.bytes);
    commitFiles(written);
}

} // namespace tessaro
