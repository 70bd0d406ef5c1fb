/*
 * Shows a modal, frameless, topmost text notice that a single-shot timer accepts after the chosen
 * time, or that any key or mouse press ends early. Prepare sets time, font, colour and size and
 * centres the window; showEvent starts the timer; broken() then tells whether the user cut the
 * notice short.
 */
#include "app/forms/TfTimerMsg.h"

#include "platform/forms/ControlTags.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace {
constexpr int kWindowNumber = 16;
constexpr int kPanelHeight = 41;
constexpr int kDefaultMilliseconds = 1000;
constexpr int kDefaultFontSize = 18;
} // namespace

TfTimerMsg::TfTimerMsg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      panel_(new QLabel(this)),
      timer_(new QTimer(this))
{
    SetWindowNumber(this, kWindowNumber);
    setModal(true);
    panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel_->setLineWidth(2);
    panel_->setAlignment(Qt::AlignCenter);
    panel_->setAutoFillBackground(true);
    timer_->setSingleShot(true);
    timer_->setInterval(kDefaultMilliseconds);
    connect(timer_, &QTimer::timeout, this, &QDialog::accept);
    // Gives the notice its defaults (1000 ms, 18 points, a default colour, centred on the primary
    // screen) before any caller calls Prepare again.
    Prepare(QString(), 0, 0, QColor(128, 0, 128), nullptr);
}

void TfTimerMsg::Prepare(const QString& text, int milliseconds, int fontSize, const QColor& colour, const QWidget* centreOn)
{
    timer_->setInterval(milliseconds >= 500 ? milliseconds : kDefaultMilliseconds);
    QFont font = panel_->font();
    font.setPointSize(fontSize >= 6 ? fontSize : kDefaultFontSize);
    panel_->setFont(font);
    QPalette palette = panel_->palette();
    palette.setColor(QPalette::WindowText, colour);
    panel_->setPalette(palette);
    panel_->setText(text);

    // One line is the usual notice; a notice that names several files gives each its line.
    const QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype longest = 0;
    for (const QString& line : lines)
        longest = std::max(longest, line.size());
    // At least 300 wide, otherwise one point size per character of the longest line: 30 characters
    // at 18 points give 540.
    const int width = std::max(300, static_cast<int>(longest) * font.pointSize());
    // Each line after the first adds the font's line spacing to the 41-pixel base height.
    const int height = kPanelHeight + static_cast<int>(lines.size() - 1) * QFontMetrics(font).lineSpacing();
    panel_->setGeometry(0, 0, width, height);
    setFixedSize(width, height);

    QRect area;
    // A window with no size yet falls back to the primary screen; with neither, the notice keeps
    // its own position.
    if (centreOn && centreOn->width() > 0 && centreOn->height() > 0)
        area = centreOn->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->geometry();
    if (area.isValid())
        move(area.left() + area.width() / 2 - width / 2, area.top() + area.height() / 2 - height / 2);
}

int TfTimerMsg::interval() const
{
    return timer_->interval();
}

void TfTimerMsg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Reset and restarted on every show, so the time counts from when the notice appears.
    broken_ = 0;
    timer_->start();
}

void TfTimerMsg::BreakOff()
{
    // Marks the early end and stops the timer so no timeout follows the accept.
    broken_ = 1;
    timer_->stop();
    accept();
}

void TfTimerMsg::keyPressEvent(QKeyEvent*)
{
    BreakOff();
}

void TfTimerMsg::mousePressEvent(QMouseEvent*)
{
    BreakOff();
}

uint8_t ShowTimedMessage(const QString& text, int milliseconds, int fontSize, const QColor& colour, QWidget* parent)
{
    TfTimerMsg message(parent);
    message.Prepare(text, milliseconds, fontSize, colour, parent);
    message.exec();
    // 1 when a key or click ended the notice, 0 when the time ran out.
    return message.broken();
}
