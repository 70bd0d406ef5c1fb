/*
 * A modal dialog asks for the latitude and longitude of the four map corners, one line edit each,
 * filled from the given corners when there are any. When Accept is pressed, the texts go through
 * ReadTypedCorners. A bad value, or two corners at one place, is named in a message and its field
 * gets the focus; valid corners are kept and the dialog closes accepted. AskCornerCoordinates runs
 * the dialog and returns those corners, or nothing when it is aborted.
 */
#include "viewer/forms/TfCornerCoordinates.h"

#include "i18n/forms/FormText.h"
#include "i18n/forms/WindowTranslator.h"
#include "platform/forms/ControlTags.h"
#include "platform/forms/UiService.h"
#include "settings/forms/ApplicationSettings.h"
#include "viewer/DegreesText.h"
#include "viewer/TypedCorners.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kWindowNumber = 21;
// The calibration window's names of the corners, so both windows speak of them alike.
constexpr const char* kCornerCaptions[4] = {"1    top left", "2    top right", " 3   bottom left", " 4   bottom right"};
// Column headers; after translation they also name the field in the error message.
constexpr const char* kFieldNames[2] = {"Latitude", "Longitude"};

} // namespace

TfCornerCoordinates::TfCornerCoordinates(QWidget* parent, const std::optional<tCorners>& initial) : QDialog(parent)
{
    SetWindowNumber(this, kWindowNumber);
    setObjectName(QStringLiteral("fCornerCoordinates"));
    setWindowTitle(QStringLiteral("Corner_coordinates"));

    auto* grid = new QGridLayout;
    for (int field = 0; field < 2; ++field) {
        auto* header = new QLabel(QLatin1String(kFieldNames[field]), this);
        header->setAlignment(Qt::AlignCenter);
        grid->addWidget(header, 0, field + 1);
    }
    for (int k = 0; k < 4; ++k) {
        grid->addWidget(new QLabel(QLatin1String(kCornerCaptions[k]), this), k + 1, 0);
        for (int field = 0; field < 2; ++field) {
            auto* edit = new QLineEdit(this);
            // Names run eLat1 … eLat4 and eLon1 … eLon4 by field and corner number; the longitude
            // of corner index 2, for example, is eLon3.
            edit->setObjectName(QStringLiteral("e%1%2").arg(field == 0 ? QStringLiteral("Lat") : QStringLiteral("Lon")).arg(k + 1));
            // Wide enough for a degrees-and-minutes entry with a hemisphere letter, plus 12
            // pixels.
            edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-179° 59.9999' W")) + 12);
            if (initial) {
                const tLatLon& corner = (*initial)[static_cast<size_t>(k)];
                edit->setText(QString::fromStdString(FormatDegrees(field == 0 ? corner.latitude : corner.longitude, 6)));
            }
            // fields_ is indexed [corner][field], and AcceptClick reads it back in that order
            // through field(k, which).
            fields_[static_cast<size_t>(k)][static_cast<size_t>(field)] = edit;
            grid->addWidget(edit, k + 1, field + 1);
        }
    }
    auto* hint = new QLabel(QStringLiteral("Decimal_degrees_or_degrees_and_minutes: 47.5 or 47 30.0 N, 11 30 E"), this);
    hint->setObjectName(QStringLiteral("lHint"));
    hint->setEnabled(false);

    auto* accept = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Accept"), this);
    accept->setObjectName(QStringLiteral("bAccept"));
    // Accept is the default button, so Enter in any field runs AcceptClick; Abort cannot become
    // the default when it has the focus.
    accept->setDefault(true);
    connect(accept, &QPushButton::clicked, this, &TfCornerCoordinates::AcceptClick);
    auto* abort = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abort"), this);
    abort->setObjectName(QStringLiteral("bAbort"));
    abort->setAutoDefault(false);
    connect(abort, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(accept);
    buttons->addWidget(abort);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfCornerCoordinates::showEvent(QShowEvent* event)
{
    // The window is translated once, at its first show, after all its controls exist; later shows
    // skip this.
    if (!translated_) {
        translated_ = true;
        TranslateWindow(this, Settings.application.language);
    }
    QDialog::showEvent(event);
}

void TfCornerCoordinates::AcceptClick()
{
    tTypedCornerTexts texts;
    for (int k = 0; k < 4; ++k)
        for (int which = 0; which < 2; ++which)
            texts[static_cast<size_t>(k)][static_cast<size_t>(which)] = field(k, which)->text().toStdString();
    // On failure, typed names the corner and field at fault, and sameAsCorner names the other
    // corner when two lie at the same place.
    const tTypedCorners typed = ReadTypedCorners(texts);
    if (!typed.ok()) {
        // simplified collapses the spaces that line the captions up in the grid, so "1    top
        // left" reads "1 top left" in messages.
        const auto caption = [](int k) { return Tr(kCornerCaptions[k]).simplified().toStdString(); };
        QLineEdit* bad = field(typed.badCorner, typed.badField);
        if (typed.sameAsCorner >= 0)
            Ui().ShowMessage(this, Tr("The_corners %s and %s lie_at_the_same_place", {caption(typed.sameAsCorner), caption(typed.badCorner)}));
        else
            Ui().ShowMessage(this, Tr("Invalid %s of_corner %s: %s", {Tr(kFieldNames[typed.badField]).toStdString(),
                                                                     caption(typed.badCorner), bad->text().toStdString()}));
        // The focus goes to the bad field with its text selected, so the value can be retyped at
        // once; the dialog stays open.
        bad->setFocus();
        bad->selectAll();
        return;
    }
    corners_ = typed.corners;
    accept();
}

std::optional<TfCornerCoordinates::tCorners> AskCornerCoordinates(QWidget* parent,
                                                                  const std::optional<TfCornerCoordinates::tCorners>& initial)
{
    TfCornerCoordinates dialog(parent, initial);
    // Abort, or closing the window, gives no corners.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.corners();
}
