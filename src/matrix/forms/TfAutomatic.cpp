#include "matrix/forms/TfAutomatic.h"

#include "settings/forms/ApplicationSettings.h"
#include "app/forms/TfSelection.h"
#include "app/forms/TfVarnSettings.h"
#include "i18n/forms/FormText.h"
#include "i18n/Translator.h"
#include "i18n/forms/WindowTranslator.h"
#include "imaging/forms/BitmapImage.h"
#include "imaging/HalftonePalette.h"
#include "matrix/BandDetail.h"
#include "matrix/Correlation.h"
#include "matrix/SearchImages.h"
#include "matrix/FurtherLook.h"
#include "matrix/forms/TfBandArea.h"
#include "matrix/forms/TfJoinMaps.h"
#include "matrix/forms/TfMoveMap.h"
#include "matrix/forms/TfVarnPreview.h"
#include "platform/forms/ControlTags.h"
#include "platform/forms/Events.h"
#include "platform/KorvathError.h"
#include "platform/forms/UiService.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

constexpr int kWindowNumber = 4;
// About one screen refresh: repainting more often would show nothing new and only slow the search.
constexpr int kRepaintIntervalMs = 16;
constexpr int kDoneDelayMs = 200;
// Frames on the target half are drawn outside the window they mark, so its pixels stay visible.
constexpr int kFrameWidth = 2;
constexpr int kCellGap = 3; // matrix overview, pixels between cells
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kGreen(0, 128, 0);
const QColor kGrey(128, 128, 128);
const QColor kMagenta(255, 0, 255);

QRect ToQRect(const tRect& rect)
{
    return QRect(rect.left, rect.top, rect.width(), rect.height());
}

QPoint ToQPoint(tPoint point)
{
    return QPoint(point.x, point.y);
}

void FrameOutside(QPainter& painter, const QRect& rect, const QColor& colour, int width)
{
    const QRect outer = rect.adjusted(-width, -width, width, width);
    painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), width), colour);
    painter.fillRect(QRect(outer.left(), rect.bottom() + 1, outer.width(), width), colour);
    painter.fillRect(QRect(outer.left(), rect.top(), width, rect.height()), colour);
    painter.fillRect(QRect(rect.right() + 1, rect.top(), width, rect.height()), colour);
}

void FrameInside(QPainter& painter, const QRect& rect, const QColor& colour, int width)
{
    FrameOutside(painter, rect.adjusted(width, width, -width, -width), colour, width);
}

// The current window's correlation. A proximity search that finds nothing better puts the current
// window back where it was but leaves the figures of its last candidate; the current window is then
// the best one, whose figures are kept apart.
int32_t CurrentCorrelation(const SelfSearch& search)
{
    return search.currentWindow() == search.bestWindow() ? search.bestCorrelation() : search.currentCorrelation();
}

// A large target area gives a large chart: beside the band pictures it is shown shrunk to about
// their size; a small one keeps its pixels 1:1.
QSize ChartShownSize(QSize chart, QSize band)
{
    const QSize box(std::max(band.width(), 96), std::max(band.height(), 96));
    return chart.width() <= box.width() && chart.height() <= box.height() ? chart
                                                                           : chart.scaled(box, Qt::KeepAspectRatio);
}

QToolButton* SpeedButton(const char* name, const char* caption, const char* hint, QStyle::StandardPixmap icon,
                         QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QLatin1String(caption));
    if (hint)
        button->setToolTip(QLatin1String(hint));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The keys belong to the window (Space pauses), so no button takes the focus.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QPushButton* BitmapButton(const char* name, const char* caption, QStyle::StandardPixmap icon, QWidget* parent)
{
    auto* button = new QPushButton(QLatin1String(caption), parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A value display: sunken, right-aligned, never translated.
QLabel* ValueLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(40);
    SetTag(label, -1);
    return label;
}

QLabel* Caption(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QLatin1String(text), parent);
    label->setWordWrap(true); // German captions are longer than a picture is wide
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    return label;
}

} // namespace

int AutomaticPanelWidth(int bandWidth)
{
    // A band wider than the band editor makes (the second look's) is shown shrunk.
    bandWidth = std::min(bandWidth, kMostGrownBand);
    return 2 * bandWidth >= 176 ? 2 * bandWidth + 24 : 200;
}

// The target half at 100 % with the band over a window and the frames. The picture never changes
// during a search; only the band's and the best window's surroundings are repainted when they move.
class TfAutomatic::MapView : public QWidget {
public:
    explicit MapView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

    void SetPictures(const Bitmap& targetHalf, const Bitmap& band, const QRect& targetArea)
    {
        base_ = QPixmap::fromImage(BitmapImage(targetHalf));
        band_ = QPixmap::fromImage(BitmapImage(band));
        area_ = targetArea;
        shown_ = false;
        setFixedSize(base_.size());
        update();
    }

    // A window that matches nearly as well as the best one, framed in its own colour; none when null.
    void ShowRival(std::optional<QPoint> rival)
    {
        if (rival == rival_)
            return;
        const QRegion before = OverlayRegion();
        rival_ = rival;
        update(before + OverlayRegion());
    }

