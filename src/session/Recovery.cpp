/*
 * Keeps a crash copy of the open, unsaved chart and offers leftover copies from earlier runs. Each
 * program owns a stem in the recovery folder; its copy is a chart, a ghost picture and a JSON
 * description, guarded by a lock file held until discard. Change signals from the pattern set
 * dirty_ and add to a count of changed cells. A periodic timer, and a single-shot timer armed
 * after large changes, call writeNow. writeNow builds the bytes on the calling thread and writes
 * the files on a background task whose result poll_ collects. Saving or replacing the chart
 * discards the copy. orphans and offerRestore handle copies left by other runs.
 */
#include "Recovery.h"

#include "FileCommands.h"
#include "files/TsdFile.h"
#include "core/Errors.h"
#include "core/UserFolders.h"
#include "session/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <algorithm>

namespace tessaro {

namespace {

// The periodic copy comes every 3 minutes, and a large change brings one 5 seconds later. A
// description larger than 64 KiB is not parsed.
constexpr int kPeriodicMs = 3 * 60 * 1000;
constexpr int kAfterLargeChangeMs = 5 * 1000;
constexpr qint64 kMaxMetaSize = 64 * 1024;

QString chartOf(const QString& stem) { return stem + QStringLiteral(".tsdp"); }
QString ghostOf(const QString& stem) { return stem + QStringLiteral(".png"); }
QString metaOf(const QString& stem) { return stem + QStringLiteral(".json"); }
QString lockOf(const QString& stem) { return stem + QStringLiteral(".lock"); }

} // namespace

TRecovery::TRecovery(TWorkspace& ws, const QString& folder, QObject* parent)
    : QObject(parent)
    , ws_(ws)
    , folder_(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'))
{
    // A name of its own per program, so two running programs keep their copies apart.
    stem_ = folder_ + QStringLiteral("chart-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmsszzz")) + QLatin1Char('-')
        + QString::number(QCoreApplication::applicationPid());

    periodic_.setInterval(kPeriodicMs);
    soon_.setSingleShot(true);
    soon_.setInterval(kAfterLargeChangeMs);
    // While a background write is outstanding, poll_ checks every 200 ms whether it has finished.
    poll_.setInterval(200);
    connect(&periodic_, &QTimer::timeout, this, &TRecovery::writeNow);
    connect(&soon_, &QTimer::timeout, this, &TRecovery::writeNow);
    // A finished write is collected first. Once no write remains, polling stops and a new copy
    // starts at once if a large change piled up in the meantime.
    connect(&poll_, &QTimer::timeout, this, [this] {
        if (writing_.valid() && writing_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            finishWrite();
        if (!writing_.valid()) {
            poll_.stop();
            if (dirty_ && changedCells_ >= kLargeChange)
                writeNow();
        }
    });
    periodic_.start();

    TPattern& p = ws_.Pattern;
    // Changed area counts as cells, so a 10 by 20 rect adds 200; quarter changes count a quarter
    // of that area, 50. Changes that add 0 only mark the copy dirty for the periodic timer. A
    // replaced pattern counts as a large change at once.
    connect(&p, &TPattern::cellsChanged, this, [this](const QRect& r) { changed(qint64(r.width()) * r.height()); });
    connect(&p, &TPattern::quartersChanged, this,
            [this](const QRect& r) { changed(qint64(r.width()) * r.height() / 4); });
    connect(&p, &TPattern::stitchesChanged, this, [this] { changed(0); });
    connect(&p, &TPattern::colorsChanged, this, [this] { changed(0); });
    connect(&p, &TPattern::ghostChanged, this, [this] { changed(0); });
    connect(&p, &TPattern::patternReplaced, this, [this] { changed(kLargeChange); });
    connect(&ws_, &TWorkspace::stitchReplaced, this, &TRecovery::rebind);
    rebind();
    // An unsaved chart present at start gets its copy at the first timer.
    dirty_ = !ws_.Stitch->fileSaved();
}

// On a normal end the copy and the lock are removed, so only an abnormal end leaves files for
// orphans to find.
TRecovery::~TRecovery() { discard(); }

QString TRecovery::defaultFolder(TWorkspace& ws)
{
    // With no data path set, the user data folder is used; the result always ends in "/".
    const QString data = ws.Stitch->PathData.isEmpty() ? defaultUserDataFolder() : ws.Stitch->PathData;
    return QDir::cleanPath(data + QStringLiteral("/Recovery")) + QLatin1Char('/');
}

void TRecovery::setIntervals(int periodicMs, int afterLargeChangeMs)
{
    // start restarts the periodic timer with the new interval; soon_ only takes its interval for
    // the next large change.
    periodic_.start(periodicMs);
    soon_.setInterval(afterLargeChangeMs);
}

void TRecovery::rebind()
{
    // A new chart replaces the one the copy was of.
    discard();
    disconnect(savedConnection_);
    savedConnection_ = connect(ws_.Stitch.get(), &TStitch::fileSavedChanged, this, [this](bool saved) {
        if (saved)
            discard();
    });
}

void TRecovery::changed(qint64 cells)
{
    dirty_ = true;
    changedCells_ += cells;
    // soon_ is not restarted while it is running, so continued editing cannot push the write
    // beyond the delay counted from when the threshold was crossed.
    if (changedCells_ >= kLargeChange && !soon_.isActive())
        soon_.start();
}

bool TRecovery::ownLock()
{
    // The lock is taken lazily at the first write. A folder that cannot be made, or a lock another
    // process holds, returns false; tryLock(0) does not wait.
    if (lock_)
        return true;
    if (!QDir().mkpath(folder_))
        return false;
    auto lock = std::make_unique<QLockFile>(lockOf(stem_));
    lock->setStaleLockTime(0); // held for the program's whole run
    if (!lock->tryLock(0))
        return false;
    lock_ = std::move(lock);
    return true;
}

void TRecovery::writeNow()
{
    // Nothing is written while the chart is clean or saved.
    if (!dirty_ || ws_.Stitch->fileSaved())
        return;
    // A write still running defers this one to the poll; a finished write is collected before the
    // next starts.
    if (writing_.valid()) {
        if (writing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            poll_.start(); // the copy being written is followed by this one
            return;
        }
        finishWrite();
    }
    if (!ownLock()) {
        // Only the first failure of a run is reported; a successful write clears the flag.
        if (!failedReported_) {
            failedReported_ = true;
            emit writeFailed(tessaro::tr("Cannot create the folder \"%1\".").arg(folder_));
        }
        return;
    }

    TStitch& st = *ws_.Stitch;
    QByteArray chart;
    try {
        // The chart is serialised here from the live state, so the background task works only on
        // its own copies of bytes.
        chart = buildTSD(st, ws_.Pattern);
    } catch (const ETessaroError& e) {
        if (!failedReported_) {
            failedReported_ = true;
            emit writeFailed(e.message());
        }
        return;
    }
    QJsonObject meta;
    meta[QStringLiteral("file")] = st.filename();
    meta[QStringLiteral("named")] = st.FileNameAssigned;
    meta[QStringLiteral("written")] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    const QByteArray metaBytes = QJsonDocument(meta).toJson();

    // The ghost picture is written again only when it is another picture.
    const QImage ghost = ws_.Pattern.GhostBitmap();
    // A key of 0 means there is no ghost. The picture is written only when its key differs from
    // the last successfully written one. An already encoded PNG is reused when its key matches;
    // otherwise the encoding runs on another thread.
    const qint64 ghostKey = ghost.isNull() ? 0 : ghost.cacheKey();
    std::shared_future<QByteArray> png;
    const bool writeGhost = ghostKey != 0 && ghostKey != ghostKey_;
    if (writeGhost)
        png = ws_.Pattern.GhostPngKey == ghostKey && ws_.Pattern.GhostPng.valid()
            ? ws_.Pattern.GhostPng
            : std::async(std::launch::async, encodeGhostPicture, ghost).share();

    const QString stem = stem_;
    // The task captures only values, never the workspace. It writes in order: ghost, chart,
    // description.
    writing_ = std::async(std::launch::async, [stem, chart, metaBytes, png, writeGhost, ghostKey]() -> QString {
        try {
            if (writeGhost) {
                const QByteArray bytes = png.get();
                if (!bytes.isEmpty())
                    writeFileAtomically(ghostOf(stem), bytes);
            } else if (ghostKey == 0) {
                QFile::remove(ghostOf(stem));
            }
            writeFileAtomically(chartOf(stem), chart);
            // Written last: a copy counts once its description is there.
            writeFileAtomically(metaOf(stem), metaBytes);
            return QString();
        } catch (const ETessaroError& e) {
            return e.message();
        } catch (const std::exception& e) {
            return QString::fromLocal8Bit(e.what());
        }
    });
    // The state is reset as soon as the write starts. pendingGhostKey_ becomes ghostKey_ only when
    // the write succeeds, and hasCopy_ lets discard remove the files.
    pendingGhostKey_ = ghostKey;
    dirty_ = false;
    changedCells_ = 0;
    hasCopy_ = true;
    poll_.start();
}

void TRecovery::finishWrite()
{
    if (!writing_.valid())
        return;
    const QString error = writing_.get();
    if (error.isEmpty()) {
        failedReported_ = false;
        ghostKey_ = pendingGhostKey_;
        return;
    }
    // After a failure ghostKey_ is reset, so the next write encodes the ghost again.
    dirty_ = true; // try again at the next occasion
    ghostKey_ = 0;
    if (!failedReported_) {
        failedReported_ = true;
        emit writeFailed(error);
    }
}

void TRecovery::waitForWrite()
{
    if (writing_.valid()) {
        writing_.wait();
        finishWrite();
    }
}

void TRecovery::discard()
{
    // The running write is waited for first, so it cannot recreate files after they are removed.
    // The lock is released last.
    waitForWrite();
    soon_.stop();
    dirty_ = false;
    changedCells_ = 0;
    ghostKey_ = 0;
    if (hasCopy_) {
        QFile::remove(metaOf(stem_));
        QFile::remove(chartOf(stem_));
        QFile::remove(ghostOf(stem_));
        hasCopy_ = false;
    }
    lock_.reset(); // unlocking removes the lock file
}

std::vector<TRecovery::TOrphan> TRecovery::orphans() const
{
    std::vector<TOrphan> found;
    const QDir dir(folder_);
    const QStringList metas = dir.entryList({QStringLiteral("chart-*.json")}, QDir::Files);
    for (const QString& name : metas) {
        // chopped(5) strips ".json" to give the other program's stem; the program's own stem is
        // skipped.
        const QString stem = dir.filePath(name.chopped(5));
        if (stem == stem_)
            continue;
        QLockFile lock(lockOf(stem));
        lock.setStaleLockTime(0);
        // A lock still held means that program is running: its copy is its own.
        if (QFileInfo::exists(lockOf(stem)) && !lock.tryLock(0))
            continue;
        lock.unlock();
        TOrphan o;
        o.stem = stem;
        // A description whose chart file is gone is deleted and skipped.
        if (!QFileInfo(chartOf(stem)).isFile()) {
            remove(o); // a description without its chart is of no use
            continue;
        }
        QFile f(metaOf(stem));
        // An oversized or unreadable description leaves the name empty and the time invalid; the
        // chart file's modification time then stands in as the time.
        if (f.size() <= kMaxMetaSize && f.open(QIODevice::ReadOnly)) {
            const QJsonObject meta = QJsonDocument::fromJson(f.readAll()).object();
            o.originalName = meta.value(QStringLiteral("file")).toString();
            o.named = meta.value(QStringLiteral("named")).toBool();
            o.written = QDateTime::fromString(meta.value(QStringLiteral("written")).toString(), Qt::ISODateWithMs);
        }
        if (!o.written.isValid())
            o.written = QFileInfo(chartOf(stem)).lastModified();
        found.push_back(o);
    }
    // The newest copies come first.
    std::sort(found.begin(), found.end(), [](const TOrphan& a, const TOrphan& b) { return a.written > b.written; });
    return found;
}

void TRecovery::remove(const TOrphan& orphan)
{
    // All four files are deleted; files that are already missing are skipped by QFile::remove.
    for (const QString& f : {metaOf(orphan.stem), chartOf(orphan.stem), ghostOf(orphan.stem), lockOf(orphan.stem)})
        QFile::remove(f);
}

void TRecovery::restore(const TOrphan& orphan)
{
    // Opening takes the pattern folder from the file; the copy's folder is not the user's.
    const QString patternsPath = ws_.Stitch->PatternsPath;
    OpenFile(ws_, chartOf(orphan.stem));
    TStitch& st = *ws_.Stitch;
    st.PatternsPath = patternsPath;
    // The name comes from the description, or a fresh new name when it has none. The chart counts
    // as named only when it was named and a name exists. It is always left unsaved.
    st.SetFileName(orphan.originalName.isEmpty() ? ws_.newFileName() : orphan.originalName);
    st.FileNameAssigned = orphan.named && !orphan.originalName.isEmpty();
    st.fileMode = st.FileNameAssigned ? fmOpen : fmNew;
    st.SetFileSaved(false);
    // The orphan's files are deleted only after OpenFile succeeded; if OpenFile throws, they stay
    // for the next start.
    remove(orphan);
    // The restored chart is at once this program's copy, until it is saved.
    dirty_ = true;
    // The restored chart is written as this program's copy straight away.
    writeNow();
}

bool TRecovery::offerRestore()
{
    // Each copy is asked about in turn, newest first. Yes restores it and stops. No deletes it and
    // goes on. Any other answer stops and keeps the rest. A failed restore shows its message and
    // returns false.
    for (const TOrphan& o : orphans()) {
        const QString name = o.originalName.isEmpty() ? ws_.newFileName() : QFileInfo(o.originalName).fileName();
        const QString question
            = tessaro::tr("Tessaro was not closed properly. Changes to \"%1\" of %2 were kept. Restore them?")
                  .arg(name, o.written.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        switch (ws_.prompts.askYesNoCancel(question)) {
        case TUserPrompts::mrYes:
            try {
                restore(o);
                return true;
            } catch (const ETessaroError& e) {
                ws_.prompts.showMessage(e.message());
                return false;
            }
        case TUserPrompts::mrNo:
            remove(o);
            break;
        default:
            return false; // kept for the next start
        }
    }
    return false;
}

} // namespace tessaro
