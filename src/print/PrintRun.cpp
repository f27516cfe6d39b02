/*
 * Draws a laid-out chart onto a page target: a set of exported picture files or one PDF file.
 * TPrintRun::run walks the preview's page dictionary. It hands pattern pages to the page drawing,
 * then calls the stitch-list, label, contents and info hooks, counting pages and reporting
 * progress as it goes. Each target follows the same call order: begin opens the first page, each
 * newPage closes one page and opens the next, and finish saves the result. When an exception ends
 * the run early, abort is called instead of finish. A progress callback that returns false throws
 * TCancelled, which unwinds to run.
 */
#include "PrintRun.h"

#include "ExportNames.h"
#include "core/Errors.h"
#include "core/SafeFile.h"
#include "core/Translation.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QPdfWriter>
#include <QSaveFile>
#include <new>

namespace tessaro {

// --- the run -------------------------------------------------------------------------

TPrintRun::TPrintRun(TPreview& preview, TPageDrawing& drawing, TRunTarget& target)
    : preview_(preview)
    , drawing_(drawing)
    , target_(target)
{
}

void TPrintRun::step()
{
    // position_ can pass maximum_ because newPage also steps for pages drawn by the hooks, so the
    // value reported is capped at the maximum.
    ++position_;
    if (progress_ && !progress_(std::min(position_, maximum_), maximum_))
        throw TCancelled();
}

void TPrintRun::newPage()
{
    target_.newPage();
    ++pages_;
    // A freshly opened page is blank until something is drawn on it; run uses this flag to decide
    // whether a page has to be opened.
    blankPage = true;
    step();
}

QPainter& TPrintRun::painter() { return target_.painter(); }

TPrintRunResult TPrintRun::run(const QString& jobTitle, const Progress& progress)
{
    progress_ = progress;
    position_ = 0;
    pages_ = 0;
    // The maximum counts every dictionary entry, including the title, contents, stitch-list, label
    // and information entries.
    maximum_ = int(preview_.mypages.size());
    const TCommonPrintSettings opts = preview_.options();
    TPrintRunResult result;
    bool begun = false;
    try {
        if (progress_ && !progress_(0, maximum_))
            throw TCancelled();
        target_.begin(jobTitle);
        begun = true;
        // begin already opened the first page, so the count starts at 1 without a newPage call.
        pages_ = 1;
        step();
        drawing_.prepare(*this);

        blankPage = true;
        if (opts.TitleEnabled) {
            drawing_.drawTitlePage(target_.painter());
            // Exactly the selected pages follow: no empty page after a lone title page.
            blankPage = !(opts.DesignEnabled || opts.LegendEnabled || opts.LabelsEnabled || opts.InfoEnabled
                          || opts.ContentsEnabled || opts.StepsListEnabled);
        }
        if (!blankPage)
            newPage();

        // The dictionary is ordered column by column, top to bottom: the page numbers' order.
        int processed = 0;
        for (const auto& [key, page] : preview_.mypages) {
            ++processed;
            // These kinds are not pattern pages; they are drawn after the loop by their own hooks,
            // or by the title-page call above.
            switch (page.PrintStitches) {
            case psBookHeader:
            case psBookFooter:
            case psStitchList:
            case psContents:
            case psLabels:
                continue;
            default:
                break;
            }
            // With the legend on but the design off, the legend position is switched to separate
            // before each pattern page is drawn.
            if (opts.LegendEnabled && !opts.DesignEnabled)
                preview_.SetPosition(pSeparate);
            drawing_.drawPatternPage(target_.painter(), key, page);
            blankPage = false;
            // processed also counts the skipped entries, so a new page is opened after every drawn
            // page except when it is the dictionary's last entry.
            if (processed < maximum_)
                newPage();
        }

        if (opts.StepsListEnabled)
            drawing_.drawStitchList(*this);
        if (opts.LabelsEnabled && preview_.colorCount > 0)
            drawing_.drawLabels(*this);
        if (opts.ContentsEnabled)
            drawing_.drawContents(*this);
        if (opts.InfoEnabled)
            drawing_.drawInfo(*this);
        target_.finish();
    } catch (const TCancelled&) {
        target_.abort();
        result.outcome = TPrintRunResult::Cancelled;
    } catch (const ETessaroError& e) {
        // A failure before begin finished leaves nothing open, so abort is only called once begin
        // has returned.
        if (begun)
            target_.abort();
        result.outcome = TPrintRunResult::Failed;
        result.message = tessaro::tr("Project was not printed") + QLatin1Char('\n') + e.message();
    } catch (const std::bad_alloc&) {
        if (begun)
            target_.abort();
        result.outcome = TPrintRunResult::Failed;
        result.message = tessaro::tr("Project was not printed") + QLatin1Char('\n')
            + tessaro::tr("There is not enough memory for a page of this size.");
    }
    // Only a completed run reports a page count; a cancelled or failed run reports 0.
    result.pages = result.outcome == TPrintRunResult::Done ? pages_ : 0;
    // This final call's return value is ignored.
    if (progress_) // the end, which can no longer be cancelled
        progress_(maximum_, maximum_);
    return result;
}

// --- exported pictures ------------------------------------------------------------------

QString prepareExportFolder(QString& folder, const QString& pattern)
{
    if (!IsValidFileName(pattern))
        return tessaro::tr("Filename is not valid");
    if (folder.trimmed().isEmpty())
        return tessaro::tr("Foldername is not valid");
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QDir::separator()))
        folder += QLatin1Char('/');
    if (!QDir().mkpath(folder))
        return tessaro::tr("Foldername is not valid");
    return QString();
}

