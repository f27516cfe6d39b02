#pragma once

#include "print/Preview.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QString>
#include <functional>
#include <memory>

class QPdfWriter;
class QSaveFile;

namespace tessaro {

// Where the pages of one run go: a printer, a PDF file or exported pictures. The
// target owns the painter of the current page. Every failure raises ETessaroError
// (translated, naming the file where there is one).
class TRunTarget {
public:
    virtual ~TRunTarget() = default;
    // Starts the job; its first page becomes the current one.
    virtual void begin(const QString& jobTitle) = 0;
    // The canvas of the current page: one painter object for the whole run, so
    // whoever holds it draws on each new page with it.
    virtual QPainter& painter() = 0;
    // Finishes the current page and starts the next.
    virtual void newPage() = 0;
    // Finishes the last page and the job.
    virtual void finish() = 0;
    // Drops the job after a failure or a cancel; leaves no partial file behind.
    virtual void abort() noexcept = 0;
};

// The pages of a run as the drawing of the extra pages sees them. A page kind that
// starts on a page of its own calls newPage() only when the current page is not
// blank (beginPage does both), then clears the flag.
class TPageFeed {
public:
    virtual ~TPageFeed() = default;
    // The canvas of the current page.
    virtual QPainter& painter() = 0;
    // Finishes the current page and starts the next, blank one.
    virtual void newPage() = 0;
    // Nothing is drawn on the current page yet.
    bool blankPage = true;

    QPainter& beginPage()
    {
        if (!blankPage)
            newPage();
        blankPage = false;
        return painter();
    }
};

// The drawing of every page kind, called by the run in its fixed order.
class TPageDrawing {
public:
    virtual ~TPageDrawing() = default;
    // Once, on the first page before anything is drawn: sorts the key, builds what
    // the run shares. `feed` gives the pages of the whole run.
    virtual void prepare(TPageFeed& feed) = 0;
    // The title page onto the current page.
    virtual void drawTitlePage(QPainter& painter) = 0;
    // A pattern page (with its key parts) or a page of a separate legend, at `key`
    // of the page dictionary.
    virtual void drawPatternPage(QPainter& painter, TPageKey key, const TMyPage& page) = 0;
    // The extra pages, each starting its pages through `feed`.
    virtual void drawStitchList(TPageFeed& feed) = 0;
    virtual void drawLabels(TPageFeed& feed) = 0;
    virtual void drawContents(TPageFeed& feed) = 0;
    virtual void drawInfo(TPageFeed& feed) = 0;
};

struct TPrintRunResult {
    enum TOutcome { Done, Cancelled, Failed };
    TOutcome outcome = Done;
    QString message; // Failed: "Project was not printed" and the reason
    int pages = 0;   // pages the target received
};

// One print run over the page dictionary of `preview` (laid out by calc()): the
// title page, the pattern and key pages column by column, top to bottom, then
// stitch list, labels, contents and information page, each kind when selected.
//
// `progress` is told (position, maximum) when the run starts (0), at each new page
// and at the end; maximum is the number of pages in the dictionary. It returns
// false to cancel the run, which then drops the job.
class TPrintRun : private TPageFeed {
public:
    using Progress = std::function<bool(int position, int maximum)>;

    TPrintRun(TPreview& preview, TPageDrawing& drawing, TRunTarget& target);
    TPrintRunResult run(const QString& jobTitle, const Progress& progress = {});

private:
    struct TCancelled { };
    QPainter& painter() override;
    void newPage() override;
    void step();

    TPreview& preview_;
    TPageDrawing& drawing_;
    TRunTarget& target_;
    Progress progress_;
    int position_ = 0, maximum_ = 0, pages_ = 0;
};

// Exported page pictures: each page is a white 32-bit picture of the page size and
// is written (complete, or not at all) as soon as the next page starts, so memory
// does not grow with the number of pages.
class TExportPictures : public TRunTarget {
public:
    // `folder` must exist (see prepareExportFolder); `pattern` is a valid file name
    // pattern; `expectedCount` pictures give the digits of the numbers.
    TExportPictures(const QString& folder, const QString& pattern, int expectedCount, bool designOnly, int imageType,
                    int quality, QSize pageSize, int pixelsPerInch);
    ~TExportPictures() override;

    void begin(const QString& jobTitle) override;
    QPainter& painter() override { return painter_; }
    void newPage() override;
    void finish() override;
    void abort() noexcept override;

    const QStringList& writtenFiles() const { return written_; }

private:
    void startPicture();
    void savePicture();

    QString folder_, pattern_;
    int expected_, imageType_, quality_, ppi_;
    bool designOnly_;
    QSize size_;
    QImage page_;
    QPainter painter_;
    int index_ = 0;
    QStringList written_;
};

// Checks the export destination before anything is drawn: the file name pattern
// must be valid ("Filename is not valid") and the folder is made with its missing
// parents ("Foldername is not valid"). Returns the translated message, empty when
// all is well. `folder` becomes the folder with its separator.
QString prepareExportFolder(QString& folder, const QString& pattern);

// A PDF file of pages of the given paper size and orientation at `dpi`, written
// beside its name and taking it only when complete.
class TPdfFile : public TRunTarget {
public:
    TPdfFile(const QString& fileName, const QPageSize& paper, QPageLayout::Orientation orientation, int dpi = 300);
    ~TPdfFile() override;

    // The full page as the layout needs it.
    TPageGeometry geometry() const;

    void begin(const QString& jobTitle) override;
    QPainter& painter() override { return painter_; }
    void newPage() override;
    void finish() override;
    void abort() noexcept override;

private:
    QString fileName_;
    QPageSize paper_;
    QPageLayout::Orientation orientation_;
    int dpi_;
    std::unique_ptr<QSaveFile> file_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
};

// The page orientation a layout format asks of a device: landscape for fLandscape,
// portrait otherwise.
QPageLayout::Orientation deviceOrientation(TFormat format);

} // namespace tessaro