    // The band over `bandAt`, the red frame round `best`, and while running the band's blue frame.
    void ShowWindows(QPoint bandAt, QPoint best, bool running)
    {
        if (shown_ && bandAt == bandAt_ && best == best_ && running == running_)
            return;
        const QRegion before = OverlayRegion();
        bandAt_ = bandAt;
        best_ = best;
        running_ = running;
        shown_ = true;
        update(before + OverlayRegion());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.drawPixmap(event->rect(), base_, event->rect());
        // Inside: the area often lies flush with the picture's edge, where a frame outside would vanish.
        FrameInside(painter, area_, kYellow, kFrameWidth);
        if (!shown_)
            return;
        painter.drawPixmap(bandAt_, band_);
        // While running the band often lies on the best window: the red frame then surrounds the blue one.
        if (running_)
            FrameOutside(painter, BandRect(bandAt_), kBlue, kFrameWidth);
        const int gap = running_ ? kFrameWidth : 0;
        FrameOutside(painter, BandRect(best_).adjusted(-gap, -gap, gap, gap), kRed, kFrameWidth);
        if (rival_)
            FrameOutside(painter, BandRect(*rival_), kMagenta, kFrameWidth);
    }

private:
    QRect BandRect(QPoint at) const { return QRect(at, band_.size()); }
    QRegion OverlayRegion() const
    {
        if (!shown_)
            return {};
        const int m = 2 * kFrameWidth;
        QRegion region = QRegion(BandRect(bandAt_).adjusted(-m, -m, m, m)) + QRegion(BandRect(best_).adjusted(-m, -m, m, m));
        if (rival_)
            region += QRegion(BandRect(*rival_).adjusted(-m, -m, m, m));
        return region;
    }

    QPixmap base_;
    QPixmap band_;
    QRect area_;
    QPoint bandAt_;
    QPoint best_;
    std::optional<QPoint> rival_;
    bool running_ = false;
    bool shown_ = false;
};

// One of the small pictures with its coloured frame. The picture is fetched when painted, so the
// window changes its bitmaps without copying them here.
class TfAutomatic::Picture : public QWidget {
public:
    Picture(const char* name, const QColor& frame, QWidget* parent) : QWidget(parent), frame_(frame)
    {
        setObjectName(QLatin1String(name));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    void SetSource(std::function<QImage()> source, QSize natural)
    {
        source_ = std::move(source);
        natural_ = natural;
        updateGeometry();
        update();
    }

    QSize sizeHint() const override { return natural_ + QSize(2, 2); }
    QSize minimumSizeHint() const override { return QSize(18, 18); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QImage image = source_ ? source_() : QImage();
        if (image.isNull())
            return;
        const QRect box = rect().adjusted(1, 1, -1, -1);
        // Whole multiples when there is room, so every pixel is shown the same size; shrunk to fit
        // when there is not.
        double scale = std::min(double(box.width()) / image.width(), double(box.height()) / image.height());
        if (scale >= 1)
            scale = std::floor(scale);
        const QSize shown(std::max(1, int(image.width() * scale)), std::max(1, int(image.height() * scale)));
        const QRect target(box.x() + (box.width() - shown.width()) / 2, box.y() + (box.height() - shown.height()) / 2,
                           shown.width(), shown.height());
        QPainter painter(this);
        painter.drawImage(target, image);
        painter.setPen(frame_);
        painter.drawRect(target.adjusted(-1, -1, 0, 0));
    }

private:
    std::function<QImage()> source_;
    QColor frame_;
    QSize natural_{16, 16};
};

// The matrix with the join's two maps and the maps already placed.
class TfAutomatic::MatrixOverview : public QWidget {
public:
    MatrixOverview(const tMapList& maps, int rows, int cols, QWidget* parent)
        : QWidget(parent), maps_(maps), rows_(rows), cols_(cols)
    {
        setObjectName(QStringLiteral("iMatrix"));
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override { return QSize(60, heightForWidth(60)); }
    QSize minimumSizeHint() const override { return QSize(18, 18); }
    // Cells a little wider than high, as map pieces usually are.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        return std::max(18, width * std::max(1, rows_) * 3 / (std::max(1, cols_) * 4));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Button));
        painter.setPen(kBlue);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        if (rows_ < 1 || cols_ < 1)
            return;
        const int w = (width() - kCellGap * cols_) / cols_;
        const int h = (height() - kCellGap * rows_) / rows_;
        if (w < 1 || h < 1)
            return;
        for (int r = 1; r <= rows_; ++r) {
            for (int c = 1; c <= cols_; ++c) {
                const QRect cell((c - 1) * (w + kCellGap) + 1, (r - 1) * (h + kCellGap) + 1, w, h);
                const int index = mapIndex(maps_, r, c);
                const tSingleMap* map
                    = index >= 0 && size_t(index) < maps_.maps.size() ? &maps_.maps[size_t(index)] : nullptr;
                if (map && map->markNeighbour) {
                    painter.fillRect(cell, kGreen);
                } else if (map && map->stitched) {
                    painter.fillRect(cell, kBlue);
                } else if (map && map->markCurrent) {
                    painter.fillRect(cell, kRed);
                } else {
                    painter.fillRect(cell, Qt::white);
                    painter.setPen(Qt::black);
                    painter.drawRect(cell.adjusted(0, 0, -1, -1));
                }
            }
        }
    }

private:
    const tMapList& maps_;
    int rows_;
    int cols_;
};

// The window as the search sees it: the host interface and nothing more, every event handed on to
// the window's handler.
class TfAutomatic::SearchHost final : public tSearchHost {
public:
    explicit SearchHost(TfAutomatic& window) : window_(window) {}
    void WindowExamined(const SelfSearch& search) override { window_.SearchWindowExamined(search); }
    void BestChanged(const SelfSearch&) override { window_.SearchBestChanged(); }
    void Paused(const SelfSearch&) override { window_.SearchPaused(); }
    int AskOffer(const std::vector<std::string>& entries, int bestCorrelation) override
    {
        return window_.AskSearchOffer(entries, bestCorrelation);
    }
    bool ShowPreview(const SelfSearch&) override { return window_.OpenPreview(); }
    void RequestClose() override { window_.SearchDecided(); }
    bool AmbiguousJoin(const SelfSearch& search) override { return window_.SearchAmbiguous(search); }

private:
    TfAutomatic& window_;
};

TfAutomatic::TfAutomatic(QWidget* parent, tJoinSetup& setup, const tMapList& maps)
    : QDialog(parent), setup_(setup), maps_(maps), host_(std::make_unique<SearchHost>(*this))
{
    SetWindowNumber(this, kWindowNumber);
    setObjectName(QStringLiteral("fAutomatic"));
    setWindowTitle(QStringLiteral("Automatic_stitch"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setup_.resultCorrelation = 0;
    firstGridJoin_ = setup_.firstGridJoin;

    doneTimer_ = new QTimer(this);
    doneTimer_->setObjectName(QStringLiteral("tDone"));
    doneTimer_->setInterval(kDoneDelayMs);
    connect(doneTimer_, &QTimer::timeout, this, &TfAutomatic::DoneTimer);

    BuildWindow();
    TakeCallerPlacement();
}

TfAutomatic::~TfAutomatic() = default;

void TfAutomatic::BuildWindow()
{
    map_ = new MapView(this);
    map_->setObjectName(QStringLiteral("iMap"));
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("sbMap"));
    scroll_->setWidget(map_);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Mid);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("pPanel"));
    panel_->setFixedWidth(AutomaticPanelWidth(0));
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* buttons = new QGridLayout;
    buttons->setSpacing(3);
    BuildButtons(buttons);
    column->addLayout(buttons);