// expected_ is raised to at least 1 before it is passed to exportFileName. A resolution of 0 or
// below falls back to 72.
TExportPictures::TExportPictures(const QString& folder, const QString& pattern, int expectedCount, bool designOnly,
                                 int imageType, int quality, QSize pageSize, int pixelsPerInch)
    : folder_(folder)
    , pattern_(pattern)
    , expected_(std::max(expectedCount, 1))
    , imageType_(imageType)
    , quality_(quality)
    , ppi_(pixelsPerInch > 0 ? pixelsPerInch : 72)
    , designOnly_(designOnly)
    , size_(pageSize)
{
}

TExportPictures::~TExportPictures()
{
    if (painter_.isActive())
        painter_.end();
}

void TExportPictures::startPicture()
{
    page_ = QImage(size_, QImage::Format_RGB32);
    // A null image means the buffer could not be allocated; it is reported as bad_alloc, so run
    // shows its out-of-memory message.
    if (page_.isNull())
        throw std::bad_alloc();
    page_.fill(Qt::white);
    // Font sizes in points follow the export resolution.
    const int dotsPerMetre = qRound(ppi_ / 0.0254);
    page_.setDotsPerMeterX(dotsPerMetre);
    page_.setDotsPerMeterY(dotsPerMetre);
    painter_.begin(&page_);
}

void TExportPictures::savePicture()
{
    painter_.end();
    // The index advances even when no name comes back, so numbering stays tied to page order.
    const QString name = exportFileName(pattern_, index_++, expected_, designOnly_, imageType_);
    if (name.isEmpty()) { // an image type without an encoder saves nothing
        page_ = QImage();
        return;
    }
    const QString path = folder_ + name;
    // The picture is encoded into memory first, so a failed encode never creates a file;
    // writeFileAtomically then writes the finished bytes.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, imageType_ == eitJpeg ? "jpeg" : imageType_ == eitBmp ? "bmp" : "png");
    if (imageType_ == eitJpeg)
        writer.setQuality(quality_);
    const bool encoded = writer.write(page_);
    // The page image is released before a possible throw, so a failed page does not keep its
    // memory.
    page_ = QImage();
    if (!encoded)
        throw EFileError(tessaro::tr("The picture %1 could not be written: %2").arg(path, writer.errorString()));
    writeFileAtomically(path, bytes);
    written_ << path;
}

void TExportPictures::begin(const QString&)
{
    index_ = 0;
    written_.clear();
    // begin opens the first picture, each newPage saves one picture and starts the next, and
    // finish saves the last.
    startPicture();
}

void TExportPictures::newPage()
{
    savePicture();
    startPicture();
}

void TExportPictures::finish() { savePicture(); }

void TExportPictures::abort() noexcept
{
    if (painter_.isActive())
        painter_.end();
    page_ = QImage();
}

// --- PDF files -------------------------------------------------------------------------------

QPageLayout::Orientation deviceOrientation(TFormat format)
{
    return format == fLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

TPdfFile::TPdfFile(const QString& fileName, const QPageSize& paper, QPageLayout::Orientation orientation, int dpi)
    : fileName_(fileName)
    , paper_(paper)
    , orientation_(orientation)
    , dpi_(dpi)
{
}

// A file that was begun but never finished is discarded. After finish, file_ is already reset, so
// this call has nothing to cancel.
TPdfFile::~TPdfFile() { abort(); }

TPageGeometry TPdfFile::geometry() const
{
    QSizeF mm = paper_.size(QPageSize::Millimeter);
    // The paper's sides are swapped when they disagree with the orientation. For example, A4 at
    // 210 x 297 mm in landscape becomes 297 x 210.
    if ((orientation_ == QPageLayout::Landscape) != (mm.width() > mm.height()))
        mm.transpose();
    return TPageGeometry::fromMillimetres(mm.width(), mm.height(), dpi_);
}

void TPdfFile::begin(const QString& jobTitle)
{
    file_ = std::make_unique<QSaveFile>(fileName_);
    if (!file_->open(QIODevice::WriteOnly))
        throw EFileError(tessaro::tr("The file %1 could not be written: %2").arg(fileName_, file_->errorString()));
    writer_ = std::make_unique<QPdfWriter>(file_.get());
    writer_->setResolution(dpi_);
    writer_->setTitle(jobTitle);
    writer_->setCreator(QStringLiteral("Tessaro"));
    // Zero margins make the whole paper the drawable page, matching the geometry computed from the
    // paper size.
    writer_->setPageLayout(QPageLayout(paper_, orientation_, QMarginsF(0, 0, 0, 0)));
    if (!painter_.begin(writer_.get()))
        throw EFileError(tessaro::tr("The file %1 could not be written: %2").arg(fileName_, file_->errorString()));
}

void TPdfFile::newPage()
{
    if (!writer_->newPage())
        throw EFileError(tessaro::tr("The file %1 could not be written: %2").arg(fileName_, file_->errorString()));
}

void TPdfFile::finish()
{
    painter_.end();
    // The painter's end completes the PDF, and the writer is released before the save file is
    // committed.
    writer_.reset();
    if (!file_->commit())
        throw EFileError(tessaro::tr("The file %1 could not be written: %2").arg(fileName_, file_->errorString()));
    file_.reset();
}

void TPdfFile::abort() noexcept
{
    if (painter_.isActive())
        painter_.end();
    writer_.reset();
    if (file_) {
        file_->cancelWriting();
        file_.reset(); // without a commit the temporary file goes
    }
}

} // namespace tessaro
