/*
 * Shows the self-search's best join so the user can accept or refuse it. The constructor keeps
 * halftone copies of both halves and builds the plain composite once. The first showEvent
 * translates and places the window, then starts in the plain or the marked view as
 * Settings.stitch.computeTotal says. ToggleOverlap, reached from the button, F3, Space and the
 * popup menu, swaps between ShowPlain and ShowOverlap; both redraw through ShowComposite, which
 * also frames the overlap. Execute, Enter and Insert accept, while Close, Delete, Esc and the
 * close box reject, and ShowStitchPreview turns that into its result.
 */
#include "matrix/forms/TfVarnPreview.h"

#include "settings/forms/ApplicationSettings.h"
#include "i18n/forms/FormText.h"
#include "i18n/forms/WindowTranslator.h"
#include "imaging/forms/BitmapImage.h"
#include "imaging/forms/PictureControl.h"
#include "imaging/forms/PictureRoutines.h"
#include "matrix/SearchImages.h"
#include "matrix/StitchPreview.h"
#include "platform/forms/ControlTags.h"
#include "platform/forms/Cursors.h"
#include "platform/forms/WindowPlacement.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kWindowNumber = 13;
constexpr int kPanelWidth = 180;
constexpr Colour kOverlapFrame = 0x0000FF; // red, as $00BBGGRR
constexpr int kOverlapPen = 2;