    auto* counters = new QFrame(panel_);
    counters->setObjectName(QStringLiteral("pCounters"));
    counters->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(counters);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(4);
    counter_ = ValueLabel("stCounter", counters);
    progress_ = new QProgressBar(counters);
    progress_->setObjectName(QStringLiteral("pBar"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setMaximumHeight(counter_->sizeHint().height());
    hits_ = ValueLabel("stHits", counters);
    correlation_ = ValueLabel("stCorrelation", counters);
    hitsMax_ = ValueLabel("stHitsMax", counters);
    correlationMax_ = ValueLabel("stCorrelationMax", counters);
    allHits_ = new QLabel(counters);
    allHits_->setObjectName(QStringLiteral("lAllHits"));
    allHits_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetTag(allHits_, -1);
    auto* current = new QLabel(QStringLiteral("current:"), counters);
    current->setObjectName(QStringLiteral("lCurrent"));
    auto* best = new QLabel(QStringLiteral("max.:"), counters);
    best->setObjectName(QStringLiteral("lMax"));
    grid->addWidget(counter_, 0, 0);
    grid->addWidget(progress_, 0, 1, 1, 2);
    grid->addWidget(current, 1, 0);
    grid->addWidget(hits_, 1, 1);
    grid->addWidget(correlation_, 1, 2);
    grid->addWidget(best, 2, 0);
    grid->addWidget(hitsMax_, 2, 1);
    grid->addWidget(correlationMax_, 2, 2);
    grid->addWidget(allHits_, 3, 0, 1, 3);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);
    column->addWidget(counters);

    // Stays in view while the user settles an ambiguous join with the tools above.
    ambiguity_ = new QLabel(panel_);
    ambiguity_->setObjectName(QStringLiteral("lAmbiguous"));
    ambiguity_->setWordWrap(true);
    ambiguity_->setFrameShape(QFrame::StyledPanel);
    ambiguity_->setStyleSheet(QStringLiteral("color: #b00000; padding: 3px"));
    SetTag(ambiguity_, -1); // filled translated when shown
    ambiguity_->hide();
    column->addWidget(ambiguity_);

    auto* pictures = new QGridLayout;
    pictures->setHorizontalSpacing(6);
    pictures->setVerticalSpacing(2);
    bandPicture_ = new Picture("iBandMap", kBlue, panel_);
    bestPicture_ = new Picture("iBestMap", kRed, panel_);
    currentMatchesPicture_ = new Picture("iCurrentMatches", Qt::black, panel_);
    bestMatchesPicture_ = new Picture("iBestMatches", Qt::black, panel_);
    chartPicture_ = new Picture("iChart", kGrey, panel_);
    matrix_ = new MatrixOverview(maps_, setup_.rows, setup_.columns, panel_);
    pictures->addWidget(Caption("search_band", panel_), 0, 0);
    pictures->addWidget(Caption("best_result", panel_), 0, 1);
    pictures->addWidget(bandPicture_, 1, 0);
    pictures->addWidget(bestPicture_, 1, 1);
    pictures->addWidget(Caption("actually_matches", panel_), 2, 0);
    pictures->addWidget(Caption("most matches", panel_), 2, 1);
    pictures->addWidget(currentMatchesPicture_, 3, 0);
    pictures->addWidget(bestMatchesPicture_, 3, 1);
    pictures->addWidget(Caption("distribution_chart", panel_), 4, 0, 1, 2);
    pictures->addWidget(chartPicture_, 5, 0);
    pictures->addWidget(matrix_, 5, 1);
    column->addLayout(pictures);
    column->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(scroll_, 1);
    layout->addWidget(panel_);
}

void TfAutomatic::BuildButtons(QGridLayout* grid)
{
    execute_ = BitmapButton("bbExecute", "Execute", QStyle::SP_DialogApplyButton, panel_);
    execute_->setDefault(true);
    break_ = BitmapButton("bbBreak", "Break", QStyle::SP_DialogCancelButton, panel_);
    pause_ = SpeedButton("sbPause", "Pause", nullptr, QStyle::SP_MediaPause, panel_);
    preview_ = SpeedButton("sbPreview", "Preview", nullptr, QStyle::SP_FileDialogContentsView, panel_);
    continue_ = SpeedButton("sbContinue", "Self", nullptr, QStyle::SP_MediaPlay, panel_);
    settings_ = SpeedButton("sbSettings", "Settings", nullptr, QStyle::SP_FileDialogDetailedView, panel_);
    adjustBandArea_ = SpeedButton("sbAdjustBandArea", "Band", "change search band", QStyle::SP_TitleBarNormalButton, panel_);
    moveMap_ = SpeedButton("sbMoveMap", "Move", "manual move best map", QStyle::SP_ArrowRight, panel_);
    joinMaps_ = SpeedButton("sbJoinMaps", "Join", "join band with target map with mouse", QStyle::SP_DialogYesButton, panel_);

    // The buttons offered only while paused keep their place when hidden, so the panel below does
    // not jump each time the search pauses or resumes.
    for (QWidget* button : {static_cast<QWidget*>(continue_), static_cast<QWidget*>(settings_),
                            static_cast<QWidget*>(adjustBandArea_), static_cast<QWidget*>(moveMap_),
                            static_cast<QWidget*>(joinMaps_)}) {
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
    }
    grid->addWidget(execute_, 0, 0);
    grid->addWidget(break_, 0, 1);
    grid->addWidget(pause_, 1, 0);
    grid->addWidget(preview_, 1, 1);
    grid->addWidget(continue_, 2, 0);
    grid->addWidget(settings_, 2, 1);
    grid->addWidget(adjustBandArea_, 3, 0);
    grid->addWidget(moveMap_, 3, 1);
    grid->addWidget(joinMaps_, 4, 0);

    connect(execute_, &QPushButton::clicked, this, &TfAutomatic::ExecuteClick);
    connect(break_, &QPushButton::clicked, this, &TfAutomatic::BreakClick);
    connect(pause_, &QToolButton::clicked, this, &TfAutomatic::PauseClick);
    connect(continue_, &QToolButton::clicked, this, &TfAutomatic::ContinueClick);
    connect(preview_, &QToolButton::clicked, this, &TfAutomatic::PreviewClick);
    connect(adjustBandArea_, &QToolButton::clicked, this, &TfAutomatic::AdjustBandAreaClick);
    connect(moveMap_, &QToolButton::clicked, this, &TfAutomatic::MoveMapClick);
    connect(joinMaps_, &QToolButton::clicked, this, &TfAutomatic::JoinMapsClick);
    connect(settings_, &QToolButton::clicked, this, &TfAutomatic::SettingsClick);
}

void TfAutomatic::TakeCallerPlacement()
{
    QWidget* caller = parentWidget() ? parentWidget()->window() : nullptr;
    if (!caller) {
        resize(1000, 700);
        return;
    }
    if (caller->windowState() & Qt::WindowMaximized)
        setWindowState(Qt::WindowMaximized);
    else
        setGeometry(caller->geometry());
}

void TfAutomatic::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (prepared_)
        return;
    prepared_ = true;
    Prepare();
    // The search runs in the window's own event loop, once it is on the screen.
    QTimer::singleShot(0, this, &TfAutomatic::StartByAlgorithm);
}

