/*
 * Shows a modal list of numbered choices and returns the number picked. The constructor creates
 * the two sky-blue panels and the break button; Prepare then sizes the window from the texts and
 * the font size and rebuilds one button per entry, and ShowSelection runs both steps and exec.
 * Every way out goes through Answer, which records the number and only then allows the window to
 * close.
 */
#include "app/forms/TfSelection.h"

#include "settings/forms/ApplicationSettings.h"
#include "i18n/Translator.h"
#include "platform/forms/ControlTags.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Room for the window frame's buttons (close, maybe minimise) and its margins, pixels.
constexpr int kTitleBarButtons = 110;

constexpr int kWindowNumber = 14;
constexpr int kBlankStrip = 19; // pixels above the statement
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

void PaintPanel(QFrame* panel)
{
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, kSkyBlue);
    panel->setPalette(palette);
}

} // namespace

TfSelection::TfSelection(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      statementPanel_(new QFrame(this)),
      statementLabel_(new QLabel(statementPanel_)),
      buttonsPanel_(new QFrame(this)),
      breakButton_(new QPushButton(buttonsPanel_))
{
    SetWindowNumber(this, kWindowNumber);
    setModal(true);
    PaintPanel(statementPanel_);
    PaintPanel(buttonsPanel_);
    statementLabel_->setWordWrap(true);
    statementLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The break button answers 0, the same as Esc and the 0 key.
    connect(breakButton_, &QPushButton::clicked, this, [this] { Answer(0); });
}

void TfSelection::Prepare(const QString& title, const QString& statement, const QStringList& entries,
                          int preselected, QPoint centre, int fontSize)
{
    const int n = static_cast<int>(entries.size());
    const int fs = fontSize;

    qsizetype longest = 0;
    for (const QString& entry : entries)
        longest = std::max(longest, entry.size());
    // Width estimate from character counts: three quarters of the font size per character of the
    // longest entry plus 20, or the title at a full font size per character if that is wider.
    // Example: longest entry 10, fs 8 gives 80; a 12-character title raises it to 96.
    int width = (static_cast<int>(longest) * fs * 3) / 4 + 20;
    if (static_cast<int>(title.size()) * fs > width)
        width = static_cast<int>(title.size()) * fs;

    setWindowTitle(title);
    // The title bar shows the title whole: it is as wide as the title in the title bar's (bold) font
    // and the frame's buttons beside it.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    width = std::max(width, QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarButtons);
    QFont font = this->font();
    font.setPointSize(fs);
    font.setBold(false);
    // The width rule above counts characters; fonts here run wider than it assumes, so a button is
    // widened to hold its caption in full rather than clip it.
    const QFontMetrics metrics(font);
    for (int i = 1; i <= n; ++i)
        width = std::max(width, metrics.horizontalAdvance(QStringLiteral("%1  %2").arg(i).arg(entries[i - 1])) + 44);

    int statementHeight = 0;
    statementPanel_->setVisible(!statement.isEmpty());
    if (!statement.isEmpty()) {
        // A line holds a third more characters than the width in font-size units; for width 300
        // and fs 8 that is 50, so a 60-character statement needs 2 lines and the panel is 19 + 2 *
        // 8 * 2 = 51 high. The max calls keep a zero font size from dividing by zero.
        const int perLine = std::max(1, ((width * 4) / 3) / std::max(1, fs));
        const int lines = static_cast<int>(statement.size()) / perLine + 1;
        statementHeight = kBlankStrip + lines * fs * 2;
        statementPanel_->setGeometry(0, 0, width, statementHeight);
        statementLabel_->setGeometry(0, kBlankStrip, width, lines * fs * 2);
        statementLabel_->setFont(font);
        statementLabel_->setText(statement);
    }

    // Each entry takes 40 pixels, plus 60 for margins and the break button: with 2 entries the
    // panel is 140 high, entry buttons start at 10 and 50, the break button at 100.
    const int buttonsHeight = n * 40 + 60;
    buttonsPanel_->setGeometry(0, statementHeight, width, buttonsHeight);
    // A repeated Prepare deletes the previous entry buttons before building new ones.
    qDeleteAll(entryButtons_);
    entryButtons_.clear();
    for (int i = 1; i <= n; ++i) {
        auto* button = new QPushButton(QStringLiteral("&%1  %2").arg(i).arg(entries[i - 1]), buttonsPanel_);
        button->setGeometry(10, (i - 1) * 40 + 10, width - 20, 30);
        button->setFont(font);
        // i is captured by value, so each button answers its own 1-based number.
        connect(button, &QPushButton::clicked, this, [this, i] { Answer(i); });
        entryButtons_.push_back(button);
    }
    breakButton_->setText(QString::fromStdString(TranslateText("&0 Break [Esc]", Settings.application.language)));
    breakButton_->setGeometry(10, n * 40 + 20, width - 20, 30);
    breakButton_->setFont(font);

    // Tab moves through the entries in order and then to the break button.
    QWidget* previous = nullptr;
    for (QPushButton* button : entryButtons_) {
        if (previous)
            setTabOrder(previous, button);
        previous = button;
    }
    if (previous)
        setTabOrder(previous, breakButton_);

    const int clientHeight = buttonsHeight + statementHeight;
    setFixedSize(width, clientHeight);
    // A positive x centres the window on the given point; otherwise the window system places it.
    if (centre.x() > 0)
        setGeometry(centre.x() - width / 2, centre.y() - clientHeight / 2, width, clientHeight);

    // A preselected number with no matching button leaves the focus where Qt puts it.
    if (preselected == 0)
        breakButton_->setFocus();
    else if (QPushButton* button = entryButton(preselected))
        button->setFocus();
    // Reset on every Prepare: no answer yet, and closing blocked until Answer runs.
    answer_ = 0;
    mayClose_ = false;
}

QPushButton* TfSelection::entryButton(int entry) const
{
    if (entry < 1 || entry > static_cast<int>(entryButtons_.size()))
        return nullptr;
    return entryButtons_[static_cast<size_t>(entry - 1)];
}

// Records the answer as an 8-bit number, allows closing from then on, and ends exec with the same
// value.
void TfSelection::Answer(int value)
{
    answer_ = static_cast<uint8_t>(value);
    mayClose_ = true;
    done(value);
}

// Esc reaches reject, which is turned into the break answer 0 rather than a plain rejection.
void TfSelection::reject()
{
    Answer(0);
}

// Until Answer has set mayClose_, a title-bar or system close request is ignored and the dialog
// keeps waiting.
void TfSelection::closeEvent(QCloseEvent* event)
{
    if (mayClose_)
        event->accept();
    else
        event->ignore();
}

void TfSelection::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Digits count only while a push button has the focus; 0 breaks and 1 up to the entry count
    // picks that entry.
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && qobject_cast<QPushButton*>(focusWidget())) {
        const int digit = key - Qt::Key_0;
        if (digit == 0)
            Answer(0);
        else if (digit <= static_cast<int>(entryButtons_.size()))
            Answer(digit);
        return; // a digit beyond the entries is ignored; the dialog keeps waiting
    }
    QDialog::keyPressEvent(event);
}

uint8_t ShowSelection(const QString& title, const QString& statement, const QStringList& entries,
                      int preselected, QPoint centre, int fontSize, QWidget* parent)
{
    // With nothing to choose from, 0 comes back at once.
    if (entries.isEmpty())
        return 0;
    TfSelection dialog(parent ? parent : QApplication::activeWindow());
    dialog.Prepare(title, statement, entries, preselected, centre, fontSize);
    dialog.exec();
    // Holds whatever Answer last recorded; Prepare reset it to 0.
    return dialog.answer();
}
