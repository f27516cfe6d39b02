/*
 * Builds the modal Info dialog: the application icon at 96 pixels beside a column of texts
 * (product name, subtitle, maker, version) above a single OK button. The title is cut from the
 * workspace's project name once, at construction. The version label is filled at every show from
 * the application version, so it shows whatever version is set at that moment.
 */
#include "AboutBox.h"

#include "ToolIcons.h"
#include "core/Translation.h"
#include "session/Workspace.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

TAboutBox::TAboutBox(TWorkspace& ws, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tessaro::tr("Info"));
    auto* icon = new QLabel(this);
    icon->setPixmap(toolIcon(TIcon::AppIcon).pixmap(QSize(96, 96)));
    icon->setAlignment(Qt::AlignTop);
    // section keeps the text before the first " v": "Tessaro v2.1" becomes "Tessaro"; a name
    // without " v" is kept whole.
    ProductTitle1 = new QLabel(ws.g.ProjectName.section(QLatin1String(" v"), 0, 0), this);
    QFont title = ProductTitle1->font();
    title.setPointSizeF(title.pointSizeF() * 1.6);
    title.setBold(true);
    ProductTitle1->setFont(title);
    auto* subtitle = new QLabel(tessaro::tr("Charts for diamond painting and counted cross-stitch."), this);
    auto* maker = new QLabel(QStringLiteral("Tessaro\n") + tessaro::tr("Free software for crafters"), this);
    VersionLabel = new QLabel(this);

    auto* texts = new QVBoxLayout;
    texts->addWidget(ProductTitle1);
    texts->addWidget(subtitle);
    texts->addSpacing(12);
    texts->addWidget(maker);
    texts->addSpacing(12);
    texts->addWidget(VersionLabel);
    texts->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addSpacing(16);
    row->addLayout(texts, 1);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(tessaro::tr("OK"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // The dialog takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TAboutBox::versionText(const QString& version)
{
    // Empty gives the translated "Version n.a."; "2.1" gives "v2.1".
    return version.isEmpty() ? tessaro::tr("Version n.a.") : QLatin1Char('v') + version;
}

void TAboutBox::showEvent(QShowEvent* e)
{
    VersionLabel->setText(versionText(QApplication::applicationVersion()));
    QDialog::showEvent(e);
}

} // namespace tessaro