void TfAutomatic::Prepare()
{
    TranslateWindow(this, Settings.application.language);
    setup_.accepted = false;
    if (!setup_.caption.empty())
        setWindowTitle(QString::fromStdString(setup_.caption));
    if (!setup_.targetHalf || setup_.targetHalf->empty())
        return; // nothing to search in: the window closes at the start without a result
    targetHalf_ = HalftoneCopy(*setup_.targetHalf);
    if (setup_.bandWidth <= 0 || setup_.bandHeight <= 0)
        SetBandSize(setup_, {setup_.options.searchBandAlong, setup_.options.searchBandAcross});
    band_ = CutBand(setup_);
    targetArea_ = ComputeTargetArea(setup_, setup_.options.overlap);
    disaccordIndex_ = DisaccordIndexOf(setup_.options);
    search_ = std::make_unique<SelfSearch>(targetHalf_, band_, SearchAreaOf(targetArea_, setup_.startWindow),
                                           SearchSettingsOf(setup_), *host_);
    ResetPictures();
    UpdateButtons();
    Redraw();
}

void TfAutomatic::StartByAlgorithm()
{
    if (!search_) {
        done(QDialog::Rejected);
        return;
    }
    if (!isVisible() || decided_)
        return;
    if (setup_.dispute) {
        // Decided once, but the map's other neighbour disagrees: the user settles it.
        secondLookTaken_ = true;
        continue_->setText(Tr("Continue"));
        search_->HoldAgainst(setup_.resultWindow, setup_.dispute->window);
        const QString text = Tr("Ambiguous_join_of %s with %s: the_neighbour %s places_it %d pixels_away.",
                                {setup_.sourceName, setup_.targetName, setup_.dispute->neighbourName,
                                 std::to_string(setup_.dispute->distance)})
            + QLatin1Char('\n') + Tr("Check_the_join_with Preview, Move, Join or Band, then Execute.");
        ambiguity_->setText(text);
        UpdateButtons();
        Redraw();
        Ui().ShowMessage(this, text);
        return;
    }
    bool toolAborted = false;
    switch (setup_.algorithm) {
    case tJoinAlgorithm::DefineBand: toolAborted = !EditBand(); break;
    case tJoinAlgorithm::JoinPointsFirst:
        if (setup_.joinPointsNow)
            toolAborted = !OpenJoinPoints();
        break;
    case tJoinAlgorithm::JoinPointsEver: toolAborted = !OpenJoinPoints(); break;
    case tJoinAlgorithm::ManualMove: toolAborted = !OpenManualMove(); break;
    default: break;
    }
    if (decided_)
        return;
    // After an aborted tool the user wanted to steer: only the start window is shown, then it pauses.
    Run(toolAborted || (setup_.algorithm == tJoinAlgorithm::SelfSearch && !setup_.options.immediateStart));
}

