#pragma once
// The self-search window: decides one join of the map matrix. It shows the target half with the
// band moving over it, the counters, the small pictures of band, best and current windows, the
// distribution chart and an overview of the matrix, and lets the user pause the search, accept the
// best window, break the join or edit the band. The search itself is SelfSearch; the two meet through
// the search host interface alone, whose events the window turns into pictures.

#include "imaging/Bitmap.h"
#include "matrix/JoinSetup.h"
#include "matrix/SelfSearch.h"
#include "matrix/TargetArea.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QImage>

#include <memory>

class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;

class TfAutomatic : public QDialog {
    Q_OBJECT
public:
    // `setup` and `maps` must outlive the window; the window writes its result into `setup`.
    TfAutomatic(QWidget* parent, tJoinSetup& setup, const tMapList& maps);
    ~TfAutomatic() override;

    // Null until the window has been shown for the first time.
    const SelfSearch* search() const { return search_.get(); }
    // The distribution chart: one pixel per window centre of the target area, its top-left pixel
    // being (minCentreX, minCentreY).
    const QImage& chart() const { return chart_; }

    void reject() override; // like the close box: asks while the join is undecided

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class MapView;
    class Picture;
    class MatrixOverview;
    class SearchHost;

    void BuildWindow();
    void BuildButtons(QGridLayout* grid);
    void TakeCallerPlacement();
    void Prepare();
    void StartByAlgorithm();
    void Run(bool oneStep);
    void ResumeSearch();
    void ResetPictures();
    void LayOut();
    void ScrollToTargetArea();
    void Redraw();
    void UpdateButtons();
    void ShowButtonsFor(bool paused);
    void SetChartPixel(const SelfSearch& search);
    bool EditBand();
    bool ScheduleFurtherLook(const SelfSearch& search);
    void TakeFurtherLook();
    void ReportAmbiguity(const SelfSearch& search);
    bool OpenJoinPoints();
    void JoinMapsClick();
    bool OpenManualMove();
    void MoveMapClick();
    bool OpenPreview();
    void PreviewThenOffer();
    void PreviewClick();
    bool Idle() const;

    void ExecuteClick();
    void BreakClick();
    void PauseClick();
    void ContinueClick();
    void AdjustBandAreaClick();
    void SettingsClick();
    void DoneTimer();

    // What the search reports through its host.
    void SearchWindowExamined(const SelfSearch& search);
    void SearchBestChanged();
    void SearchPaused();
    int AskSearchOffer(const std::vector<std::string>& entries, int bestCorrelation);
    void SearchDecided();
    bool SearchAmbiguous(const SelfSearch& search);

    tJoinSetup& setup_;
    const tMapList& maps_;

    // The search reads these through references: they are declared before it and outlive it.
    Bitmap targetHalf_;   // 8 bit, halftone
    Bitmap band_;         // 8 bit, halftone, W x H
    Bitmap bestMap_;      // the target half under the best window
    Bitmap bestMatches_;  // the same with every mismatch painted in the disaccord colour
    Bitmap currentMatches_;
    QImage chart_;        // one pixel per centre of the target area
    tTargetArea targetArea_;
    std::unique_ptr<SearchHost> host_; // outlives the search
    std::unique_ptr<SelfSearch> search_;

    uint8_t disaccordIndex_ = 0;
    bool firstGridJoin_ = false;
    bool prepared_ = false;
    bool inCloseEvent_ = false;
    bool decided_ = false; // accepted or broken off: the window is closing
    bool bestDirty_ = false;
    bool buttonsShowPaused_ = false;
    // The join was looked at further once, or the user chose the band: no (further) look.
    bool secondLookTaken_ = false;
    bool lookingAgain_ = false; // while that further look runs
    bool stopLook_ = false;     // Pause stops it; the first search's answer stands
    int shownBestCorrelation_ = -1;
    QElapsedTimer sinceRepaint_;

    MapView* map_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* panel_ = nullptr;
    QPushButton* execute_ = nullptr;
    QPushButton* break_ = nullptr;
    QToolButton* pause_ = nullptr;
    QToolButton* continue_ = nullptr;
    QToolButton* preview_ = nullptr;
    QToolButton* adjustBandArea_ = nullptr;
    QToolButton* moveMap_ = nullptr;
    QToolButton* joinMaps_ = nullptr;
    QToolButton* settings_ = nullptr;
    QLabel* counter_ = nullptr;
    QLabel* hits_ = nullptr;
    QLabel* correlation_ = nullptr;
    QLabel* hitsMax_ = nullptr;
    QLabel* correlationMax_ = nullptr;
    QLabel* allHits_ = nullptr;
    QLabel* ambiguity_ = nullptr; // what makes the join ambiguous, while it waits for the user
    QProgressBar* progress_ = nullptr;
    Picture* bandPicture_ = nullptr;
    Picture* bestPicture_ = nullptr;
    Picture* currentMatchesPicture_ = nullptr;
    Picture* bestMatchesPicture_ = nullptr;
    Picture* chartPicture_ = nullptr;
    MatrixOverview* matrix_ = nullptr;
    QTimer* doneTimer_ = nullptr;
};

// Width of the right-hand panel for a band W pixels wide: room for two band pictures side by side.
int AutomaticPanelWidth(int bandWidth);

// Shows the self-search window modally for one join. Afterwards setup.accepted, resultWindow and
// resultCorrelation hold the decision (the band editor may also have moved the band and the start
// window). Returns setup.accepted.
bool RunSelfSearchWindow(QWidget* parent, tJoinSetup& setup, const tMapList& maps);
