/*
 * Builds the about dialog entirely in its constructor: labels for product name, version, web and
 * mail address are stacked over a Close button that accepts the dialog, and the finished window is
 * then translated into the configured language.
 */
#include "app/forms/TfAbout.h"

#include "app/ProductInfo.h"
#include "settings/forms/ApplicationSettings.h"
#include "i18n/forms/WindowTranslator.h"
#include "platform/forms/ControlTags.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kWindowNumber = 8;

QLabel* FixedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    SetTag(label, -1); // names and addresses read the same in every language
    return label;
}
} // namespace

TfAbout::TfAbout(QWidget* parent) : QDialog(parent)
{
    SetWindowNumber(this, kWindowNumber);
    setWindowTitle(QStringLiteral("About"));
    setObjectName(QStringLiteral("fAbout"));

    // The large name line shows the product name followed by the major version number only; the
    // full major.minor version goes on the label below it.
    auto* name = FixedLabel(QStringLiteral("%1 %2").arg(QLatin1String(kProductName)).arg(kVersionMajor), this);
    QFont nameFont(QStringLiteral("DejaVu Serif"), 26, QFont::Bold, true);
    name->setFont(nameFont);
    name->setStyleSheet(QStringLiteral("color: #008000;"));
    name->setObjectName(QStringLiteral("lProduct"));

    auto* version = FixedLabel(QString::asprintf("%d.%s%d", kVersionMajor, "", kVersionMinor), this);
    version->setObjectName(QStringLiteral("lVersion"));
    // Both address labels are rich-text links opened by the desktop; the mailto prefix makes the
    // second one open the mail program instead of the browser.
    auto* web = FixedLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(QLatin1String(kWebAddress)), this);
    web->setOpenExternalLinks(true);
    auto* mail = FixedLabel(QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(QLatin1String(kMailAddress)), this);
    mail->setOpenExternalLinks(true);

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("bClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 20, 30, 16);
    layout->setSpacing(8);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addSpacing(10);
    layout->addWidget(web);
    layout->addWidget(mail);
    layout->addSpacing(12);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    // The size is fixed to what the layout asks for, but never narrower than 340 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));

    TranslateWindow(this, Settings.application.language);
}