void TfAutomatic::Run(bool oneStep)
{
    continue_->setText(Tr("Continue"));
    ShowButtonsFor(false);
    search_->RunSearch(oneStep);
    if (!decided_ && !oneStep && !search_->heldForAmbiguity())
        ScheduleFurtherLook(*search_); // nothing near the expected overlap
    if (!decided_) {
        UpdateButtons();
        Redraw();
    }
}

void TfAutomatic::ResumeSearch()
{
    continue_->setText(Tr("Continue"));
    ShowButtonsFor(false);
    search_->Resume();
    if (!decided_) {
        UpdateButtons();
        Redraw();
    }
}

void TfAutomatic::ResetPictures()
{
    const int w = band_.width(), h = band_.height();
    for (Bitmap* picture : {&bestMap_, &bestMatches_, &currentMatches_}) {
        *picture = Bitmap(w, h, tPixelFormat::pf8bit);
        picture->fill(0xFFFFFF);
    }
    const int chartWidth = std::max(1, targetArea_.maxCentreX - targetArea_.minCentreX + 1);
    const int chartHeight = std::max(1, targetArea_.maxCentreY - targetArea_.minCentreY + 1);
    chart_ = QImage(chartWidth, chartHeight, QImage::Format_RGB32);
    chart_.fill(Qt::white);
    {
        QPainter painter(&chart_);
        painter.setPen(kBlue);
        painter.drawRect(0, 0, chartWidth - 1, chartHeight - 1);
    }

    map_->SetPictures(targetHalf_, band_, ToQRect(targetArea_.rect));
    const QSize bandSize(w, h);
    bandPicture_->SetSource([this] { return BitmapImage(band_); }, bandSize);
    bestPicture_->SetSource([this] { return BitmapImage(bestMap_); }, bandSize);
    currentMatchesPicture_->SetSource([this] { return BitmapImage(currentMatches_); }, bandSize);
    bestMatchesPicture_->SetSource([this] { return BitmapImage(bestMatches_); }, bandSize);
    chartPicture_->SetSource([this] { return chart_; }, ChartShownSize(chart_.size(), bandSize));
    allHits_->setText(Tr("of %d hits", {std::to_string(int64_t{w} * h)}));
    bestDirty_ = true;
    shownBestCorrelation_ = -1;
    LayOut();
}

void TfAutomatic::LayOut()
{
    panel_->setFixedWidth(AutomaticPanelWidth(band_.width()));
    // The new sizes take effect with the next layout pass.
    QTimer::singleShot(0, this, &TfAutomatic::ScrollToTargetArea);
}

void TfAutomatic::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (search_)
        ScrollToTargetArea();
}