QPushButton* Button(const char* name, const char* caption, QStyle::StandardPixmap icon, QWidget* parent)
{
    auto* button = new QPushButton(QLatin1String(caption), parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(icon));
    // Space toggles the overlap wherever the focus is: no button may take it for a click.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// Both halves are dereferenced here, so both must be set, which ShowStitchPreview checks. The
// dialog keeps its own copies, so the request's bitmaps need not outlive the constructor.
TfVarnPreview::TfVarnPreview(QWidget* parent, const tPreviewRequest& request)
    : QDialog(parent)
    , targetHalf_(HalftoneCopy(*request.targetHalf))
    , sourceHalf_(HalftoneCopy(*request.sourceHalf))
    , offset_(request.offset)
    , horizontal_(request.horizontal)
    , match_(MatchTable(request.test))
    , bestCorrelation_(request.bestCorrelation)
    , minCorrelation_(request.minCorrelation)
{
    SetWindowNumber(this, kWindowNumber);
    setObjectName(QStringLiteral("fVarnPreview"));
    setWindowTitle(QStringLiteral("Preview best stitch"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    plain_ = PreviewComposite(targetHalf_, sourceHalf_, offset_, horizontal_);
    BuildWindow();
    // The window fits the composite plus the panel and a 40-pixel margin, capped at 1000 × 720: a
    // 600 × 400 composite gives 820 × 440, and a 1200 × 900 one gets the cap.
    resize(std::min(plain_.width() + kPanelWidth + 40, 1000), std::min(plain_.height() + 40, 720));
}

void TfVarnPreview::BuildWindow()
{
    picture_ = ScrolledPicture(this, scroll_);

    auto* execute = Button("sbOK", "Execute", QStyle::SP_DialogApplyButton, this);
    // Enter presses Execute; Close and the toggle are kept from ever becoming the default button.
    execute->setDefault(true);
    auto* close = Button("sbAbort", "Close", QStyle::SP_DialogCloseButton, this);
    close->setAutoDefault(false);
    toggle_ = Button("sbOverlap", "Show_overlap", QStyle::SP_FileDialogContentsView, this);
    toggle_->setAutoDefault(false);
    SetTag(toggle_, -1); // its caption is set translated as the overlap is shown or hidden
    connect(execute, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(toggle_, &QPushButton::clicked, this, &TfVarnPreview::ToggleOverlap);

    // The popup menu, with the keys of its entries; Space toggles as F3 does.
    auto* overlap = new QAction(QStringLiteral("show/hide overlap"), this);
    overlap->setObjectName(QStringLiteral("miOverlap"));
    overlap->setShortcuts({QKeySequence(Qt::Key_F3), QKeySequence(Qt::Key_Space)});
    connect(overlap, &QAction::triggered, this, &TfVarnPreview::ToggleOverlap);
    auto* executeEntry = new QAction(QStringLiteral("execute stitch"), this);
    executeEntry->setObjectName(QStringLiteral("miExecute"));
    executeEntry->setShortcut(QKeySequence(Qt::Key_Insert));
    connect(executeEntry, &QAction::triggered, this, &QDialog::accept);
    auto* closeEntry = new QAction(QStringLiteral("close"), this);
    closeEntry->setObjectName(QStringLiteral("miClose"));
    closeEntry->setShortcut(QKeySequence(Qt::Key_Delete));
    connect(closeEntry, &QAction::triggered, this, &QDialog::reject);
    // With the window context the keys work anywhere in the dialog, whichever child has the focus.
    for (QAction* action : {overlap, executeEntry, closeEntry})
        action->setShortcutContext(Qt::WindowShortcut);
    addActions({overlap, executeEntry, closeEntry});
    // The same three actions also form the right-click menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pControls"));
    panel->setFixedWidth(kPanelWidth);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(execute);
    column->addWidget(close);
    column->addSpacing(12);
    column->addWidget(toggle_);
    column->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(scroll_, 1);
    layout->addWidget(panel);
}

void TfVarnPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The setup runs only on the first show, so a later show keeps the language, position, chosen
    // view and scroll position.
    if (placed_)
        return;
    placed_ = true;
    TranslateWindow(this, Settings.application.language);
    PlaceOverCaller(this, parentWidget(), QSize(kPanelWidth + 160, 200));
    if (Settings.stitch.computeTotal)
        ShowOverlap();
    else
        ShowPlain();
    // The layout has its final size only after the show has been processed.
    QTimer::singleShot(0, this, [this] {
        // Scrolls to half the offset: an offset of (400, 300) starts the view at (200, 150).
        scroll_->horizontalScrollBar()->setValue(offset_.x / 2);
        scroll_->verticalScrollBar()->setValue(offset_.y / 2);
    });
}

void TfVarnPreview::ToggleOverlap()
{
    if (overlapShown_)
        ShowPlain();
    else
        ShowOverlap();
}

void TfVarnPreview::ShowPlain()
{
    overlapShown_ = false;
    ShowComposite(plain_);
    // The plain caption gives only the band and minimum correlations, because the total is known
    // only once ShowOverlap has marked the overlap.
    setWindowTitle(Tr("band_correlation = %d%% (minimum correlation = %d%%)",
                      {std::to_string(bestCorrelation_), std::to_string(minCorrelation_)}));
    toggle_->setText(Tr("Show_overlap"));
}

void TfVarnPreview::ShowOverlap()
{
    const HourglassCursor hourglass;
    // The marks go on a copy, so plain_ stays unmarked for ShowPlain. The marking and total_ are
    // recomputed on each toggle with the disaccord setting current at that moment.
    Bitmap marked = plain_;
    total_ = MarkDisaccord(marked, targetHalf_, sourceHalf_, offset_, match_, DisaccordIndexOf(StitchOptionsOf(Settings)));
    overlapShown_ = true;
    ShowComposite(marked);
    setWindowTitle(Tr("Total_correlation in overlap-area = %d%%  / band_correlation = %d%% (minimum correlation = %d%%)",
                      {std::to_string(total_), std::to_string(bestCorrelation_), std::to_string(minCorrelation_)}));
    toggle_->setText(Tr("Hide_overlap"));
}

void TfVarnPreview::ShowComposite(const Bitmap& composite)
{
    // The picture is fixed to the composite's size, so the scroll area shows it pixel for pixel
    // and scrolls when it is larger.
    picture_->setPicture(BitmapImage(composite).convertToFormat(QImage::Format_RGB32));
    picture_->setFixedSize(composite.width(), composite.height());
    // The frame is drawn after each new image is set, so both views show it.
    const tRect overlap = PreviewOverlap(targetHalf_, offset_);
    // The frame's corners are its last pixels.
    DrawRectOnImage(picture_, {overlap.left, overlap.top, overlap.right - 1, overlap.bottom - 1}, kOverlapPen, false,
                    kOverlapFrame);
}

bool ShowStitchPreview(QWidget* selfSearchWindow, const tPreviewRequest& request)
{
    // A missing half returns false without opening the window, just as Close would.
    if (!request.sourceHalf || !request.targetHalf)
        return false;
    TfVarnPreview preview(selfSearchWindow, request);
    // exec blocks until the dialog closes; the dialog on the stack is then destroyed.
    return preview.exec() == QDialog::Accepted;
}
