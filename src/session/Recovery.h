#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <future>
#include <memory>
#include <vector>

class QLockFile;

namespace tessaro {

class TWorkspace;

// A recovery copy of the open chart: while the chart has unsaved changes a copy
// of it (with its ghost picture) is kept in the user's data folder, written in
// the background every few minutes and soon after a large change. The copy is
// removed when the chart is saved, replaced or closed without saving; a copy
// whose program is gone (crashed or killed) is offered at the next start.
class TRecovery : public QObject {
    Q_OBJECT
public:
    // A copy left behind by a program that is no longer running.
    struct TOrphan {
        QString stem;         // path without extension: stem + ".tsdp", ".png", ".json", ".lock"
        QString originalName; // the chart's file name when it was written
        bool named = false;   // the chart had been saved under that name before
        QDateTime written;
    };

    // Copies are written to `folder` (made when first needed).
    TRecovery(TWorkspace& ws, const QString& folder, QObject* parent = nullptr);
    ~TRecovery() override; // a clean end removes this program's copy

    // The recovery folder of a user: "Recovery" in the per-user data folder.
    static QString defaultFolder(TWorkspace& ws);

    // How often a changed chart is copied, and how soon after a large change.
    void setIntervals(int periodicMs, int afterLargeChangeMs);
    // Cells changed since the last copy that make a change "large".
    static constexpr qint64 kLargeChange = 2000;

    // Copies whose program has ended, newest first.
    std::vector<TOrphan> orphans() const;
    // Offers each orphan through the workspace's prompts: Yes restores it as the
    // open chart (unsaved, under its old name), No removes it, Cancel keeps it
    // for the next start. Returns true when a chart was restored.
    bool offerRestore();
    // Makes an orphan the open chart. Throws when the copy cannot be read; the
    // copy then stays where it is.
    void restore(const TOrphan& orphan);
    static void remove(const TOrphan& orphan);

    // Copies the chart now when it has unsaved changes not yet copied; the
    // file is written on a worker thread.
    void writeNow();
    // Waits for a copy being written.
    void waitForWrite();
    // Removes this program's copy.
    void discard();

    // This program's copy (without extension) and whether it exists.
    QString stem() const { return stem_; }
    bool hasCopy() const { return hasCopy_; }

signals:
    // A copy could not be written (reported once until a copy succeeds again).
    void writeFailed(const QString& message);

private:
    void rebind();
    void changed(qint64 cells);
    void finishWrite();
    bool ownLock();

    TWorkspace& ws_;
    QString folder_, stem_;
    std::unique_ptr<QLockFile> lock_;
    QTimer periodic_, soon_, poll_;
    QMetaObject::Connection savedConnection_;
    bool dirty_ = false; // changed since the last copy
    bool hasCopy_ = false;
    bool failedReported_ = false;
    qint64 changedCells_ = 0;
    qint64 ghostKey_ = 0; // the ghost picture the copy beside holds
    qint64 pendingGhostKey_ = 0;
    std::future<QString> writing_; // empty string = written
};

} // namespace tessaro