void TfAutomatic::ScrollToTargetArea()
{
    if (!search_)
        return;
    const QRect area = ToQRect(targetArea_.rect).intersected(QRect(QPoint(0, 0), map_->size()));
    QScrollBar* across = scroll_->horizontalScrollBar();
    QScrollBar* down = scroll_->verticalScrollBar();
    // The overlap lies at the target half's far edge: its right end for a horizontal join, its
    // bottom for a vertical one. Across the join the view centres on the target area.
    if (IsHorizontalJoin(setup_.direction)) {
        across->setValue(across->maximum());
        down->setValue(area.center().y() - scroll_->viewport()->height() / 2);
    } else {
        down->setValue(down->maximum());
        across->setValue(area.center().x() - scroll_->viewport()->width() / 2);
    }
}

void TfAutomatic::Redraw()
{
    if (!search_)
        return;
    const SelfSearch& s = *search_;
    const tPixelTest test = s.pixelTest();
    if (s.counter() > 0) {
        if (bestDirty_) {
            CopyWindow(targetHalf_, s.bestWindow(), bestMap_);
            PaintDisaccord(band_, targetHalf_, s.bestWindow(), test, disaccordIndex_, bestMatches_);
            bestDirty_ = false;
        }
        PaintDisaccord(band_, targetHalf_, s.currentWindow(), test, disaccordIndex_, currentMatches_);
        const bool running = !s.paused();
        map_->ShowWindows(ToQPoint(running ? s.currentWindow() : s.bestWindow()), ToQPoint(s.bestWindow()), running);
    }
    map_->ShowRival(s.rival() ? std::optional<QPoint>(ToQPoint(s.rival()->window)) : std::nullopt);
    ambiguity_->setVisible((s.rival().has_value() && s.paused()) || lookingAgain_);
    counter_->setText(QString::number(s.counter()));
    const bool atBest = s.currentWindow() == s.bestWindow();
    hits_->setText(QString::number(atBest ? s.bestHits() : s.hits()));
    correlation_->setText(QStringLiteral("%1 %").arg(CurrentCorrelation(s)));
    hitsMax_->setText(QString::number(s.bestHits()));
    correlationMax_->setText(QStringLiteral("%1 %").arg(s.bestCorrelation()));
    progress_->setValue(s.Progress());
    for (QWidget* picture : {static_cast<QWidget*>(bestPicture_), static_cast<QWidget*>(currentMatchesPicture_),
                             static_cast<QWidget*>(bestMatchesPicture_), static_cast<QWidget*>(chartPicture_)})
        picture->update();
    shownBestCorrelation_ = s.bestCorrelation();
    sinceRepaint_.start();
}

void TfAutomatic::UpdateButtons()
{
    ShowButtonsFor(search_ && search_->paused() && !decided_);
}

void TfAutomatic::ShowButtonsFor(bool paused)
{
    const bool grid = setup_.gridStitch;
    const bool tools = paused && (!grid || firstGridJoin_);
    continue_->setVisible(paused && (grid || !(search_ && search_->exhausted())));
    adjustBandArea_->setVisible(tools);
    moveMap_->setVisible(tools);
    joinMaps_->setVisible(tools);
    settings_->setVisible(paused && !grid);
    buttonsShowPaused_ = paused;
}

