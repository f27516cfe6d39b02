/*
 * Implements the preview command, which renders a chart as it looks stitched and saves it as a PNG
 * or JPEG picture. All options are parsed before the session starts: usage errors return 2, and
 * failures after start-up return 1. The picture size is checked with sizeProblem before drawing,
 * so an oversized picture is refused before it is rendered. The picture is encoded in memory and
 * then written with writeFileAtomically.
 */
#include "CliOptions.h"
#include "CliSession.h"
#include "Commands.h"

#include "core/Errors.h"
#include "core/SafeFile.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "extras/RealPreview.h"
#include "session/FileCommands.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

namespace tessaro::cli {

namespace {

// The chart as it looks stitched, as the "Real Preview" window draws it.
int runPreview(const TArgs& args, QTextStream& out, QTextStream& err)
{
    const QString output = args.value(QStringLiteral("-o"));
    QString zoomText = args.value(QStringLiteral("--zoom"));
    QString lookText = args.value(QStringLiteral("--look"));
    // Only a null value, meaning the option was not given, is replaced by a default. Any other
    // value goes through the checks below.
    if (zoomText.isNull())
        zoomText = QStringLiteral("8");
    if (lookText.isNull())
        lookText = QStringLiteral("drills");
    if (output.isEmpty()) {
        return reportUsageError(kPreviewCommand, QStringLiteral("the picture to write is missing (-o OUT.png)"), err);
    }
    bool ok = false;
    const int zoom = zoomText.toInt(&ok);
    // toInt failure and values outside 2 to 100 are both rejected with status 2 before the chart
    // is loaded.
    if (!ok || zoom < 2 || zoom > 100) {
        err << "tessaro-cli preview: --zoom takes a cell width of 2 to 100 pixels\n";
        return 2;
    }
    // The --look value must match exactly; "drills" keeps the initial Drills value.
    TStitchLook look = TStitchLook::Drills;
    if (lookText == QLatin1String("thread"))
        look = TStitchLook::Thread;
    else if (lookText == QLatin1String("round-drills"))
        look = TStitchLook::RoundDrills;
    else if (lookText != QLatin1String("drills")) {
        err << "tessaro-cli preview: --look takes drills, round-drills or thread\n";
        return 2;
    }
    // The suffix is compared in lower case, so ".JPG" also writes JPEG. Any other suffix, or none,
    // writes PNG.
    const QString suffix = QFileInfo(output).suffix().toLower();
    const bool jpeg = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");

    TCliSession s(err);
    try {
        if (!s.start("preview", err))
            return 1;
        OpenFile(s.ws, args[0]);
        const TPattern& pattern = s.ws.Pattern;
        const TApplicationMode mode = s.ws.g.appMode;
        // The size depends on the chart's cell counts, the zoom and the session's application
        // mode, and is computed without drawing anything.
        const QSize size = TRealPreviewRenderer::pictureSize(pattern.width(), pattern.height(), zoom, mode);
        const QString problem = TRealPreviewRenderer::sizeProblem(size);
        if (!problem.isEmpty()) {
            err << "tessaro-cli preview: " << problem << "\n";
            return 1;
        }
        TRealPreviewRenderer renderer(look);
        const QImage picture = renderer.draw(*s.ws.Stitch, pattern, zoom, mode);
        // A null image is reported as a lack of memory.
        if (picture.isNull()) {
            err << "tessaro-cli preview: not enough memory for the picture\n";
            return 1;
        }
        // Encoded first and written in one piece: a failure leaves no partial picture.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, jpeg ? "jpeg" : "png");
        if (jpeg)
            writer.setQuality(90);
        if (!writer.write(picture))
            throw EFileError(tessaro::tr("Cannot write file \"%1\": %2").arg(output, writer.errorString()));
        // The file is written only after encoding has fully succeeded.
        writeFileAtomically(output, bytes);
        out << picture.width() << " x " << picture.height() << " pixels written to " << output << "\n";
        return 0;
    } catch (const ETessaroError& e) {
        err << "tessaro-cli preview: " << e.message() << "\n";
        return 1;
    }
}

} // namespace

const TCommandDef kPreviewCommand{
    "preview",
    "CHART -o OUT.png",
    1,
    1,
    "Draw the chart as it looks stitched or set with drills.",
    {
        {{"o", "output"}, "OUT.png", "the picture to write: PNG, or JPEG when it ends in .jpg or .jpeg"},
        {{"zoom"}, "N", "the width of a cell in pixels, 2 to 100 (default 8)"},
        {{"look"}, "LOOK", "drills: square resin drills on canvas (default); round-drills: round ones; thread: cross stitches on Aida"},
    },
    runPreview,
};

} // namespace tessaro::cli