void TfAutomatic::SetChartPixel(const SelfSearch& search)
{
    const int x = search.currentWindow().x + band_.width() / 2 - targetArea_.minCentreX;
    const int y = search.currentWindow().y + band_.height() / 2 - targetArea_.minCentreY;
    if (x < 0 || y < 0 || x >= chart_.width() || y >= chart_.height())
        return; // the proximity search may step beyond the area
    const Colour colour = ChartColour(CurrentCorrelation(search));
    reinterpret_cast<QRgb*>(chart_.scanLine(y))[x] = qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

bool TfAutomatic::Idle() const
{
    return search_ && !decided_ && search_->paused() && !search_->running() && !lookingAgain_;
}

bool TfAutomatic::EditBand()
{
    search_->Pause();
    if (!EditSearchBand(this, setup_, targetArea_))
        return false;
    secondLookTaken_ = true; // the user's band is not widened behind the user's back
    band_ = CutBand(setup_);
    targetArea_ = ComputeTargetArea(setup_, setup_.options.overlap);
    search_->Reset(SearchAreaOf(targetArea_, setup_.startWindow));
    ResetPictures();
    Redraw();
    return true;
}

// A pair of join points gives the search a new start window; the area around it is searched anew.
bool TfAutomatic::OpenJoinPoints()
{
    if (!search_)
        return false;
    search_->Pause();
    const std::optional<tPoint> window = PickJoinPoints(this, setup_.direction, band_, targetHalf_);
    if (!window || decided_)
        return false;
    setup_.startWindow = *window;
    targetArea_ = ComputeTargetArea(setup_, setup_.options.overlap);
    search_->Reset(SearchAreaOf(targetArea_, setup_.startWindow));
    ResetPictures();
    Redraw();
    return true;
}

void TfAutomatic::JoinMapsClick()
{
    if (!Idle())
        return;
    if (OpenJoinPoints())
        ResumeSearch();
}

// The manual move starts from the best window when it is worth anything, otherwise with the source
// map just beyond the target half; an accepted placement decides the join.
bool TfAutomatic::OpenManualMove()
{
    if (!search_ || !setup_.sourceMap)
        return false;
    search_->Pause();
    const std::unique_ptr<Bitmap> sourceHalf = SourceNearHalf(setup_);
    if (!sourceHalf)
        return false;
    const SelfSearch& s = *search_;
    const tPoint offset = 2 * s.bestCorrelation() >= s.settings().minCorrelation
        ? tPoint{s.bestWindow().x - setup_.bandLeft, s.bestWindow().y - setup_.bandTop}
        : IsHorizontalJoin(setup_.direction) ? tPoint{setup_.targetHalfRect.left + 3, 0}
                                            : tPoint{0, setup_.targetHalfRect.top + 3};
    // Both maps as they were loaded, so that their colours compare alike.
    const std::optional<tPoint> chosen = MoveMapByHand(this, setup_.direction, *sourceHalf,
                                                       setup_.targetHalf ? *setup_.targetHalf : targetHalf_, offset,
                                                       s.settings().tolerance);
    if (!chosen || decided_)
        return false;
    search_->AcceptWindow({chosen->x + setup_.bandLeft, chosen->y + setup_.bandTop});
    return true;
}

void TfAutomatic::MoveMapClick()
{
    if (Idle())
        OpenManualMove();
}

// The preview of the best window as it stands; true when the user chose "Execute" in it.
bool TfAutomatic::OpenPreview()
{
    if (!search_ || !setup_.sourceMap || !setup_.targetHalf)
        return false;
    const std::unique_ptr<Bitmap> sourceHalf = SourceNearHalf(setup_);
    if (!sourceHalf)
        return false;
    const tPoint best = search_->bestWindow();
    tPreviewRequest request;
    request.sourceHalf = sourceHalf.get();
    request.targetHalf = setup_.targetHalf.get();
    request.offset = {best.x - setup_.bandLeft, best.y - setup_.bandTop};
    request.horizontal = IsHorizontalJoin(setup_.direction);
    request.test = search_->pixelTest();
    request.bestCorrelation = search_->bestCorrelation();
    request.minCorrelation = search_->settings().minCorrelation;
    return ShowStitchPreview(this, request);
}

// "Preview", F5 and the pauses that open the preview: "Execute" there takes the best window without a
// further question.
void TfAutomatic::PreviewThenOffer()
{
    if (!OpenPreview() || decided_)
        return;
    search_->ExecuteBest(false);
    if (!decided_)
        UpdateButtons();
}

void TfAutomatic::PreviewClick()
{
    if (!search_ || decided_)
        return;
    search_->Pause();
    PreviewThenOffer();
}

void TfAutomatic::ExecuteClick()
{
    if (!search_ || decided_)
        return;
    search_->ExecuteBest(setup_.options.confirmStitch);
    firstGridJoin_ = false;
    if (!decided_)
        UpdateButtons();
}

void TfAutomatic::BreakClick()
{
    if (!search_ || decided_)
        return;
    search_->Pause();
    if (Ui().Confirm(this, Tr("Break_current_stitch")))
        search_->BreakOff();
}

void TfAutomatic::PauseClick()
{
    if (!search_ || decided_)
        return;
    stopLook_ = true;
    search_->Pause();
    if (setup_.options.previewFirst && OfferThreshold(search_->settings().minCorrelation) < search_->bestCorrelation())
        PreviewThenOffer();
}

void TfAutomatic::ContinueClick()
{
    if (!search_ || decided_ || !search_->paused() || lookingAgain_)
        return;
    ResumeSearch();
}

void TfAutomatic::AdjustBandAreaClick()
{
    if (!Idle())
        return;
    if (EditBand())
        ResumeSearch();
}

void TfAutomatic::SettingsClick()
{
    if (!Idle())
        return;
    ShowSettingsDialog(this, TfVarnSettings::pgValues);
    const tStitchOptions changed = StitchOptionsOf(Settings);
    setup_.options = setup_.gridStitch ? ForGridStitch(changed) : changed;
    // The search keeps the minimum and the tolerance it started with; the rest applies from now on.
    search_->AdoptChangedSettings(SearchSettingsOf(setup_));
    disaccordIndex_ = DisaccordIndexOf(setup_.options);
    bestDirty_ = true;
    Redraw();
}

void TfAutomatic::keyPressEvent(QKeyEvent* event)
{
    if (!search_ || decided_) {
        event->accept(); // Escape must not close the window behind the search's back
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (search_->paused())
            ExecuteClick();
        break;
    case Qt::Key_Escape:
        if (search_->paused())
            BreakClick();
        break;
    case Qt::Key_Space:
        if (event->isAutoRepeat())
            break; // a held key would toggle on and off
        if (search_->paused()) {
            if (lookingAgain_)
                stopLook_ = true;
            else
                ResumeSearch();
        } else {
            search_->Pause();
            if (setup_.options.previewFirst)
                PreviewThenOffer();
        }
        break;
    case Qt::Key_F5: PreviewClick(); break;
    default: QDialog::keyPressEvent(event); return;
    }
    event->accept();
}

void TfAutomatic::closeEvent(QCloseEvent* event)
{
    if (search_ && !decided_) {
        // The question holds the search where it is; No lets it go on as before.
        const QScopedValueRollback guard(inCloseEvent_, true);
        if (!Ui().Confirm(this, Tr("Break_current_stitch really"))) {
            event->ignore();
            return;
        }
        search_->BreakOff();
    }
    QDialog::closeEvent(event);
}

void TfAutomatic::reject()
{
    if (search_ && !decided_) {
        close();
        return;
    }
    done(setup_.accepted ? QDialog::Accepted : QDialog::Rejected);
}

void TfAutomatic::DoneTimer()
{
    doneTimer_->stop();
    if (isVisible())
        close();
}

void TfAutomatic::SearchWindowExamined(const SelfSearch& search)
{
    SetChartPixel(search);
    if (decided_)
        return;
    if (buttonsShowPaused_ != search.paused())
        UpdateButtons();
    if (search.bestCorrelation() != shownBestCorrelation_ || sinceRepaint_.elapsed() >= kRepaintIntervalMs)
        Redraw();
    ProcessPendingEvents();
}

void TfAutomatic::SearchBestChanged()
{
    bestDirty_ = true; // the best pictures are made when they are next shown
}

void TfAutomatic::SearchPaused()
{
    UpdateButtons();
    Redraw();
}

int TfAutomatic::AskSearchOffer(const std::vector<std::string>& entries, int bestCorrelation)
{
    QStringList texts;
    for (const std::string& entry : entries)
        texts << Tr(entry.c_str(), {std::to_string(bestCorrelation)});
    return ShowSelection(Tr("Stitch_maps"), QString(), texts, 1, frameGeometry().center(), 8, this);
}

// A search without a clear match near the expected overlap looks further by itself (FurtherLook.h):
// once, and not after the user chose the band; what stays ambiguous is put to the user.
bool TfAutomatic::SearchAmbiguous(const SelfSearch& search)
{
    if (!ScheduleFurtherLook(search))
        ReportAmbiguity(search);
    return false;
}

bool TfAutomatic::ScheduleFurtherLook(const SelfSearch& search)
{
    if (secondLookTaken_ || !FurtherLookWanted(setup_, search))
        return false;
    secondLookTaken_ = true;
    ambiguity_->setText(search.heldForAmbiguity()
                            ? Tr("Ambiguous_join_of %s with %s: looking_again_with_the_whole_overlap.",
                                 {setup_.sourceName, setup_.targetName})
                            : Tr("No_clear_join_of %s with %s near_the_expected_overlap: looking_for_it_in_the_whole_maps.",
                                 {setup_.sourceName, setup_.targetName}));
    // The search returns from its spiral first; the look starts once it has.
    QTimer::singleShot(0, this, &TfAutomatic::TakeFurtherLook);
    return true;
}

void TfAutomatic::TakeFurtherLook()
{
    if (decided_ || !search_)
        return;
    if (search_->running()) { // events run inside the spiral: it has yet to return
        QTimer::singleShot(0, this, &TfAutomatic::TakeFurtherLook);
        return;
    }
    std::optional<tFurtherLook> look;
    {
        QScopedValueRollback<bool> looking(lookingAgain_, true);
        stopLook_ = false;
        UpdateButtons();
        Redraw();
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        look = LookFurther(setup_, targetArea_, targetHalf_, *search_, [&] {
            if (sinceEvents.elapsed() >= kRepaintIntervalMs) {
                ProcessPendingEvents();
                sinceEvents.start();
            }
            return !decided_ && !stopLook_;
        });
    }
    if (decided_)
        return;
    if (!look) {
        if (search_->heldForAmbiguity())
            ReportAmbiguity(*search_);
        UpdateButtons();
        Redraw();
        return;
    }
    AdoptFurtherLook(setup_, *look);
    band_ = CutBand(setup_);
    targetArea_ = look->area;
    search_->Reset(SearchAreaOf(targetArea_, setup_.startWindow));
    ResetPictures();
    ScrollToTargetArea();
    search_->OfferDecidedWindow(look->window, setup_.options.confirmStitch);
    firstGridJoin_ = false;
    if (!decided_) {
        UpdateButtons();
        Redraw();
    }
}

// The search stays paused on its best window with the rival framed beside it; the user looks with
// the tools, then executes, moves, joins or edits the band.
void TfAutomatic::ReportAmbiguity(const SelfSearch& search)
{
    const tRival& rival = *search.rival();
    const QString text = Tr("Ambiguous_join_of %s with %s: another_position_matches_as_well (%d against %d hits).",
                            {setup_.sourceName, setup_.targetName, std::to_string(rival.hits), std::to_string(search.bestHits())})
        + QLatin1Char('\n') + Tr("Check_the_join_with Preview, Move, Join or Band, then Execute.");
    ambiguity_->setText(text);
    Redraw();
    Ui().ShowMessage(this, text);
}

void TfAutomatic::SearchDecided()
{
    decided_ = true;
    setup_.accepted = search_->accepted();
    setup_.resultWindow = search_->resultWindow();
    setup_.resultCorrelation = static_cast<uint8_t>(std::clamp(search_->resultCorrelation(), 0, 100));
    // Asked again shortly, in case a handler still on the stack keeps the window open now.
    doneTimer_->start();
    if (!inCloseEvent_)
        close();
}

bool RunSelfSearchWindow(QWidget* parent, tJoinSetup& setup, const tMapList& maps)
{
    TfAutomatic window(parent, setup, maps);
    window.exec();
    return setup.accepted;
}
